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
#   order becomes the two level sets. A logical predictor, which rpart splits
#   as the number 0 or 1, is a nominal field of the two categories "FALSE"
#   and "TRUE" (as R writes them), each split sending one to each side;
# - predictors named in the formula by any name, backquoted ones
#   (`solar r`) too;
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
#   a record that no child takes (a tie), statistics the model does not
#   have left out, exact numbers (scores and probabilities as predict()'s)
#   and definite missing-value forms (either reading of a comparison with a
#   missing value routes alike).
#
# Anything that cannot be written faithfully stops with an error naming it:
# methods other than "class" and "anova", usesurrogate below 2, matrix
# predictors and transformed terms, a split that sends no category to one
# side, names and levels that the documents would write alike (see
# .tt_written: also a level of the target written like the target's name,
# which would give two OutputFields "$RP-name"; `target_name` renames the
# target field, and with it the OutputFields), text that is not UTF-8.
#
# The file is written as the treeout command writes its documents (see
# .tt_write_file): "-" is standard output; descriptors, devices and FIFOs
# are written in place; a regular file goes into a temporary file beside
# it, renamed into place when every byte is written (a full disk is an
# error and the old file stays); a read-only file and a folder are refused;
# a symlink is followed, except one of another user in a sticky
# world-writable folder.

rpart_to_treeout <- function(fit, path, data = NULL, target_name = NULL) {
  if (!inherits(fit, "rpart")) {
    stop("rpart_to_treeout: ", class(fit)[1], " is not an rpart fit")
  }
  if (is.null(data) && is.data.frame(fit$model)) data <- fit$model
  text <- rpart_treeout_text(fit, data, target_name)
  .tt_write_file(enc2utf8(text), path)
  invisible(path)
}

# The writing rule of the treeout command, for `path`:
# - "-" is standard output, and a path naming one of the process's
#   descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written to
#   that descriptor, never replaced: standard output and error through R's
#   streams, where they stand; another descriptor R can only reopen to
#   append, so a file it writes grows at its end;
# - an existing target that is not a regular file or a folder (a device, a
#   FIFO, a socket) is written in place, never replaced;
# - a symlink is followed, except one in a sticky world-writable folder
#   (such as /tmp) that neither the effective user nor the folder's owner
#   owns, wherever it stands on the way (the kernel's protected_symlinks
#   rule, whatever the system sets);
# - a regular file, new or existing, goes into a temporary file beside it,
#   renamed into place once every byte is written; it keeps its owner
#   (where the user may set it) and its mode less a setuid or setgid bit;
# - a folder, a file the user may not write or one without any write bit
#   (root included), and a file of another user in a sticky folder are
#   refused.
# R has no lstat(): the type and owner of a file that is not a folder come
# from `ls -ldn`, which POSIX specifies, and the effective user from `id -u`.

.tt_fail <- function(label, reason, what = "write") {
  stop("rpart_to_treeout: ", label, ": cannot ", what, ": ", reason, call. = FALSE)
}

.tt_planted <- " of another user in a sticky world-writable folder"

# The type letter ("-", "l", "p", "c", ...) and owner of `path` itself, or
# NULL when it cannot be examined.
.tt_lstat <- function(path) {
  out <- suppressWarnings(system2("ls", c("-ldn", "--", shQuote(path)),
                                  stdout = TRUE, stderr = FALSE))
  if (!is.null(attr(out, "status")) || length(out) < 1) return(NULL)
  fields <- strsplit(out[1], "[[:space:]]+")[[1]]
  uid <- suppressWarnings(as.integer(fields[3]))
  if (length(fields) < 3 || is.na(uid)) return(NULL)
  list(type = substr(fields[1], 1, 1), uid = uid)
}

.tt_euid <- function() {
  out <- suppressWarnings(system2("id", "-u", stdout = TRUE, stderr = FALSE))
  suppressWarnings(as.integer(out[1]))
}

.tt_folder_of <- function(path) {
  slash <- regexpr("/[^/]*$", path)
  if (slash < 0) return(".")
  if (slash == 1) return("/")
  substr(path, 1, slash - 1)
}

.tt_base_of <- function(path) sub("^.*/", "", path)

