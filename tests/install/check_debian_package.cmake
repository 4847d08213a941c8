# Makes the Debian packages of the build tree (cpack -G DEB): libtreeout0,
# libtreeout-dev and treeout. Checks what each declares and holds, unpacks
# them with dpkg-deb -x into one folder and uses them from there: the
# command on an example, and the embedding example built with nothing but
# pkg-config's flags. The packages stay in WORK_DIR for the lintian test.
# Usage: cmake -DBUILD_DIR=... -DCOMMAND=<the build tree's treeout> -DWORK_DIR=...
#              -DSOURCE_DIR=... -DLIBDIR=<CMAKE_INSTALL_LIBDIR> -DCXX=...
#              -DCXX_FLAGS=... -DLINKER_FLAGS=... -P check_debian_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
set(EXAMPLE ${SOURCE_DIR}/examples/embed)
set(EXPECTED ${EXAMPLE}/expected.xml)
set(packages libtreeout0 libtreeout-dev treeout)

file(REMOVE_RECURSE ${WORK_DIR})
treeout_run("cpack -G DEB"
  COMMAND cpack -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${BUILD_DIR})
set(root ${WORK_DIR}/root)
foreach(package IN LISTS packages)
  file(GLOB deb ${WORK_DIR}/${package}_*.deb)
  list(LENGTH deb count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one ${package}_*.deb in ${WORK_DIR}, found: ${deb}")
  endif()
  set(deb_${package} ${deb})
  foreach(field Depends)
    execute_process(COMMAND dpkg-deb --field ${deb} ${field}
      OUTPUT_VARIABLE ${field}_${package} OUTPUT_STRIP_TRAILING_WHITESPACE)
  endforeach()
  file(MAKE_DIRECTORY ${WORK_DIR}/control)
  treeout_run("dpkg-deb -e ${package}"
    COMMAND dpkg-deb -e ${deb} ${WORK_DIR}/control/${package})
  treeout_run("dpkg-deb -x ${package}" COMMAND dpkg-deb -x ${deb} ${root})
  foreach(file copyright changelog.Debian.gz)
    if(NOT EXISTS ${root}/usr/share/doc/${package}/${file})
      message(FATAL_ERROR "${package} has no /usr/share/doc/${package}/${file}")
    endif()
  endforeach()
endforeach()

# What the packages declare: the library's shlibs entry and ldconfig
# trigger, what the library and the command link, and that the other
# packages need this very library.
foreach(dependency libc6 libstdc\\+\\+6)
  if(NOT Depends_libtreeout0 MATCHES "(^|, )${dependency} \\(>= ")
    message(FATAL_ERROR "libtreeout0's Depends lacks ${dependency}: \"${Depends_libtreeout0}\"")
  endif()
endforeach()
foreach(package libtreeout-dev treeout)
  if(NOT Depends_${package} MATCHES "(^|, )libtreeout0 \\(= [0-9.]+-[0-9]+\\)")
    message(FATAL_ERROR "${package}'s Depends lacks libtreeout0: \"${Depends_${package}}\"")
  endif()
endforeach()
if(NOT Depends_treeout MATCHES "libpugixml")
  message(FATAL_ERROR "treeout's Depends lacks pugixml: \"${Depends_treeout}\"")
endif()
file(READ ${WORK_DIR}/control/libtreeout0/shlibs shlibs)
if(NOT shlibs MATCHES "^libtreeout [0-9.]+ libtreeout0 \\(>= ")
  message(FATAL_ERROR "no shlibs entry for libtreeout: \"${shlibs}\"")
endif()
file(READ ${WORK_DIR}/control/libtreeout0/triggers triggers)
if(NOT triggers STREQUAL "activate-noawait ldconfig\n")
  message(FATAL_ERROR "libtreeout0's triggers: \"${triggers}\"")
endif()

# What each package holds, and nothing of another's.
# "*" stands for a version: digits and dots.
set(files_libtreeout0 usr/${LIBDIR}/libtreeout.so.*)
set(files_libtreeout-dev
  usr/${LIBDIR}/libtreeout.so usr/${LIBDIR}/libtreeout_host.a
  usr/${LIBDIR}/libtreeout_loader.a usr/include/treeout/loader/model_loader.h
  usr/include/treeout/pmml_output_adapter.h
  usr/include/treeout/tree/split_rule.h usr/include/treeout/host/mem_tree.h
  usr/${LIBDIR}/cmake/treeout/treeoutConfig.cmake
  usr/${LIBDIR}/cmake/treeout/treeoutHostTargets.cmake
  usr/${LIBDIR}/pkgconfig/treeout.pc usr/${LIBDIR}/pkgconfig/treeout-host.pc)
set(files_treeout usr/bin/treeout usr/share/man/man1/treeout.1.gz
  usr/share/treeout/pmml-4-3.xsd)
foreach(package IN LISTS packages)
  execute_process(COMMAND dpkg-deb --contents ${deb_${package}}
    OUTPUT_VARIABLE contents)
  foreach(file IN LISTS files_${package})
    string(REPLACE "." "\\." pattern "${file}")
    string(REPLACE "*" "[0-9.]+" pattern "${pattern}")
    if(NOT contents MATCHES " \\./${pattern}( ->[^\n]*)?\n")
      message(FATAL_ERROR "not in ${package}: ${file}\n${contents}")
    endif()
  endforeach()
endforeach()

# Stripped binaries, and a command without RUNPATH: /usr/bin/treeout finds
# the library in the system's folder.
file(GLOB library ${root}/usr/${LIBDIR}/libtreeout.so.*.*.*)
foreach(binary ${root}/usr/bin/treeout ${library})
  execute_process(COMMAND readelf -S -d ${binary} OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.symtab|\\.debug_")
    message(FATAL_ERROR "${binary} is not stripped")
  endif()
endforeach()
execute_process(COMMAND readelf -d ${root}/usr/bin/treeout OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "RUNPATH|RPATH")
  message(FATAL_ERROR "usr/bin/treeout has a RUNPATH:\n${dynamic}")
endif()

# The unpacked command, with the unpacked library, writes what the build
# tree's command writes.
set(model ${SOURCE_DIR}/examples/cart_housing.json)
treeout_run("the unpacked command"
  COMMAND ${root}/usr/bin/treeout --xml ${WORK_DIR}/unpacked.xml ${model}
  ENVIRONMENT LD_LIBRARY_PATH=${root}/usr/${LIBDIR})
treeout_run("the build tree's command"
  COMMAND ${COMMAND} --xml ${WORK_DIR}/built.xml ${model})
treeout_expect_same(${WORK_DIR}/unpacked.xml ${WORK_DIR}/built.xml)

treeout_pkg_config_build(${WORK_DIR} ${root}/usr/${LIBDIR}/pkgconfig)
