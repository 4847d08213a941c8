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
rpart_to_treeout(fit, path, data = NULL, target_name = NULL)
}
\arguments{
  \item{fit}{a fitted \code{rpart} object. Its predictors are numeric,
    logical or factor (ordered or not) variables, each named in the
    formula as it stands, backquoted (\code{`solar r`}) or not;
    \code{usesurrogate} is 2, the default.}
  \item{path}{the model file to write; \code{"-"} is standard output.}
  \item{data}{the data frame the tree was fitted on, or \code{NULL}. It
    gives each numeric predictor's minimum and maximum over the rows the fit
    used; without it the model frame of a fit made with \code{model = TRUE}
    serves, else the ranges are left out.}
  \item{target_name}{the name of the target field in the model file, or
    \code{NULL} for the response's name. The PMML document derives its
    output fields' names from it (\code{$R-name}, \code{$RP-name},
    \code{$RI-name}, and \code{$RP-} and each level), so it is the way out
    when a level of the target is named like the target itself; records
    never hold the target, so they need no change.}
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
    \item logical predictors, which rpart splits as the numbers 0 and 1,
      as nominal fields of the two categories \code{"FALSE"} and
      \code{"TRUE"} (a record gives them as text, as \code{write.csv}
      writes them);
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
  and a new one gets the umask's. \code{"-"} and \file{/dev/stdout} are
  written to standard output where it stands (\code{>> log} appends), a
  FIFO or device in place, never replaced; another descriptor
  (\file{/dev/fd/3}) is reopened to append. A read-only file (mode 0444,
  for root too), a folder, and a link in a sticky world-writable folder
  such as \file{/tmp} that neither the effective user nor the folder's
  owner owns (the kernel's protected_symlinks rule, whatever the system
  sets) are refused with an error naming the target.
}
\value{
  \code{path}, invisibly.
}
\section{Errors}{
  What cannot be written faithfully stops with an error naming it: an
  object that is not an \code{rpart} fit, methods other than \code{"class"}
  and \code{"anova"}, \code{usesurrogate} below 2, matrix predictors and
  transformed terms, a split that sends no category to one side, text that
  is not valid in its encoding, and names and levels that the documents
  would write alike. The documents write each character XML cannot hold
  (a control character other than TAB, LF and CR, U+FFFE, U+FFFF) as
  U+FFFD, so the levels \code{"a\\001"} and \code{"a\\002"} are one; and
  the PMML output fields are named after the target and its levels, so a
  target \code{high} with a level \code{"high"} would give two fields
  \code{$RP-high}, and a predictor named \code{$R-high} would share its
  name with one. The message names the two and says what to rename
  (\code{target_name} renames the target field). So every file the
  converter writes loads under \code{treeout --strict}. A refused
  conversion leaves the file as it was.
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
