# What the rpart converter refuses (and that a refused conversion leaves the
# target file as it was), a root-only tree, and names and levels beyond ASCII.
#
#   Rscript test_rpart_converter.R CONVERTER.R

args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) == 1)
source(args[1])
suppressPackageStartupMessages(library(rpart))

failures <- 0
expect_error <- function(what, expr, pattern) {
  message <- tryCatch({ force(expr); NULL }, error = function(e) conditionMessage(e))
  if (is.null(message) || !grepl(pattern, message, fixed = TRUE)) {
    cat("FAIL:", what, "- expected an error with", sQuote(pattern), "got",
        if (is.null(message)) "none" else sQuote(message), "\n")
    failures <<- failures + 1
  }
}

path <- tempfile(fileext = ".json")
writeLines("old", path)
k <- kyphosis
k$Flag <- k$Age > 50
expect_error("poisson", rpart_to_treeout(rpart(Number ~ Age + Start, data = k, method = "poisson"),
                                         path), "method \"poisson\" is not supported")
expect_error("usesurrogate 0",
             rpart_to_treeout(rpart(Kyphosis ~ Age + Start, data = k,
                                    control = rpart.control(usesurrogate = 0)), path),
             "usesurrogate = 0 is not supported")
expect_error("logical predictor",
             rpart_to_treeout(rpart(Kyphosis ~ Flag + Start, data = k), path),
             "predictor Flag of class logical is not supported")
expect_error("transformed term",
             rpart_to_treeout(rpart(Kyphosis ~ log(Age) + Start, data = k), path),
             "term log(Age) is not a plain variable")
expect_error("not a fit", rpart_to_treeout(lm(Number ~ Age, data = k), path), "lm is not an rpart fit")
if (!identical(readLines(path), "old") || length(list.files(dirname(path), "^\\.treeout-")) > 0) {
  cat("FAIL: a refused conversion touched", path, "\n")
  failures <- failures + 1
}

# A root-only tree converts (no splits, no importance).
root_only <- rpart(Kyphosis ~ Age, data = k, control = rpart.control(cp = 1))
rpart_to_treeout(root_only, path)
model <- jsonlite::fromJSON(path, simplifyVector = FALSE)
if (length(model$tree$root$children) != 0 || model$tree$root$id != 1) {
  cat("FAIL: root-only tree\n")
  failures <- failures + 1
}
# Names and levels with quotes, backslashes and letters beyond ASCII arrive
# as UTF-8 text.
city <- c("Z\u00fcrich", "Gen\u00e8ve", "say \"hi\"\\")
d <- data.frame(town = factor(rep(city, each = 10)), y = rep(c(1, 5, 9), each = 10))
names(d)[1] <- "T\u00f6wn"
rpart_to_treeout(rpart(y ~ ., data = d, control = rpart.control(minsplit = 4)), path)
model <- jsonlite::fromJSON(path, simplifyVector = FALSE)
field <- model$metadata$predictors[[1]]
if (!identical(field$name, "T\u00f6wn") || !identical(unlist(field$values), sort(city))) {
  cat("FAIL: names and levels beyond ASCII:", field$name, unlist(field$values), "\n")
  failures <- failures + 1
}
if (failures > 0) quit(status = 1)
cat("rpart converter: all as expected\n")
