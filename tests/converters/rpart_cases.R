# Fits rpart trees on data sets that ship with rpart, converts each with
# rpart_to_treeout and writes a case file for converter_check.py: every row
# the fit used with the node rpart put it in (`where`) and rpart's
# prediction, then the changed records made from those rows (see
# changed_records) with the node and prediction of rpart's prediction
# routine. The converter is the installed rpart2treeout package
# (converters/R; R_LIBS names the library it is installed in).
#
#   Rscript rpart_cases.R OUTDIR

args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) == 1)
library(rpart2treeout)
out <- args[1]
dir.create(out, showWarnings = FALSE, recursive = TRUE)
suppressPackageStartupMessages(library(rpart))

num <- function(x) ifelse(is.na(x), "null", sprintf("%.17g", as.double(x)))
str <- function(x) ifelse(is.na(x), "null", vapply(as.character(x), function(v)
  as.character(jsonlite::toJSON(v, auto_unbox = TRUE)), "", USE.NAMES = FALSE))

# The records a deployed model meets, made from each row the fit used: each
# predictor missing in turn, all predictors missing, and every declared
# level of each factor predictor (FALSE and TRUE of a logical one) in turn.
changed_records <- function(fit, rows) {
  vars <- all.vars(delete.response(fit$terms))
  xlevels <- attr(fit, "xlevels")
  pieces <- list()
  groups <- character(0)
  for (v in vars) {
    d <- rows
    d[[v]] <- d[[v]][NA_integer_]
    pieces[[length(pieces) + 1]] <- d
    groups <- c(groups, rep("one predictor missing", nrow(d)))
  }
  d <- rows
  for (v in vars) d[[v]] <- d[[v]][NA_integer_]
  pieces[[length(pieces) + 1]] <- d
  groups <- c(groups, rep("all predictors missing", nrow(d)))
  for (v in vars) {
    if (is.logical(rows[[v]])) {
      for (level in c(FALSE, TRUE)) {
        d <- rows
        d[[v]] <- rep(level, nrow(d))
        pieces[[length(pieces) + 1]] <- d
        groups <- c(groups, rep("every level", nrow(d)))
      }
    }
    if (is.null(xlevels[[v]])) next
    for (level in xlevels[[v]]) {
      d <- rows
      d[[v]] <- factor(rep(level, nrow(d)), levels = levels(rows[[v]]))
      pieces[[length(pieces) + 1]] <- d
      groups <- c(groups, rep("every level", nrow(d)))
    }
  }
  list(data = do.call(rbind, pieces), groups = groups)
}

# The node rpart's prediction routine reaches for each row of `data` and the
# prediction it gives there (predict.rpart's way; predict() itself drops a
# row whose predictors are all missing, which this routing still places).
routed <- function(fit, data) {
  frame <- model.frame(delete.response(fit$terms), data, na.action = na.pass,
                       xlev = attr(fit, "xlevels"))
  where <- rpart:::pred.rpart(fit, rpart:::rpart.matrix(frame))
  ids <- as.numeric(rownames(fit$frame))
  yval <- fit$frame$yval[where]
  pred <- if (fit$method == "class") str(attr(fit, "ylevels")[yval]) else num(yval)
  list(node = ids[where], pred = pred, prob = probabilities(fit, where))
}

# The class probabilities predict(type = "prob") gives at each of the rows
# of `frame` `where` names, as the JSON text of {"level": p, ...}; "" for
# a regression tree.
probabilities <- function(fit, where) {
  if (fit$method != "class") return(rep("", length(where)))
  levels <- attr(fit, "ylevels")
  k <- length(levels)
  p <- fit$frame$yval2[where, 1 + k + seq_len(k), drop = FALSE]
  vapply(seq_along(where), function(i)
    paste0(",\"probabilities\":{", paste0(str(levels), ":", num(p[i, ]), collapse = ","), "}"),
    "")
}

