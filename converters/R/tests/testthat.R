# Runs the package's tests (R CMD check runs this file).
library(testthat)
library(rpart2treeout)
test_check("rpart2treeout")
