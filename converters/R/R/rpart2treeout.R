# Writes a fitted rpart tree as a treeout model file: the code of the
# rpart2treeout package (converters/R; its help pages are in man/).
#
#   library(rpart2treeout)
#   fit <- rpart::rpart(Kyphosis ~ Age + Number + Start, data = rpart::kyphosis)
#   rpart_to_treeout(fit, "kyphosis.json", data = rpart::kyphosis)
#
# and then `treeout --pmml kyphosis.pmml kyphosis.json` writes its PMML
# document. The file also works on its own, with source(), where the package
# is not installed.
#
# What the model file holds (algorithm C&RT, code 1):
# - numeric predictors as continuous numeric fields, split at rpart's cut
#   points: rpart sends `x < cut` one way and `x >= cut` the other; with
#   `data` (or the model frame of a fit made with `model = TRUE`) the root's
#   minimum and maximum of each numeric predictor over the rows the fit used;
# - factor predictors as nominal text fields whose categories are the
#   factor's levels (codes 0, 1, ... in level order), split by the level sets
#   of each branch; a level that was not present at a node belongs to neither
#   branch. Ordered factors are written the same way: their cut on the level
#   order becomes the two level sets;
# - the surrogate splits in rpart's order; rpart's predict() sends a record
#   that none of them can place to the child with more rows (frame$n), the
#   node's default child, and keeps it at the node when both have as many:
#   such a node has no default child;
# - priors, the class frequencies and probabilities, means and standard
#   deviations, the improvement of each primary split, the agreement of each
#   surrogate ("association", rpart's adjusted agreement) and
#   `variable.importance`. Node counts and class frequencies are both case
#   weights (frame$wt and the class counts of frame$yval2, which rpart
#   weights), so they agree in a weighted fit; without weights they are rows;
# - node ids that are rpart's node numbers (the row names of `frame`);
# - the library and its version (the "pmml" object): the PMML Header names
#   rpart and the version installed, and the algorithm as C&RT;
# - the scoring forms rpart's predict() needs (the "scoring" object): exact
#   split values (rpart compares doubles with its cut points), every level
#   declared in the DataField with unlisted values as missing, a level no
#   branch names at a node routed as a missing value (rpart tries the
#   surrogates, as it does for a missing value), the node's prediction for
#   a record that no child takes (a tie), and statistics the model does not
#   have left out.
#
# Anything that cannot be written faithfully stops with an error naming it:
# methods other than "class" and "anova", usesurrogate below 2, logical or
# matrix predictors, a split that sends no category to one side, levels that
# would be written alike.
#
# The file is written as the treeout command writes its documents: into a
# temporary file beside the target, renamed into place when every byte is
# written (a full disk is an error and the old file stays); a symlink is
# followed, an existing file keeps its mode, a new one gets the umask's.

rpart_to_treeout <- function(fit, path, data = NULL) {
  if (!inherits(fit, "rpart")) {
    stop("rpart_to_treeout: ", class(fit)[1], " is not an rpart fit")
  }
  if (is.null(data) && is.data.frame(fit$model)) data <- fit$model
  text <- rpart_treeout_text(fit, data)
  .tt_write_file(enc2utf8(text), path)
  invisible(path)
}

# The final target of `path`: symlinks followed, also a dangling one.
.tt_target <- function(path) {
  for (i in seq_len(40)) {
    link <- Sys.readlink(path)
    if (is.na(link) || !nzchar(link)) return(path)
    path <- if (startsWith(link, "/")) link else file.path(dirname(path), link)
  }
  stop("rpart_to_treeout: ", path, ": too many levels of symbolic links")
}

