# Builds the rpart converter's R package (converters/R) with `R CMD build`
# and checks the tarball with `R CMD check`, as CRAN would, in a fresh
# folder WORK. Without LaTeX the PDF manual is not built (--no-manual).
# Fails on an error or a warning; notes pass, and are shown.
# Usage: cmake -DR=<R> -DSOURCE=<converters/R> -DWORK=<dir> -DVERSION=<version>
#              -P check_r_package.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${R} CMD build --no-build-vignettes ${SOURCE}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "R CMD build ${SOURCE} failed (${rc}):\n${out}")
endif()
set(options --no-build-vignettes)
find_program(pdflatex pdflatex)
if(NOT pdflatex)
  list(APPEND options --no-manual)
endif()
execute_process(
  COMMAND ${R} CMD check ${options} rpart2treeout_${VERSION}.tar.gz
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
string(REGEX MATCH "\nStatus: [^\n]*" status "${out}")
if(rc OR NOT status OR status MATCHES "ERROR|WARNING")
  message(FATAL_ERROR "R CMD check of the R package failed (${rc}):${status}")
endif()