record_text <- function(fit, rows) {
  vars <- all.vars(delete.response(fit$terms))
  cols <- lapply(vars, function(v) {
    x <- rows[[v]]
    if (is.numeric(x)) num(x) else str(x)
  })
  do.call(paste, c(lapply(seq_along(vars), function(i)
    paste0(as.character(jsonlite::toJSON(vars[i], auto_unbox = TRUE)), ":", cols[[i]])),
    sep = ","))
}

# held_out: rows the fit did not see, routed as rpart's prediction routine
# routes them; target_name: as for rpart_to_treeout.
write_case <- function(name, fit, data, expect_apart = "{}", held_out = NULL,
                       target_name = NULL) {
  rpart_to_treeout(fit, file.path(out, paste0(name, ".json")), data = data,
                   target_name = target_name)
  used <- if (is.null(fit$na.action)) seq_len(nrow(data)) else -fit$na.action
  rows <- data[used, , drop = FALSE]
  ids <- as.numeric(rownames(fit$frame))
  # Training rows: the node rpart put the row in (`where`) and the one its
  # prediction routine reaches.
  train <- routed(fit, rows)
  expected <- paste0("{\"node\":", sprintf("%.0f", ids[fit$where]), ",\"prediction\":",
                     train$pred, ",\"predictNode\":", sprintf("%.0f", train$node),
                     probabilities(fit, fit$where), "}")
  changed <- changed_records(fit, rows)
  moved <- routed(fit, changed$data)
  expected <- c(expected, paste0("{\"node\":", sprintf("%.0f", moved$node),
                                 ",\"prediction\":", moved$pred, moved$prob, "}"))
  records <- c(record_text(fit, rows), record_text(fit, changed$data))
  groups <- c(rep("training rows", nrow(rows)), changed$groups)
  if (!is.null(held_out)) {
    held <- routed(fit, held_out)
    expected <- c(expected, paste0("{\"node\":", sprintf("%.0f", held$node),
                                   ",\"prediction\":", held$pred, "}"))
    records <- c(records, record_text(fit, held_out))
    groups <- c(groups, rep("held-out rows", nrow(held_out)))
  }
  text <- paste0("{\"name\":\"", name, "\",\"model\":\"", name, ".json\",\"float32\":false,\n",
                 "\"expectApart\":", expect_apart, ",\n",
                 "\"groups\":", as.character(jsonlite::toJSON(groups)), ",\n",
                 "\"records\":[", paste0("{", records, "}", collapse = ",\n"), "],\n",
                 "\"expected\":[", paste(expected, collapse = ",\n"), "]}\n")
  writeLines(text, file.path(out, paste0(name, ".case.json")), useBytes = TRUE)
}

write_case("kyphosis", rpart(Kyphosis ~ Age + Number + Start, data = kyphosis,
                             control = rpart.control(cp = 0.001, minsplit = 5)), kyphosis)
# Pruning keeps rpart's node numbers: the ids have gaps.
write_case("kyphosis_pruned", prune(rpart(Kyphosis ~ Age + Number + Start, data = kyphosis,
                                          control = rpart.control(cp = 0.001, minsplit = 5)),
                                    cp = 0.03), kyphosis)
write_case("solder", rpart(skips ~ ., data = solder, control = rpart.control(cp = 0.002)), solder)
write_case("car_test_frame", rpart(Mileage ~ Price + Country + Reliability + Type + Weight +
                                     Disp. + HP, data = car.test.frame,
                                   control = rpart.control(minsplit = 6, cp = 0.001)),
           car.test.frame)
write_case("cu_summary", rpart(Reliability ~ Price + Country + Mileage + Type, data = cu.summary,
                               parms = list(prior = c(0.3, 0.1, 0.2, 0.1, 0.3)),
                               control = rpart.control(minsplit = 6, cp = 0.001)), cu.summary)
write_case("cu_summary_mileage", rpart(Mileage ~ Price + Country + Reliability + Type,
                                       data = cu.summary, weights = seq_len(nrow(cu.summary)) %% 3 + 1,
                                       control = rpart.control(minsplit = 5, cp = 0.001)), cu.summary)