# Writes `text` whole or not at all: a temporary file beside the target,
# checked and renamed into place.
.tt_write_file <- function(text, path) {
  target <- .tt_target(path)
  info <- file.info(target, extra_cols = FALSE)
  exists <- !is.na(info$isdir)
  if (exists && info$isdir) stop("rpart_to_treeout: ", path, ": Is a directory")
  bytes <- charToRaw(text)
  mode <- if (exists) as.octmode(bitwAnd(as.integer(info$mode), strtoi("777", 8L)))
          else as.octmode(bitwAnd(strtoi("666", 8L), bitwNot(as.integer(Sys.umask(NA)))))
  temp <- tempfile(".treeout-", tmpdir = dirname(target), fileext = ".json")
  ok <- FALSE
  on.exit(if (!ok) unlink(temp), add = TRUE)
  con <- file(temp, open = "wb")
  written <- tryCatch({
    writeBin(bytes, con)
    flush(con)
    TRUE
  }, error = function(e) conditionMessage(e), finally = close(con))
  # R does not report a failed write: the size says whether every byte
  # reached the file (a full disk, a file-size limit).
  size <- file.size(temp)
  if (!isTRUE(written) || is.na(size) || size != length(bytes)) {
    stop("rpart_to_treeout: cannot write ", path, ": ",
         if (isTRUE(written)) "the file is incomplete (is the disk full?)" else written)
  }
  if (!Sys.chmod(temp, mode, use_umask = FALSE)) {
    stop("rpart_to_treeout: cannot set the mode of ", temp)
  }
  if (!file.rename(temp, target)) stop("rpart_to_treeout: cannot write ", path)
  ok <- TRUE
}

# A NUMBER of the model file: exact decimal text, or "nan"/"inf"/"-inf".
.tt_num <- function(x) {
  x <- as.double(x)
  out <- sprintf("%.17g", x)
  out[is.nan(x) | is.na(x)] <- "\"nan\""
  out[is.infinite(x) & x > 0] <- "\"inf\""
  out[is.infinite(x) & x < 0] <- "\"-inf\""
  out
}

# JSON strings in UTF-8, whatever the session's encoding.
.tt_str <- function(s) {
  vapply(enc2utf8(as.character(s)), function(v)
    enc2utf8(as.character(jsonlite::toJSON(v, auto_unbox = TRUE))), "", USE.NAMES = FALSE)
}

.tt_array <- function(items) paste0("[", paste(items, collapse = ","), "]")

# The root's "minMax" entries: each numeric predictor's range over the rows
# the fit used, from `data` (NULL: none).
.tt_min_max <- function(fit, data, predictors, classes) {
  if (is.null(data)) return(character(0))
  if (!is.data.frame(data)) stop("rpart_to_treeout: data must be a data frame")
  rows <- if (is.null(fit$na.action) || nrow(data) != length(fit$where) + length(fit$na.action))
            seq_len(nrow(data)) else -fit$na.action
  out <- character(0)
  for (i in seq_along(predictors)) {
    p <- predictors[i]
    if (classes[[p]] != "numeric") next
    if (is.null(data[[p]])) stop("rpart_to_treeout: data has no column ", p)
    x <- as.double(data[[p]][rows])
    x <- x[!is.na(x)]
    if (length(x) == 0) next
    out <- c(out, paste0("[", i - 1L, ",", .tt_num(min(x)), ",", .tt_num(max(x)), "]"))
  }
  out
}

.tt_nominal_field <- function(name, levels) {
  if (anyDuplicated(enc2utf8(as.character(levels)))) {
    stop("rpart_to_treeout: ", name, " has levels that would be written alike")
  }
  codes <- seq_along(levels) - 1L
  decode <- paste0("[", codes, ",[{\"type\":\"discrete\",\"items\":[", .tt_str(levels), "]}]]")
  paste0("{\"name\":", .tt_str(name), ",\"level\":\"nominal\",\"storage\":\"string\",",
         "\"values\":", .tt_array(.tt_str(levels)), ",",
         "\"encoder\":{\"decode\":", .tt_array(decode), "}}")
}

# The scoring forms rpart's predict() needs (see the head of this file).
.tt_scoring <- paste0("{\"exactSplitValues\":true,\"declaredCategories\":true,",
                      "\"unnamedCategoryAsMissing\":true,\"lastPrediction\":true,",
                      "\"omitUnknownStatistics\":true}")

# The "pmml" object: the library that grew the tree, its version and the
# algorithm.
.tt_pmml_header <- function() {
  paste0("{\"applicationName\":\"rpart\",\"applicationVersion\":",
         .tt_str(as.character(utils::packageVersion("rpart"))),
         ",\"algorithmName\":\"C&RT\"}")
}

