# What the rpart converter refuses (a refused conversion leaves the target
# file as it was), what it writes for weights, ranges, ties, a root-only
# tree and names beyond ASCII, and that it writes files as the treeout
# command writes its documents.

suppressPackageStartupMessages(library(rpart))

read_model <- function(path) jsonlite::fromJSON(path, simplifyVector = FALSE)

test_that("what cannot be written faithfully is refused and the file stays", {
  path <- withr::local_tempfile(fileext = ".json")
  writeLines("old", path)
  k <- kyphosis
  k$Flag <- k$Age > 50
  cases <- list(
    list(function() rpart(Number ~ Age + Start, data = k, method = "poisson"),
         "method \"poisson\" is not supported"),
    list(function() rpart(Kyphosis ~ Age + Start, data = k,
                          control = rpart.control(usesurrogate = 0)),
         "usesurrogate = 0 is not supported"),
    list(function() rpart(Kyphosis ~ Flag + Start, data = k),
         "predictor Flag of class logical is not supported"),
    list(function() rpart(Kyphosis ~ log(Age) + Start, data = k),
         "term log(Age) is not a plain variable"),
    list(function() lm(Number ~ Age, data = k), "lm is not an rpart fit"))
  for (case in cases) {
    fit <- case[[1]]()
    expect_error(rpart_to_treeout(fit, path), case[[2]], fixed = TRUE)
    expect_error(rpart_treeout_text(fit), case[[2]], fixed = TRUE)
  }
  expect_identical(readLines(path), "old")
  expect_length(list.files(dirname(path), "^\\.treeout-", all.files = TRUE), 0)
})

test_that("a root-only tree converts", {
  path <- withr::local_tempfile(fileext = ".json")
  root_only <- rpart(Kyphosis ~ Age, data = kyphosis, control = rpart.control(cp = 1))
  expect_identical(rpart_to_treeout(root_only, path), path)
  model <- read_model(path)
  expect_length(model$tree$root$children, 0)
  expect_identical(model$tree$root$id, 1L)
  expect_identical(rpart_treeout_text(root_only),
                   readChar(path, file.size(path), useBytes = TRUE))
})

test_that("names and levels with quotes, backslashes and letters beyond ASCII arrive as UTF-8", {
  path <- withr::local_tempfile(fileext = ".json")
  city <- c("Z\u00fcrich", "Gen\u00e8ve", "say \"hi\"\\")
  d <- data.frame(town = factor(rep(city, each = 10)), y = rep(c(1, 5, 9), each = 10))
  names(d)[1] <- "T\u00f6wn"
  rpart_to_treeout(rpart(y ~ ., data = d, control = rpart.control(minsplit = 4)), path)
  field <- read_model(path)$metadata$predictors[[1]]
  expect_identical(field$name, "T\u00f6wn")
  expect_identical(unlist(field$values), sort(city))
})

test_that("counts and frequencies are case weights; ranges come from the data", {
  path <- withr::local_tempfile(fileext = ".json")
  w <- rep(c(1, 3), length.out = nrow(kyphosis))
  fit <- rpart(Kyphosis ~ Age + Number + Start, data = kyphosis, weights = w)
  rpart_to_treeout(fit, path, data = kyphosis)
  model <- read_model(path)
  root <- model$tree$root
  expect_equal(root$count, sum(w))
  expect_equal(sum(unlist(root$cls$frequency)), sum(w))
  expect_identical(root$minMax[[1]], list(0L, min(kyphosis$Age), max(kyphosis$Age)))
  expect_true(isTRUE(model$scoring$unnamedCategoryAsMissing) &&
              isTRUE(model$scoring$exactSplitValues) && isTRUE(model$scoring$lastPrediction))
  expect_identical(model$pmml, list(applicationName = "rpart",
                                    applicationVersion = as.character(packageVersion("rpart")),
                                    algorithmName = "C&RT"))
  expect_true(all(vapply(model$metadata$predictors, function(p) p$storage, "") == "numeric"))
  # Without data, the model frame of a fit made with model = TRUE serves.
  fit <- rpart(Kyphosis ~ Age + Number + Start, data = kyphosis, model = TRUE)
  rpart_to_treeout(fit, path)
  expect_length(read_model(path)$tree$root$minMax, 3)
})

test_that("a node whose children have as many rows has no default child", {
  # rpart's prediction routine keeps a record it cannot place there.
  path <- withr::local_tempfile(fileext = ".json")
  tie <- data.frame(x = c(1:10), y = c(rep(1, 5), rep(9, 5)))
  rpart_to_treeout(rpart(y ~ x, data = tie, control = rpart.control(minsplit = 2, cp = 0.5)),
                   path)
  expect_identical(read_model(path)$tree$root$biggestChild, -1L)
})

test_that("files are written as the command writes them", {
  folder <- withr::local_tempdir()
  fit <- rpart(Kyphosis ~ Age + Number + Start, data = kyphosis)
  target <- file.path(folder, "m.json")
  # The umask's mode for a new file, an existing file's mode kept.
  old_mask <- Sys.umask("027")
  rpart_to_treeout(fit, target)
  Sys.umask(old_mask)
  expect_identical(format(file.mode(target)), "640")
  Sys.chmod(target, "604", use_umask = FALSE)
  rpart_to_treeout(fit, target)
  expect_identical(format(file.mode(target)), "604")
  # A symbolic link is followed.
  link <- file.path(folder, "link.json")
  file.symlink("real.json", link)
  rpart_to_treeout(fit, link)
  expect_true(nzchar(Sys.readlink(link)))
  expect_true(file.exists(file.path(folder, "real.json")))
  # A full disk (here a file-size limit) is an error, and the old file stays.
  writeLines("old", target)
  script <- withr::local_tempfile(fileext = ".R")
  lib <- dirname(find.package("rpart2treeout"))
  writeLines(c(paste0("library(rpart2treeout, lib.loc = ", deparse(lib), ")"),
               "suppressMessages(library(rpart))",
               "fit <- rpart(Kyphosis ~ Age + Number + Start, data = kyphosis)",
               paste0("rpart_to_treeout(fit, ", deparse(target), ")")), script)
  rscript <- file.path(R.home("bin"), "Rscript")
  errors <- withr::local_tempfile(fileext = ".txt")
  status <- system(paste("sh -c", shQuote(paste("trap '' XFSZ; ulimit -f 2; exec",
                                                 shQuote(rscript), "--vanilla",
                                                 shQuote(script), "2>", shQuote(errors)))))
  expect_false(status == 0)
  expect_match(paste(readLines(errors), collapse = " "),
               paste0("cannot write ", target, ": the file is incomplete"), fixed = TRUE)
  expect_identical(readLines(target), "old")
  expect_length(list.files(folder, "^\\.treeout-", all.files = TRUE), 0)
})
