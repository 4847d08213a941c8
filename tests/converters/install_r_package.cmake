# Installs the rpart converter's R package (converters/R) with its tests into
# a fresh library LIB, as `R CMD INSTALL` installs it for a user, and checks
# that the installed package's version is the project's.
# Usage: cmake -DR=<R> -DSOURCE=<converters/R> -DLIB=<dir> -DVERSION=<version>
#              -P install_r_package.cmake
file(REMOVE_RECURSE ${LIB})
file(MAKE_DIRECTORY ${LIB})
execute_process(
  COMMAND ${R} CMD INSTALL --no-html --install-tests --library=${LIB} ${SOURCE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "R CMD INSTALL ${SOURCE} failed (${rc}):\n${out}")
endif()
file(STRINGS ${LIB}/rpart2treeout/DESCRIPTION version REGEX "^Version:")
if(NOT version STREQUAL "Version: ${VERSION}")
  message(FATAL_ERROR "the R package is ${version}, the project ${VERSION}")
endif()