rpart_treeout_text <- function(fit, data = NULL) {
  if (!inherits(fit, "rpart")) {
    stop("rpart_to_treeout: ", class(fit)[1], " is not an rpart fit")
  }
  method <- fit$method
  if (!method %in% c("class", "anova")) {
    stop("rpart_to_treeout: method \"", method, "\" is not supported (only \"class\" and \"anova\")")
  }
  if (fit$control$usesurrogate < 2) {
    stop("rpart_to_treeout: usesurrogate = ", fit$control$usesurrogate, " is not supported: ",
         "records that rpart leaves in an inner node have no PMML form (use usesurrogate = 2)")
  }
  classes <- attr(fit$terms, "dataClasses")
  response <- attr(fit$terms, "response")
  if (is.null(classes) || response != 1) stop("rpart_to_treeout: the fit has no response term")
  target_name <- names(classes)[1]
  predictors <- attr(fit$terms, "term.labels")
  missing_class <- setdiff(predictors, intersect(names(classes), all.vars(fit$terms)))
  if (length(missing_class) > 0) {
    stop("rpart_to_treeout: term ", missing_class[1], " is not a plain variable")
  }
  classes <- classes[predictors]
  xlevels <- attr(fit, "xlevels")
  fields <- character(length(predictors))
  choices <- integer(length(predictors))
  for (i in seq_along(predictors)) {
    p <- predictors[i]
    kind <- classes[[p]]
    if (kind == "numeric") {
      fields[i] <- paste0("{\"name\":", .tt_str(p), ",\"level\":\"continuous\",",
                          "\"storage\":\"numeric\"}")
      choices[i] <- 2L
    } else if (kind %in% c("factor", "ordered", "character") && !is.null(xlevels[[p]])) {
      fields[i] <- .tt_nominal_field(p, xlevels[[p]])
      choices[i] <- 0L
    } else {
      stop("rpart_to_treeout: predictor ", p, " of class ", kind, " is not supported ",
           "(numeric and factor predictors are)")
    }
  }
  classification <- method == "class"
  if (classification) {
    ylevels <- attr(fit, "ylevels")
    target <- .tt_nominal_field(target_name, ylevels)
  } else {
    target <- paste0("{\"name\":", .tt_str(target_name), ",\"level\":\"continuous\",",
                     "\"storage\":\"numeric\"}")
  }

  settings <- paste0("{\"algorithm\":1,\"choices\":", .tt_array(choices))
  if (classification) {
    settings <- paste0(settings, ",\"priors\":", .tt_array(.tt_num(fit$parms$prior)))
  }
  settings <- paste0(settings, "}")

  imp <- fit$variable.importance
  importance <- vapply(seq_along(predictors), function(i) {
    v <- if (is.null(imp)) NA else imp[predictors[i]]
    if (is.na(v)) "null" else paste0("{\"predictor\":", i - 1L, ",\"importance\":", .tt_num(v), "}")
  }, "")

  min_max <- .tt_min_max(fit, data, predictors, classes)
  root <- .tt_nodes(fit, predictors, classes, xlevels, classification, min_max)
  paste0("{\"treeoutModel\":1,\n\"pmml\":", .tt_pmml_header(),
         ",\n\"scoring\":", .tt_scoring,
         ",\n\"metadata\":{\"predictors\":", .tt_array(fields),
         ",\n\"target\":", target, "},\n\"tree\":{\"classification\":",
         if (classification) "true" else "false", ",\"settings\":", settings,
         ",\n\"importance\":", .tt_array(importance), ",\n\"root\":", root, "}}\n")
}

# One split row of fit$splits as a SPLIT of the model file.
.tt_split <- function(fit, row, predictors, classes, xlevels, node, statistic) {
  s <- fit$splits
  var <- rownames(s)[row]
  p <- match(var, predictors)
  if (is.na(p)) stop("rpart_to_treeout: node ", node, " splits on unknown variable ", var)
  ncat <- s[row, "ncat"]
  stat <- if (statistic == "improvement") s[row, "improve"] else s[row, "adj"]
  stats <- paste0(",\"statistics\":[[\"", statistic, "\",", .tt_num(stat), "]]}")
  head <- paste0("{\"predictor\":", p - 1L)
  cut <- s[row, "index"]
  if (classes[[var]] == "numeric") {
    # ncat -1: x < cut goes left (branch 0); +1: x < cut goes right.
    low <- if (ncat < 0) 0L else 1L
    return(paste0(head, ",\"type\":\"ordinal\",\"cuts\":[{\"value\":", .tt_num(cut),
                  ",\"branch\":", low, ",\"upperOpen\":true}],\"topBranch\":", 1L - low, stats))
  }
  levels <- xlevels[[var]]
  if (classes[[var]] == "ordered" && abs(ncat) == 1) {
    below <- seq_along(levels) < cut
    side <- ifelse(below, if (ncat < 0) 1L else 3L, if (ncat < 0) 3L else 1L)
  } else {
    side <- fit$csplit[cut, seq_along(levels)]
  }
  left <- which(side == 1L) - 1L
  right <- which(side == 3L) - 1L
  if (length(left) == 0 || length(right) == 0) {
    stop("rpart_to_treeout: a split of node ", node, " on ", var,
         " sends no category to one side")
  }
  paste0(head, ",\"type\":\"nominal\",\"branches\":[", .tt_array(left), ",",
         .tt_array(right), "]", stats)
}

