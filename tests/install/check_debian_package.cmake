# Makes the Debian package of the build tree (cpack -G DEB), checks what it
# declares and holds, unpacks it with dpkg-deb -x into a folder and uses it
# from there: the command on an example, and the embedding example built
# with nothing but pkg-config's flags.
# Usage: cmake -DBUILD_DIR=... -DCOMMAND=<the build tree's treeout> -DWORK_DIR=...
#              -DSOURCE_DIR=... -DCXX=... -DCXX_FLAGS=... -DLINKER_FLAGS=...
#              -P check_debian_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
set(EXAMPLE ${SOURCE_DIR}/examples/embed)
set(EXPECTED ${EXAMPLE}/expected.xml)

file(REMOVE_RECURSE ${WORK_DIR})
treeout_run("cpack -G DEB"
  COMMAND cpack -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${BUILD_DIR})
file(GLOB deb ${WORK_DIR}/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found: ${deb}")
endif()

# What the package declares: its name and what the library and the command
# link; the library's shlibs entry.
foreach(field Package Depends)
  execute_process(COMMAND dpkg-deb --field ${deb} ${field}
    OUTPUT_VARIABLE ${field} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
if(NOT Package STREQUAL "treeout")
  message(FATAL_ERROR "package name \"${Package}\", not treeout")
endif()
foreach(dependency libc6 libstdc\\+\\+6)
  if(NOT Depends MATCHES "(^|, )${dependency} \\(>= ")
    message(FATAL_ERROR "Depends lacks ${dependency}: \"${Depends}\"")
  endif()
endforeach()
treeout_run("dpkg-deb -e" COMMAND dpkg-deb -e ${deb} ${WORK_DIR}/control)
file(READ ${WORK_DIR}/control/shlibs shlibs)
if(NOT shlibs MATCHES "^libtreeout [0-9.]+ treeout \\(>= ")
  message(FATAL_ERROR "no shlibs entry for libtreeout: \"${shlibs}\"")
endif()

set(root ${WORK_DIR}/root)
treeout_run("dpkg-deb -x" COMMAND dpkg-deb -x ${deb} ${root})
foreach(file
    usr/bin/treeout usr/lib/libtreeout.so usr/lib/libtreeout_host.a
    usr/lib/libtreeout_loader.a usr/include/treeout/loader/model_loader.h
    usr/include/treeout/pmml_output_adapter.h
    usr/include/treeout/tree/split_rule.h usr/include/treeout/host/mem_tree.h
    usr/lib/cmake/treeout/treeoutConfig.cmake
    usr/lib/cmake/treeout/treeoutHostTargets.cmake
    usr/lib/pkgconfig/treeout.pc usr/lib/pkgconfig/treeout-host.pc)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "not in the package: ${file}")
  endif()
endforeach()

# The unpacked command, which finds the unpacked library, writes what the
# build tree's command writes.
set(model ${SOURCE_DIR}/examples/cart_housing.json)
treeout_run("the unpacked command"
  COMMAND ${root}/usr/bin/treeout --xml ${WORK_DIR}/unpacked.xml ${model})
treeout_run("the build tree's command"
  COMMAND ${COMMAND} --xml ${WORK_DIR}/built.xml ${model})
treeout_expect_same(${WORK_DIR}/unpacked.xml ${WORK_DIR}/built.xml)

treeout_pkg_config_build(${WORK_DIR} ${root}/usr/lib/pkgconfig)