# The kernel's rule for the link at `link` in `folder`.
.tt_may_follow <- function(folder, link) {
  info <- file.info(if (nzchar(folder)) folder else ".", extra_cols = TRUE)
  if (is.na(info$isdir)) return(FALSE)
  shared <- strtoi("1002", 8L)
  if (bitwAnd(as.integer(info$mode), shared) != shared) return(TRUE)
  owner <- .tt_lstat(link)
  if (is.null(owner)) return(FALSE)
  owner$uid == info$uid || identical(owner$uid, .tt_euid())
}

# The descriptor `path` names without following it, or NA.
.tt_descriptor <- function(path) {
  standard <- c("/dev/stdin" = 0L, "/dev/stdout" = 1L, "/dev/stderr" = 2L)
  if (path %in% names(standard)) return(standard[[path]])
  name <- .tt_base_of(path)
  folders <- c("/dev/fd", "/proc/self/fd", "/proc/thread-self/fd",
               paste0("/proc/", Sys.getpid(), "/fd"))
  if (!grepl("^[0-9]{1,9}$", name) || !(.tt_folder_of(path) %in% folders)) return(NA)
  as.integer(name)
}

.tt_read_link <- function(path, link) {
  if (startsWith(link, "/") || !grepl("/", path, fixed = TRUE)) return(link)
  paste0(sub("[^/]*$", "", path), link)
}

.tt_names <- function(path) {
  parts <- strsplit(path, "/", fixed = TRUE)[[1]]
  parts[nzchar(parts)]
}

# A link that .tt_may_follow refuses on the way through the folders of
# `path`, or NULL; a walk that cannot go on ends without one.
.tt_refused_link_in_folders <- function(path) {
  folder <- .tt_folder_of(path)
  pending <- .tt_names(folder)
  prefix <- if (startsWith(folder, "/")) "/" else ""
  hops <- 0
  while (length(pending) > 0) {
    name <- pending[1]
    pending <- pending[-1]
    if (name == ".") next
    if (name == "..") {
      last <- .tt_base_of(prefix)
      prefix <- if (prefix == "") ".." else if (prefix == "/") "/"
                else if (last == "..") paste0(prefix, "/..")
                else if (!grepl("/", prefix, fixed = TRUE)) ""
                else .tt_folder_of(prefix)
      next
    }
    candidate <- if (prefix == "") name else if (endsWith(prefix, "/")) paste0(prefix, name)
                 else paste0(prefix, "/", name)
    link <- Sys.readlink(candidate)
    if (is.na(link)) return(NULL)
    if (!nzchar(link)) {
      prefix <- candidate
      next
    }
    if (!.tt_may_follow(prefix, candidate)) return(candidate)
    hops <- hops + 1
    if (hops > 40) return(NULL)
    target <- .tt_read_link(candidate, link)
    prefix <- if (startsWith(target, "/")) "/" else ""
    pending <- c(.tt_names(target), pending)
  }
  NULL
}

.tt_refuse_link <- function(label, target, link) {
  stop("rpart_to_treeout: ", label, ": cannot follow ",
       if (identical(link, target)) "a link" else paste0(link, ", a link"),
       .tt_planted, call. = FALSE)
}

# What `target` is: list(kind = "descriptor", fd), list(kind = "in place",
# path) or list(kind = "file", path, info: file.info or NULL when missing).
.tt_resolve <- function(target) {
  if (identical(target, "-")) return(list(kind = "descriptor", fd = 1L))
  current <- target
  for (hop in 0:40) {
    link <- .tt_refused_link_in_folders(current)
    if (!is.null(link)) .tt_refuse_link(target, target, link)
    fd <- .tt_descriptor(current)
    if (!is.na(fd)) return(list(kind = "descriptor", fd = fd))
    link <- Sys.readlink(current)
    if (!is.na(link) && nzchar(link)) {
      if (!.tt_may_follow(.tt_folder_of(current), current)) {
        .tt_refuse_link(target, target, current)
      }
      current <- .tt_read_link(current, link)
      next
    }
    info <- file.info(current, extra_cols = TRUE)
    if (is.na(info$isdir)) return(list(kind = "file", path = current, info = NULL))
    if (!info$isdir) {
      type <- .tt_lstat(current)
      if (!is.null(type) && type$type != "-") return(list(kind = "in place", path = current))
    }
    return(list(kind = "file", path = current, info = info))
  }
  .tt_fail(target, "Too many levels of symbolic links")
}

