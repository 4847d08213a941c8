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
  k$M <- matrix(k$Age, ncol = 1)
  cases <- list(
    list(function() rpart(Number ~ Age + Start, data = k, method = "poisson"),
         "method \"poisson\" is not supported"),
    list(function() rpart(Kyphosis ~ Age + Start, data = k,
                          control = rpart.control(usesurrogate = 0)),
         "usesurrogate = 0 is not supported"),
    list(function() rpart(Kyphosis ~ log(Age) + Start, data = k),
         "term log(Age) is not a plain variable"),
    list(function() rpart(Kyphosis ~ M + Start, data = k),
         "predictor M of class nmatrix.1 is not supported"),
    list(function() lm(Number ~ Age, data = k), "lm is not an rpart fit"))
  for (case in cases) {
    fit <- case[[1]]()
    expect_error(rpart_to_treeout(fit, path), case[[2]], fixed = TRUE)
    expect_error(rpart_treeout_text(fit), case[[2]], fixed = TRUE)
  }
  expect_identical(readLines(path), "old")
  # No temporary file (".", the name and a random part) beside it.
  expect_length(list.files(dirname(path), paste0("^\\.", basename(path), "\\."),
                           all.files = TRUE), 0)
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
               paste0(target, ": cannot write: the file is incomplete"), fixed = TRUE)
  expect_identical(readLines(target), "old")
  expect_length(list.files(folder, "^\\.", all.files = TRUE, no.. = TRUE), 0)
})

# The treeout command, when the suite names it: a model file it loads under
# --strict gives a PMML document a strict consumer reads.
strict_status <- function(text) {
  treeout <- Sys.getenv("TREEOUT_BIN")
  if (!nzchar(treeout)) skip("TREEOUT_BIN is not set")
  path <- withr::local_tempfile(fileext = ".json")
  writeBin(charToRaw(enc2utf8(text)), path)
  system2(treeout, c("--check", "--strict", shQuote(path)), stdout = FALSE, stderr = FALSE)
}

test_that("backquoted names and logical predictors convert", {
  d <- airquality
  names(d)[2] <- "solar r"
  d$hot <- d$Temp > 80
  fit <- rpart(Ozone ~ `solar r` + Wind + hot, data = d,
               control = rpart.control(cp = 0.001, minsplit = 10))
  text <- rpart_treeout_text(fit, d)
  model <- jsonlite::fromJSON(text, simplifyVector = FALSE)
  fields <- model$metadata$predictors
  expect_identical(vapply(fields, function(f) f$name, ""), c("solar r", "Wind", "hot"))
  expect_identical(unlist(fields[[3]]$values), c("FALSE", "TRUE"))
  expect_identical(unlist(model$tree$settings$choices), c(2L, 2L, 0L))
  # Every split on hot, surrogates too, sends FALSE one way and TRUE the other.
  splits <- list()
  walk <- function(node) {
    splits <<- c(splits, node$splits, node$surrogates)
    for (child in node$children) walk(child)
  }
  walk(model$tree$root)
  on_hot <- Filter(function(s) s$predictor == 2L, splits)
  expect_gt(length(on_hot), 1)
  for (s in on_hot) {
    expect_identical(s$type, "nominal")
    expect_setequal(unlist(s$branches), 0:1)
  }
  expect_identical(length(model$tree$root$minMax), 2L)
  expect_identical(strict_status(text), 0L)
})

test_that("names and levels the documents write alike are refused, and target_name renames", {
  w <- warpbreaks
  w$high <- factor(ifelse(w$breaks > 30, "high", "low"))
  fit <- rpart(high ~ wool + tension, data = w, control = rpart.control(cp = 0.001, minsplit = 5))
  expect_error(rpart_treeout_text(fit),
               paste0("the target \"high\" has a level \"high\": both would give the PMML ",
                      "OutputField \"$RP-high\""), fixed = TRUE)
  expect_error(rpart_to_treeout(fit, tempfile()), "target_name = \"high_class\"", fixed = TRUE)
  renamed <- rpart_treeout_text(fit, target_name = "high_class")
  expect_identical(jsonlite::fromJSON(renamed)$metadata$target$name, "high_class")
  expect_identical(strict_status(renamed), 0L)
  expect_error(rpart_treeout_text(fit, target_name = c("a", "b")), "one non-empty", fixed = TRUE)
  expect_error(rpart_treeout_text(fit, target_name = "wool"), "the field names \"wool\" and \"wool\"",
               fixed = TRUE)

  k <- kyphosis
  k$f <- factor(ifelse(k$Age > 50, "a\001", "a\002"))
  k$g <- factor(ifelse(k$Start > 8, "b\ufffe", "b\uffff"))
  k$`$R-Kyphosis` <- k$Age
  k$y <- factor(ifelse(k$Kyphosis == "absent", "a\001", "a\002"))
  k[["c\ufffd"]] <- k$Age
  k$t <- factor(ifelse(k$Kyphosis == "absent", "u", "t\003"))
  control <- rpart.control(cp = 0.001, minsplit = 5)
  cases <- list(
    list(rpart(Kyphosis ~ f + Start, data = k, control = control),
         "f: the levels \"a\\u0001\" and \"a\\u0002\" would both be written"),
    list(rpart(Kyphosis ~ g + Age, data = k, control = control),
         "g: the levels \"b\\uFFFE\" and \"b\\uFFFF\" would both be written"),
    list(rpart(y ~ Age + Start, data = k, control = control),
         "y: the levels \"a\\u0001\" and \"a\\u0002\" would both be written"),
    # rpart takes no such characters in a formula; target_name may.
    list(rpart(as.formula("Kyphosis ~ `c\ufffd` + Start"), data = k, control = control),
         "the field names \"c\ufffd\" and \"c\\uFFFF\" would both be written", "c\uffff"),
    list(rpart(Kyphosis ~ `$R-Kyphosis` + Start, data = k, control = control),
         "the predictor \"$R-Kyphosis\" has the name of a PMML OutputField"),
    list(rpart(t ~ Age + Start, data = k, control = control),
         "the target \"t\\u0001\" has a level \"t\\u0003\"", "t\001"))
  for (case in cases) {
    target <- if (length(case) > 2) case[[3]] else NULL
    expect_error(rpart_treeout_text(case[[1]], target_name = target), case[[2]], fixed = TRUE)
    # The same file with the checks switched off: --strict refuses it.
    unchecked <- local({
      env <- environment(rpart_treeout_text)
      old <- list(env$.tt_check_distinct, env$.tt_check_outputs)
      unlockBinding(".tt_check_distinct", env)
      unlockBinding(".tt_check_outputs", env)
      env$.tt_check_distinct <- function(...) invisible()
      env$.tt_check_outputs <- function(...) invisible()
      on.exit({
        env$.tt_check_distinct <- old[[1]]
        env$.tt_check_outputs <- old[[2]]
      })
      rpart_treeout_text(case[[1]], target_name = target)
    })
    expect_identical(strict_status(unchecked), 2L)
  }
})