# The node tree as JSON text. rpart's frame lists the nodes in prefix order,
# children of node k being 2k and 2k + 1.
.tt_nodes <- function(fit, predictors, classes, xlevels, classification, min_max) {
  ff <- fit$frame
  ids <- as.numeric(rownames(ff))
  if (any(ids > 4294967295)) stop("rpart_to_treeout: node numbers beyond 32 bits")
  leaf <- ff$var == "<leaf>"
  index <- cumsum(c(1L, ff$ncompete + ff$nsurrogate + !leaf))[seq_len(nrow(ff))]
  if (classification) {
    k <- length(attr(fit, "ylevels"))
    y2 <- ff$yval2
    freq <- y2[, 1L + seq_len(k), drop = FALSE]
    prob <- y2[, 1L + k + seq_len(k), drop = FALSE]
  }
  heads <- character(nrow(ff))
  for (j in seq_len(nrow(ff))) {
    # Counts in case weights, as the class frequencies are.
    h <- paste0("{\"id\":", sprintf("%.0f", ids[j]), ",\"count\":", .tt_num(ff$wt[j]))
    if (j == 1L && length(min_max) > 0) h <- paste0(h, ",\"minMax\":", .tt_array(min_max))
    if (classification) {
      h <- paste0(h, ",\"cls\":{\"predicted\":", ff$yval[j] - 1L,
                  ",\"frequency\":", .tt_array(.tt_num(freq[j, ])),
                  ",\"probability\":", .tt_array(.tt_num(prob[j, ])), "}")
    } else {
      h <- paste0(h, ",\"reg\":{\"mean\":", .tt_num(ff$yval[j]),
                  ",\"stdDev\":", .tt_num(sqrt(ff$dev[j] / ff$wt[j])), "}")
    }
    if (!leaf[j]) {
      # predict() follows the child with more rows and stays at the node on
      # a tie: -1 names no child.
      left <- ff$n[match(2 * ids[j], ids)]
      right <- ff$n[match(2 * ids[j] + 1, ids)]
      h <- paste0(h, ",\"biggestChild\":", if (left > right) 0L else if (right > left) 1L else -1L)
      r <- index[j]
      h <- paste0(h, ",\"splits\":[", .tt_split(fit, r, predictors, classes, xlevels, ids[j],
                                               "improvement"), "]")
      ns <- ff$nsurrogate[j]
      if (ns > 0) {
        rows <- r + ff$ncompete[j] + seq_len(ns)
        surr <- vapply(rows, function(row) .tt_split(fit, row, predictors, classes, xlevels,
                                                     ids[j], "association"), "")
        h <- paste0(h, ",\"surrogates\":", .tt_array(surr))
      }
    }
    heads[j] <- h
  }
  # Assemble in prefix order: an inner node opens its children; each
  # finished right child closes its parent.
  out <- vector("list", nrow(ff))
  pending <- numeric(0)  # ids of open inner nodes still waiting for a child
  for (j in seq_len(nrow(ff))) {
    piece <- heads[j]
    if (!leaf[j]) {
      out[[j]] <- paste0(piece, ",\"children\":[")
      pending <- c(pending, ids[j])
      next
    }
    piece <- paste0(piece, "}")
    id <- ids[j]
    # Close every ancestor whose right child (2k + 1) has just finished.
    while (length(pending) > 0 && id == 2 * pending[length(pending)] + 1) {
      piece <- paste0(piece, "]}")
      id <- pending[length(pending)]
      pending <- pending[-length(pending)]
    }
    if (length(pending) > 0) piece <- paste0(piece, ",")
    out[[j]] <- piece
  }
  paste(unlist(out), collapse = "")
}