# Writes `bytes` through a connection opened on `path` to append (nothing
# is cut), or stops.
.tt_append <- function(bytes, path, label) {
  con <- tryCatch(file(path, open = "ab", raw = TRUE), error = function(e) NULL,
                  warning = function(w) NULL)
  if (is.null(con)) .tt_fail(label, "cannot open it")
  written <- tryCatch({
    writeBin(bytes, con)
    flush(con)
    TRUE
  }, error = function(e) conditionMessage(e), finally = close(con))
  if (!isTRUE(written)) .tt_fail(label, written)
}

.tt_replace_file <- function(bytes, path, info, label) {
  folder <- .tt_folder_of(path)
  if (!is.null(info)) {
    no_write <- bitwAnd(as.integer(info$mode), strtoi("222", 8L)) == 0
    if (no_write || file.access(path, 2L) != 0) .tt_fail(label, "Permission denied")
    folder_info <- file.info(folder, extra_cols = TRUE)
    sticky <- !is.na(folder_info$isdir) &&
              bitwAnd(as.integer(folder_info$mode), strtoi("1000", 8L)) != 0
    if (sticky) {
      user <- .tt_euid()
      if (!identical(user, 0L) && !identical(user, as.integer(folder_info$uid)) &&
          !identical(user, as.integer(info$uid))) {
        stop("rpart_to_treeout: ", label,
             ": cannot replace a file of another user in a sticky folder", call. = FALSE)
      }
    }
  }
  if (!dir.exists(folder)) {
    .tt_fail(label, "No such file or directory", "create a temporary file")
  }
  mode <- if (!is.null(info)) as.octmode(bitwAnd(as.integer(info$mode), strtoi("1777", 8L)))
          else as.octmode(bitwAnd(strtoi("666", 8L), bitwNot(as.integer(Sys.umask(NA)))))
  # The temporary name is ".", the target's name and a random part; a long
  # name is shortened so that it fits wherever the name fits.
  stem <- .tt_base_of(path)
  while (nchar(stem, type = "bytes") > 230) stem <- substr(stem, 1, nchar(stem) - 1)
  temp <- tempfile(paste0(".", stem, "."), tmpdir = folder)
  ok <- FALSE
  on.exit(if (!ok) unlink(temp), add = TRUE)
  con <- tryCatch(file(temp, open = "wb"), error = function(e) NULL,
                  warning = function(w) NULL)
  if (is.null(con)) .tt_fail(label, "Permission denied", "create a temporary file")
  written <- tryCatch({
    writeBin(bytes, con)
    flush(con)
    TRUE
  }, error = function(e) conditionMessage(e), finally = close(con))
  # R does not report a failed write: the size says whether every byte
  # reached the file (a full disk, a file-size limit).
  size <- file.size(temp)
  if (!isTRUE(written) || is.na(size) || size != length(bytes)) {
    .tt_fail(label, if (isTRUE(written)) "the file is incomplete (is the disk full?)" else written)
  }
  if (!is.null(info)) {
    mine <- file.info(temp, extra_cols = TRUE)
    if (!identical(mine$uid, info$uid) || !identical(mine$gid, info$gid)) {
      # Best effort: only root may give a file away.
      suppressWarnings(system2("chown", c(paste0(info$uid, ":", info$gid), shQuote(temp)),
                               stdout = FALSE, stderr = FALSE))
    }
  }
  if (!Sys.chmod(temp, mode, use_umask = FALSE)) {
    .tt_fail(label, "its mode cannot be set", "create a temporary file")
  }
  if (!suppressWarnings(file.rename(temp, path))) {
    .tt_fail(label, "the file cannot be moved into place")
  }
  ok <- TRUE
}

