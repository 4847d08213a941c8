# Configures the consumer project with treeout added as a subproject, with
# the defaults (FROM=subdirectory: add_subdirectory of the source tree;
# FROM=fetchcontent: FetchContent of an archive of the repository's files,
# or of the source folder when it is not a git checkout), and compiles the
# header-name check and the embedding example against the targets it got.
# The libraries are not built: linking the same targets inside one project
# is what the build itself does for the command and the suites.
# Usage: cmake -DFROM=... -DWORK_DIR=... -DSOURCE_DIR=... -DGENERATOR=...
#              -DCXX=... -P check_subproject.cmake
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
set(EXAMPLE ${SOURCE_DIR}/examples/embed)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(source ${SOURCE_DIR})
if(FROM STREQUAL "fetchcontent")
  # The files of the repository as the working tree has them (tracked, or
  # new and not ignored): what a fetched release or commit would hold.
  execute_process(
    COMMAND git -C ${SOURCE_DIR} ls-files --cached --others --exclude-standard
    OUTPUT_VARIABLE files RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0)
    string(REPLACE "\n" ";" files "${files}")
    set(listed)
    foreach(file IN LISTS files)
      if(EXISTS ${SOURCE_DIR}/${file} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${file})
        string(APPEND listed "${file}\n")
      endif()
    endforeach()
    file(WRITE ${WORK_DIR}/files.txt "${listed}")
    set(source ${WORK_DIR}/treeout-source.tar.gz)
    treeout_run("archiving the repository's files"
      COMMAND ${CMAKE_COMMAND} -E tar czf ${source} --files-from=${WORK_DIR}/files.txt
      WORKING_DIRECTORY ${SOURCE_DIR})
  endif()
endif()

treeout_run("configuring the consumer project with treeout from ${FROM}"
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/consumer
    -B ${WORK_DIR}/consumer -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    -DCONSUMER_FROM=${FROM} -DCONSUMER_SOURCE=${source}
    -DCONSUMER_EMBED=${EXAMPLE}/main.cpp)
treeout_run("compiling against treeout from ${FROM}"
  COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer
    --target header_names embed_objects)