# Regression trees whose rpart means 15 digits would not keep, and whose
# nodes' first splits have no missing-value branch (surrogates, then the
# majority): airquality's rows have missing values of their own.
write_case("airquality_all", rpart(Ozone ~ ., data = airquality,
                                   control = rpart.control(cp = 0.005, minsplit = 8)), airquality)
write_case("mtcars_mpg", rpart(mpg ~ ., data = mtcars,
                               control = rpart.control(minsplit = 4, cp = 0.001)), mtcars)
write_case("esoph_ncases", rpart(ncases ~ agegp + alcgp + tobgp, data = esoph,
                                 control = rpart.control(minsplit = 5, cp = 0.001)), esoph)

# Two made-up data sets whose rows meet what the scoring forms mend.
# Cut points closer than 15 significant digits: rpart puts x = 1 below the
# cut 1 + 2^-52, which 15 digits would write "1".
close <- data.frame(x = c(rep(1, 20), rep(1 + 4 * .Machine$double.eps / 2, 20)),
                    y = c(rep(0, 20), rep(10, 20)))
write_case("close_values", rpart(y ~ x, data = close, control = rpart.control(minsplit = 10)),
           close)
# A level that only rows without the primary value have: no split names it,
# yet the document declares it, and routes it as rpart does. Five training
# rows that no split places were put, while fitting, on the side of the
# primary split's weighted majority; rpart's prediction routine, which the
# document follows, sends them to the child with more rows.
set.seed(7)
x <- c(1:50, rep(NA, 10))
f <- c(ifelse(1:50 <= 25, "a", "b"), rep(c("z", "a"), 5))
f[c(3, 30)] <- c("b", "a")
y <- factor(c(ifelse(1:50 <= 25, "lo", "hi"), sample(c("lo", "hi"), 10, TRUE)))
unseen <- data.frame(x = x, f = factor(f), y = y)
write_case("unseen_level", rpart(y ~ x + f, data = unseen, control = rpart.control(minsplit = 10)),
           unseen, "{\"majority\":5}")

# Data sets of R's datasets package, each fitted on three rows of four and
# checked on the fourth too: backquoted names and a logical predictor
# (airquality), ordered factors (esoph), a logical and factor predictors
# with a factor target (mtcars), a target named like one of its levels,
# renamed with target_name (warpbreaks), and iris.
held <- function(d) seq_len(nrow(d)) %% 4 == 0
fine <- rpart.control(cp = 0.001, minsplit = 6)
air <- airquality
names(air)[2] <- "solar r"
air$hot <- air$Temp > 80
air$Month <- factor(air$Month, levels = 5:9, labels = month.abb[5:9])
write_case("airquality", rpart(Ozone ~ `solar r` + Wind + hot + Month + Day,
                               data = air[!held(air), ], control = fine),
           air[!held(air), ], held_out = air[held(air), ])
write_case("esoph", rpart(ncases ~ agegp + alcgp + tobgp + ncontrols, data = esoph[!held(esoph), ],
                          control = fine),
           esoph[!held(esoph), ], held_out = esoph[held(esoph), ])
cars <- mtcars
cars$gear <- factor(cars$gear)
cars$am <- cars$am == 1
cars$vs <- factor(cars$vs, levels = 0:1, labels = c("V", "S"))
write_case("mtcars", rpart(gear ~ mpg + cyl + disp + hp + am + vs + wt, data = cars[!held(cars), ],
                           control = rpart.control(cp = 0.001, minsplit = 4)),
           cars[!held(cars), ], held_out = cars[held(cars), ])
breaks <- warpbreaks
breaks$high <- factor(ifelse(breaks$breaks > 30, "high", "low"))
write_case("warpbreaks", rpart(high ~ wool + tension, data = breaks[!held(breaks), ],
                               control = rpart.control(cp = 0.001, minsplit = 4)),
           breaks[!held(breaks), ], held_out = breaks[held(breaks), ], target_name = "high_class")
write_case("iris", rpart(Species ~ ., data = iris[!held(iris), ], control = fine),
           iris[!held(iris), ], held_out = iris[held(iris), ])
