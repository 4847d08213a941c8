# Runs the testthat tests of an installed R package against that package
# (R_LIBS names the library it is installed in, with --install-tests).
#
#   Rscript test_r_package.R PACKAGE

args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) == 1)
tests <- system.file("tests", "testthat", package = args[1])
if (!nzchar(tests)) stop(args[1], " is not installed with its tests (R CMD INSTALL --install-tests)")
testthat::test_dir(tests, package = args[1], load_package = "installed", reporter = "summary",
                   stop_on_failure = TRUE)
