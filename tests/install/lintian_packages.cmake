# Runs lintian on the Debian packages the package check made (WORK_DIR) and
# fails on any error tag; warnings and the rest are shown.
# Usage: cmake -DLINTIAN=<lintian> -DWORK_DIR=... -P lintian_packages.cmake
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected the three packages in ${WORK_DIR}, found: ${debs}")
endif()
execute_process(
  COMMAND ${LINTIAN} --fail-on error --display-info --tag-display-limit 0 ${debs}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc)
  message(FATAL_ERROR "lintian found errors (${rc})")
endif()