# Writes `text` to `path` by the command's rule (above), or stops with a
# message naming the target.
.tt_write_file <- function(text, path) {
  bytes <- charToRaw(text)
  label <- if (identical(path, "-")) "standard output" else path
  target <- .tt_resolve(path)
  if (target$kind == "descriptor") {
    if (target$fd %in% c(1L, 2L)) {
      # Through R's own stream, where the descriptor stands.
      con <- if (target$fd == 1L) stdout() else stderr()
      writeLines(text, con, sep = "", useBytes = TRUE)
      return(invisible(flush(con)))
    }
    return(.tt_append(bytes, paste0("/dev/fd/", target$fd), label))
  }
  if (target$kind == "in place") return(.tt_append(bytes, target$path, label))
  if (!is.null(target$info) && target$info$isdir) .tt_fail(label, "Is a directory")
  if (endsWith(target$path, "/")) .tt_fail(label, "Is a directory")
  .tt_replace_file(bytes, target$path, target$info, label)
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

# Text as the documents write it: each character XML cannot hold (a C0
# control other than TAB, LF and CR; U+FFFE; U+FFFF) becomes U+FFFD. Two
# names or levels whose written texts are equal are one in the documents.
.tt_written <- function(s) {
  vapply(enc2utf8(as.character(s)), function(v) {
    cp <- utf8ToInt(v)
    cp[(cp < 32L & !cp %in% c(9L, 10L, 13L)) | cp %in% c(65534L, 65535L)] <- 65533L
    intToUtf8(cp)
  }, "", USE.NAMES = FALSE)
}

# A name or level in a message, in double quotes: controls, U+FFFE, U+FFFF
# and the characters that reorder a line as \uXXXX escapes.
.tt_quote <- function(s) {
  vapply(enc2utf8(as.character(s)), function(v) {
    cp <- utf8ToInt(v)
    if (anyNA(cp)) return(encodeString(v, quote = "\""))
    hidden <- cp < 32L | (cp >= 127L & cp < 160L) | cp %in% c(65534L, 65535L) |
              (cp >= 0x2028L & cp <= 0x202EL) | (cp >= 0x2066L & cp <= 0x2069L)
    chars <- vapply(cp, intToUtf8, "")
    chars[hidden] <- sprintf("\\u%04X", cp[hidden])
    chars[cp == 34L] <- "\\\""
    chars[cp == 92L] <- "\\\\"
    paste0("\"", paste(chars, collapse = ""), "\"")
  }, "", USE.NAMES = FALSE)
}

# Stops unless every text of `s` is UTF-8, which the model file must be.
.tt_check_utf8 <- function(s, what) {
  bad <- !validUTF8(enc2utf8(as.character(s)))
  if (any(bad)) {
    stop("rpart_to_treeout: ", what, " ", .tt_quote(s[bad][1]),
         " is not valid text in its encoding, so it has no UTF-8 form")
  }
}

# Stops at the first two of `s` that the documents write alike; `what`
# leads the message.
.tt_check_distinct <- function(s, what, advice) {
  written <- .tt_written(s)
  twice <- anyDuplicated(written)
  if (twice == 0) return(invisible())
  first <- match(written[twice], written)
  stop("rpart_to_treeout: ", what, .tt_quote(s[first]), " and ", .tt_quote(s[twice]),
       " would both be written ", .tt_quote(written[twice]), " in the documents ",
       "(control characters, U+FFFE and U+FFFF become U+FFFD); ", advice)
}

# The PMML Output's names, derived from the target's name and its levels,
# must differ from each other and from every field's name.
.tt_check_outputs <- function(predictors, target, levels) {
  t <- .tt_written(target)
  if (!is.null(levels)) {
    same <- which(.tt_written(levels) == t)
    if (length(same) > 0) {
      stop("rpart_to_treeout: the target ", .tt_quote(target), " has a level ",
           .tt_quote(levels[same[1]]), ": both would give the PMML OutputField ",
           .tt_quote(paste0("$RP-", t)), ", which the document cannot hold twice; ",
           "give the target field another name with target_name (for example ",
           "target_name = ", .tt_quote(paste0(target, "_class")),
           "; records need no change), or rename the level")
    }
  }
  outputs <- c(paste0("$R-", t), paste0("$RI-", t))
  if (!is.null(levels)) outputs <- c(outputs, paste0("$RP-", c(t, .tt_written(levels))))
  clash <- which(.tt_written(predictors) %in% outputs)
  if (length(clash) > 0) {
    stop("rpart_to_treeout: the predictor ", .tt_quote(predictors[clash[1]]),
         " has the name of a PMML OutputField of the target ", .tt_quote(target),
         "; rename the predictor, or the target field with target_name")
  }
}

.tt_nominal_field <- function(name, levels) {
  .tt_check_utf8(levels, paste0("a level of ", name, ":"))
  .tt_check_distinct(levels, paste0(name, ": the levels "), "rename one")
  codes <- seq_along(levels) - 1L
  decode <- paste0("[", codes, ",[{\"type\":\"discrete\",\"items\":[", .tt_str(levels), "]}]]")
  paste0("{\"name\":", .tt_str(name), ",\"level\":\"nominal\",\"storage\":\"string\",",
         "\"values\":", .tt_array(.tt_str(levels)), ",",
         "\"encoder\":{\"decode\":", .tt_array(decode), "}}")
}

# The two categories of a logical predictor, codes 0 and 1 as rpart's 0 and 1.
.tt_logical_levels <- c("FALSE", "TRUE")

# The scoring forms rpart's predict() needs (see the head of this file).
.tt_scoring <- paste0("{\"exactSplitValues\":true,\"declaredCategories\":true,",
                      "\"unnamedCategoryAsMissing\":true,\"lastPrediction\":true,",
                      "\"omitUnknownStatistics\":true,\"exactNumbers\":true,",
                      "\"definiteMissing\":true}")

# The variable a term label names (backquoted or not), or NA for a term
# that is not a plain variable.
.tt_term_variable <- function(label) {
  term <- tryCatch(str2lang(label), error = function(e) NULL)
  if (is.name(term)) as.character(term) else NA_character_
}

# The "pmml" object: the library that grew the tree, its version and the
# algorithm.
.tt_pmml_header <- function() {
  paste0("{\"applicationName\":\"rpart\",\"applicationVersion\":",
         .tt_str(as.character(utils::packageVersion("rpart"))),
         ",\"algorithmName\":\"C&RT\"}")
}

rpart_treeout_text <- function(fit, data = NULL, target_name = NULL) {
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
  if (is.null(target_name)) {
    target_name <- names(classes)[1]
  } else if (!is.character(target_name) || length(target_name) != 1 ||
             is.na(target_name) || !nzchar(target_name)) {
    stop("rpart_to_treeout: target_name must be one non-empty character string")
  }
  labels <- attr(fit$terms, "term.labels")
  predictors <- vapply(labels, .tt_term_variable, "", USE.NAMES = FALSE)
  plain <- !is.na(predictors) & predictors %in% names(classes)
  if (!all(plain)) {
    stop("rpart_to_treeout: term ", labels[!plain][1], " is not a plain variable")
  }
  .tt_check_utf8(c(predictors, target_name), "the name")
  .tt_check_distinct(c(predictors, target_name), "the field names ",
                     "rename one (the target field with target_name)")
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
    } else if (kind == "logical") {
      fields[i] <- .tt_nominal_field(p, .tt_logical_levels)
      choices[i] <- 0L
    } else {
      stop("rpart_to_treeout: predictor ", p, " of class ", kind, " is not supported ",
           "(numeric, logical and factor predictors are)")
    }
  }
  classification <- method == "class"
  ylevels <- if (classification) attr(fit, "ylevels") else NULL
  .tt_check_outputs(predictors, target_name, ylevels)
  if (classification) {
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
  # rpart names a split by its variable, backquotes removed.
  p <- match(var, predictors)
  if (is.na(p)) stop("rpart_to_treeout: node ", node, " splits on unknown variable ", var)
  ncat <- s[row, "ncat"]
  stat <- if (statistic == "improvement") s[row, "improve"] else s[row, "adj"]
  stats <- paste0(",\"statistics\":[[\"", statistic, "\",", .tt_num(stat), "]]}")
  head <- paste0("{\"predictor\":", p - 1L)
  cut <- s[row, "index"]
  if (classes[[var]] == "logical") {
    # rpart splits FALSE and TRUE as 0 and 1; ncat -1 sends x < cut to
    # branch 0, +1 to branch 1.
    branch <- ifelse((c(0, 1) < cut) == (ncat < 0), 0L, 1L)
    if (branch[1] == branch[2]) {
      stop("rpart_to_treeout: a split of node ", node, " on ", var,
           " sends no category to one side")
    }
    return(paste0(head, ",\"type\":\"nominal\",\"branches\":[", .tt_array(which(branch == 0L) - 1L),
                  ",", .tt_array(which(branch == 1L) - 1L), "]", stats))
  }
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
