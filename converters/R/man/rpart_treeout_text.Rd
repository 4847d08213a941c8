\name{rpart_treeout_text}
\alias{rpart_treeout_text}
\title{The Text of an rpart Tree's treeout Model File}
\description{
  The model file that \code{\link{rpart_to_treeout}} writes, as one
  character string (JSON text), for a caller that stores it elsewhere.
}
\usage{
rpart_treeout_text(fit, data = NULL, target_name = NULL)
}
\arguments{
  \item{fit}{a fitted \code{rpart} object, as for \code{rpart_to_treeout}.}
  \item{data}{the data frame the tree was fitted on, or \code{NULL}: it gives
    the numeric predictors' ranges. Unlike \code{rpart_to_treeout}, this
    function does not fall back on the fit's model frame.}
  \item{target_name}{the target field's name, as for
    \code{rpart_to_treeout}.}
}
\value{
  The model file's text, ending in a newline.
}
\section{Errors}{
  The same as those of \code{rpart_to_treeout}.
}
\examples{
if (requireNamespace("rpart", quietly = TRUE)) {
  fit <- rpart::rpart(Kyphosis ~ Age + Number + Start, data = rpart::kyphosis)
  model <- jsonlite::fromJSON(rpart_treeout_text(fit), simplifyVector = FALSE)
  model$tree$root$id
}
}
\keyword{tree}
