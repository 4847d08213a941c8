# Times rpart_to_treeout on a tree of about 10,000 nodes: the code of the
# clone's R package (converters/R/R/rpart2treeout.R), or the given file.
#   Rscript converters/bench/convert_speed.R [CONVERTER.R]
args <- commandArgs(trailingOnly = TRUE)
here <- dirname(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE)[1]))
source(if (length(args) > 0) args[1] else file.path(here, "..", "R", "R", "rpart2treeout.R"))
suppressPackageStartupMessages(library(rpart))
set.seed(1)
n <- 5000
d <- data.frame(a = runif(n), b = runif(n), c = factor(sample(letters[1:6], n, TRUE)))
d$y <- d$a + d$b + as.integer(d$c) + rnorm(n)
fit <- rpart(y ~ a + b + c, data = d,
             control = rpart.control(cp = 0, minsplit = 2, minbucket = 1, xval = 0,
                                     maxsurrogate = 2, maxdepth = 30))
path <- tempfile(fileext = ".json")
elapsed <- system.time(rpart_to_treeout(fit, path))[["elapsed"]]
cat(sprintf("rpart_to_treeout: %d nodes in %.3f s (%d bytes)\n", nrow(fit$frame), elapsed,
            file.size(path)))
unlink(path)
