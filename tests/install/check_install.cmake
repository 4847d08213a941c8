# Installs the build tree into a fresh prefix and checks it as a host would
# use it: what the prefix holds, the installed command on an example, the
# embedding example built with the CMake package (examples/embed itself and
# the consumer project, which also compiles every installed header on its
# own) and with pkg-config.
# Usage: cmake -DBUILD_DIR=... -DCOMMAND=<the build tree's treeout> -DWORK_DIR=...
#              -DSOURCE_DIR=... -DGENERATOR=... -DLIBDIR=<CMAKE_INSTALL_LIBDIR>
#              -DCXX=... -DCXX_FLAGS=... -DLINKER_FLAGS=... -P check_install.cmake
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
set(EXAMPLE ${SOURCE_DIR}/examples/embed)
set(EXPECTED ${EXAMPLE}/expected.xml)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
treeout_run("installing"
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(file
    bin/treeout ${LIBDIR}/libtreeout.so ${LIBDIR}/libtreeout_host.a
    ${LIBDIR}/libtreeout_loader.a ${LIBDIR}/cmake/treeout/treeoutConfig.cmake
    ${LIBDIR}/pkgconfig/treeout.pc ${LIBDIR}/pkgconfig/treeout-host.pc
    share/man/man1/treeout.1.gz share/treeout/pmml-4-3.xsd
    include/treeout/xml_output_adapter.h include/treeout/common/export.h
    include/treeout/pmml_output_adapter.h include/treeout/tree/split_rule.h
    include/treeout/tree/node_iterator.h
    include/treeout/metadata/model_metadata.h include/treeout/host/mem_tree.h
    include/treeout/loader/model_loader.h)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(internal
    include/tree include/common include/host include/loader include/treeout/treeout
    include/treeout/xmlu include/treeout/xml include/treeout/shared
    include/treeout/pmml include/treeout/statxml
    include/treeout/pmml_output_adapter_imp.h
    include/treeout/host/cart_importance.h include/treeout/loader/json_reader.h)
  if(EXISTS ${prefix}/${internal})
    message(FATAL_ERROR "installed, but not public: ${internal}")
  endif()
endforeach()

# The command finds the library beside it, and writes what the build
# tree's command writes.
execute_process(COMMAND readelf -d ${prefix}/bin/treeout OUTPUT_VARIABLE dynamic)
string(REPLACE "." "\\." libdir_pattern "${LIBDIR}")
if(NOT dynamic MATCHES "\\(RUNPATH\\)[^\n]*\\[\\$ORIGIN/\\.\\./${libdir_pattern}\\]")
  message(FATAL_ERROR "bin/treeout: no RUNPATH $ORIGIN/../${LIBDIR}:\n${dynamic}")
endif()
set(model ${SOURCE_DIR}/examples/chaid_credit.json)
treeout_run("the installed command"
  COMMAND ${prefix}/bin/treeout --pmml ${WORK_DIR}/installed.pmml ${model})
treeout_run("the build tree's command"
  COMMAND ${COMMAND} --pmml ${WORK_DIR}/built.pmml ${model})
treeout_expect_same(${WORK_DIR}/installed.pmml ${WORK_DIR}/built.pmml)

# examples/embed as its README builds it.
set(configure_flags -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
treeout_run("configuring examples/embed"
  COMMAND ${CMAKE_COMMAND} -S ${EXAMPLE} -B ${WORK_DIR}/embed ${configure_flags})
treeout_run("building examples/embed"
  COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/embed)
treeout_run("examples/embed"
  COMMAND ${WORK_DIR}/embed/embed OUTPUT_FILE ${WORK_DIR}/embed.xml)
treeout_expect_same(${WORK_DIR}/embed.xml ${EXPECTED})

# The consumer project: the header names and every header on its own.
treeout_run("configuring the consumer project"
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/consumer
    -B ${WORK_DIR}/consumer ${configure_flags} -DCONSUMER_FROM=package
    -DCONSUMER_EMBED=${EXAMPLE}/main.cpp)
treeout_run("building the consumer project"
  COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer
    --target header_names headers_alone)

treeout_pkg_config_build(${WORK_DIR} ${prefix}/${LIBDIR}/pkgconfig)
