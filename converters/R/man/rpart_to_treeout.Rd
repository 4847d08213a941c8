\name{rpart_to_treeout}
\alias{rpart_to_treeout}
\title{Write an rpart Tree as a treeout Model File}
\description{
  Writes a fitted \code{rpart} tree (method \code{"class"} or
  \code{"anova"}) as a treeout model file, which the \command{treeout}
  command turns into a PMML document, a Tree XML document and a StatXML
  summary. The node ids are rpart's node numbers (the row names of
  \code{fit$frame}).
}
\usage{
rpart_to_treeout(fit, path, data = NULL)
}
\arguments{
  \item{fit}{a fitted \code{rpart} object. Its predictors are numeric
    variables or factors (ordered or not), named plainly in the formula;
    \code{usesurrogate} is 2, the default.}
  \item{path}{the model file to write.}
  \item{data}{the data frame the tree was fitted on, or \code{NULL}. It
    gives each numeric predictor's minimum and maximum over the rows the fit
    used; without it the model frame of a fit made with \code{model = TRUE}
    serves, else the ranges are left out.}
}
\details{
  The model file holds a C&RT tree (algorithm code 1):
  \itemize{
    \item numeric predictors as continuous numeric fields, split at rpart's
      cut points (rpart sends \code{x < cut} one way and \code{x >= cut}
      the other);
    \item factor predictors as nominal text fields whose categories are the
      factor's levels (codes 0, 1, \dots in level order), split by the level
      sets of each branch; a level that was not present at a node belongs to
      neither branch. An ordered factor's cut on the level order becomes the
      two level sets;
    \item the surrogate splits in rpart's order; the node's default child
      is the child with more rows (\code{frame$n}), which is where rpart's
      \code{predict()} sends a record that no split can place; a node whose
      children have as many rows has none, and such a record stays there;
    \item the priors, the class frequencies and probabilities or the means
      and standard deviations, the improvement of each primary split, the
      adjusted agreement of each surrogate (as its \dQuote{association})
      and \code{variable.importance}. Node counts and class frequencies are
      both case weights (\code{frame$wt} and rpart's class counts); without
      weights they are rows.
  }
  The file asks for the scoring forms that \code{predict()} needs (its
  \code{"scoring"} object): exact split values, every level declared with
  unlisted values as missing, a level that no branch names at a node routed
  as a missing value, the node's prediction for a record that no child takes,
  statistics the model does not have left out, exact numbers (scores and
  probabilities as \code{predict()} gives them) and definite missing-value
  forms (either reading of a comparison with a missing value routes alike).

  The file is written as the \command{treeout} command writes its
  documents: into a temporary file beside the target, renamed into place
  when every byte is written, so that a failure (a full disk, say) leaves
  the old file; a symbolic link is followed, an existing file keeps its mode
  and a new one gets the umask's.
}
\value{
  \code{path}, invisibly.
}
\section{Errors}{
  What cannot be written faithfully stops with an error naming it: an
  object that is not an \code{rpart} fit, methods other than \code{"class"}
  and \code{"anova"}, \code{usesurrogate} below 2, logical or matrix
  predictors and transformed terms, a split that sends no category to one
  side, levels that would be written alike. A refused conversion leaves the
  file as it was.
}
\seealso{
  \code{\link{rpart_treeout_text}} for the file's text alone.
}
\examples{
if (requireNamespace("rpart", quietly = TRUE)) {
  fit <- rpart::rpart(Kyphosis ~ Age + Number + Start, data = rpart::kyphosis)
  path <- file.path(tempdir(), "kyphosis.json")
  rpart_to_treeout(fit, path, data = rpart::kyphosis)
  # Then, in the shell: treeout --pmml kyphosis.pmml kyphosis.json
  unlink(path)
}
}
\keyword{tree}
