# Helpers of the install, package and subproject checks (cmake -P scripts).

# treeout_run(<what> COMMAND ... [WORKING_DIRECTORY dir] [OUTPUT_FILE f]
#             [ENVIRONMENT NAME=VALUE...]): runs the command and stops the
# check, with the command's output, when it fails.
function(treeout_run what)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;OUTPUT_FILE"
    "COMMAND;ENVIRONMENT" ${ARGN})
  set(command ${ARG_COMMAND})
  if(ARG_ENVIRONMENT)
    set(command ${CMAKE_COMMAND} -E env ${ARG_ENVIRONMENT} ${command})
  endif()
  set(options)
  if(ARG_WORKING_DIRECTORY)
    list(APPEND options WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  endif()
  if(ARG_OUTPUT_FILE)
    list(APPEND options OUTPUT_FILE ${ARG_OUTPUT_FILE})
  else()
    list(APPEND options OUTPUT_VARIABLE out)
  endif()
  execute_process(COMMAND ${command} ${options} ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN command " " line)
    message(FATAL_ERROR "${what} failed (${rc}):\n${line}\n${out}${err}")
  endif()
endfunction()

# treeout_expect_same(<file> <expected>): stops the check when the files
# differ.
function(treeout_expect_same file expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${file} ${expected}
    RESULT_VARIABLE rc)
  if(rc)
    file(READ ${file} text)
    message(FATAL_ERROR "${file} differs from ${expected}:\n${text}")
  endif()
endfunction()

# treeout_pkg_config_build(<work> <pkgconfig folder>): builds the embedding
# example and the header-name check (consumer/header_names.cpp) with
# nothing but the flags pkg-config gives for treeout-host, runs the example
# (finding the library through LD_LIBRARY_PATH, as pkg-config's flags set
# no RUNPATH) and compares its document with the expected one. Uses CXX, CXX_FLAGS,
# LINKER_FLAGS, EXAMPLE and EXPECTED of the calling script.
function(treeout_pkg_config_build work pc_dir)
  set(env PKG_CONFIG_PATH=${pc_dir})
  foreach(what cflags libs variable=libdir)
    string(REGEX REPLACE ".*=" "" name ${what})
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env ${env} pkg-config --${what} treeout-host
      OUTPUT_VARIABLE ${name} OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(rc)
      message(FATAL_ERROR "pkg-config --${what} treeout-host failed: ${err}")
    endif()
    separate_arguments(${name} UNIX_COMMAND "${${name}}")
  endforeach()
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
  separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  treeout_run("compiling the header-name check with pkg-config's flags"
    COMMAND ${CXX} -std=c++20 ${cxx_flags} ${cflags} -fsyntax-only
      ${here}/consumer/header_names.cpp)
  treeout_run("building examples/embed with pkg-config's flags"
    COMMAND ${CXX} -std=c++20 ${cxx_flags} ${cflags} ${EXAMPLE}/main.cpp
      -o ${work}/embed_pc ${linker_flags} ${libs})
  treeout_run("the pkg-config build of examples/embed"
    COMMAND ${work}/embed_pc OUTPUT_FILE ${work}/embed_pc.xml
    ENVIRONMENT LD_LIBRARY_PATH=${libdir})
  treeout_expect_same(${work}/embed_pc.xml ${EXPECTED})
endfunction()
