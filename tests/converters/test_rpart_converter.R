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

check <- function(what, ok) {
  if (!isTRUE(ok)) {
    cat("FAIL:", what, "\n")
    failures <<- failures + 1
  }
}

# Weights: counts and class frequencies both in case weights; the root's
# ranges from the data; the scoring forms and storage of every field.
w <- rep(c(1, 3), length.out = nrow(kyphosis))
fit <- rpart(Kyphosis ~ Age + Number + Start, data = kyphosis, weights = w)
rpart_to_treeout(fit, path, data = kyphosis)
model <- jsonlite::fromJSON(path, simplifyVector = FALSE)
root <- model$tree$root
check("weighted count", root$count == sum(w) && sum(unlist(root$cls$frequency)) == sum(w))
check("minMax from data", identical(root$minMax[[1]], list(0L, min(kyphosis$Age), max(kyphosis$Age))))
check("scoring forms", isTRUE(model$scoring$unnamedCategoryAsMissing) &&
      isTRUE(model$scoring$exactSplitValues) && isTRUE(model$scoring$lastPrediction))
check("storage", all(vapply(model$metadata$predictors, function(p) p$storage, "") == "numeric"))
fit <- rpart(Kyphosis ~ Age + Number + Start, data = kyphosis, model = TRUE)
rpart_to_treeout(fit, path)
model <- jsonlite::fromJSON(path, simplifyVector = FALSE)
check("minMax from the kept model frame", length(model$tree$root$minMax) == 3)

# A node whose children have as many rows has no default child: rpart's
# prediction routine keeps a record it cannot place there.
tie <- data.frame(x = c(1:10), y = c(rep(1, 5), rep(9, 5)))
rpart_to_treeout(rpart(y ~ x, data = tie, control = rpart.control(minsplit = 2, cp = 0.5)), path)
model <- jsonlite::fromJSON(path, simplifyVector = FALSE)
check("a tie names no default child", identical(model$tree$root$biggestChild, -1L))

# Files are written as the command writes them: the umask's mode for a new
# file, an existing file's mode kept, a symlink followed.
folder <- tempfile("files")
dir.create(folder)
target <- file.path(folder, "m.json")
old_mask <- Sys.umask("027")
rpart_to_treeout(fit, target)
Sys.umask(old_mask)
check("mode of a new file", format(file.mode(target)) == "640")
Sys.chmod(target, "604", use_umask = FALSE)
rpart_to_treeout(fit, target)
check("mode of a replaced file", format(file.mode(target)) == "604")
link <- file.path(folder, "link.json")
invisible(file.symlink("real.json", link))
rpart_to_treeout(fit, link)
check("symlink followed", nzchar(Sys.readlink(link)) && file.exists(file.path(folder, "real.json")))
# A full disk (here a file-size limit) is an error, and the old file stays.
writeLines("old", target)
script <- tempfile(fileext = ".R")
writeLines(c(paste0("source(", deparse(args[1]), ")"), "suppressMessages(library(rpart))",
             "fit <- rpart(Kyphosis ~ Age + Number + Start, data = kyphosis)",
             paste0("rpart_to_treeout(fit, ", deparse(target), ")")), script)
status <- system(paste("sh -c", shQuote(paste("trap '' XFSZ; ulimit -f 2; exec Rscript --vanilla",
                                               shQuote(script), "2>/dev/null"))))
check("a full disk is an error", status != 0)
check("a full disk leaves the old file", identical(readLines(target), "old"))
check("no temporary file left", length(list.files(folder, "^\\.treeout-", all.files = TRUE)) == 0)
unlink(folder, recursive = TRUE)

if (failures > 0) quit(status = 1)
cat("rpart converter: all as expected\n")
