# Installs the build tree into a scratch prefix, checks what the prefix
# holds, then configures, builds and runs the embedding example against the
# installed package and compares its document with the expected one.
# Usage: cmake -DBUILD_DIR=... -DWORK_DIR=... -DEXAMPLE=... -DEXPECTED=...
#              -DGENERATOR=... -DCXX=... -DCXX_FLAGS=... -DLINKER_FLAGS=...
#              -P check_install.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "install failed: ${rc}")
endif()

# The public headers and the host's are installed, the internal ones not.
set(include ${prefix}/include/treeout)
foreach(header
    common/export.h common/kn_version.h tree/tree_model.h
    tree/node_iterator.h metadata/model_metadata.h
    treeout/xml_output_adapter.h treeout/pmml_output_adapter.h
    host/mem_tree.h host/model_loader.h host/model_warnings.h
    host/settings_factory.h)
  if(NOT EXISTS ${include}/${header})
    message(FATAL_ERROR "not installed: include/treeout/${header}")
  endif()
endforeach()
foreach(internal xmlu treeout/xml treeout/shared treeout/pmml
    treeout/statxml treeout/pmml_output_adapter_imp.h host/cart_importance.h)
  if(EXISTS ${include}/${internal})
    message(FATAL_ERROR "internal, but installed: include/treeout/${internal}")
  endif()
endforeach()
# Every installed header compiles with the installed ones alone.
file(GLOB_RECURSE installed RELATIVE ${include} ${include}/*.h)
set(all_headers ${WORK_DIR}/all_headers.cpp)
file(WRITE ${all_headers} "")
foreach(header IN LISTS installed)
  file(APPEND ${all_headers} "#include \"${header}\"\n")
endforeach()
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
execute_process(COMMAND ${CXX} -std=c++20 ${flags} -fsyntax-only -I${include}
    ${all_headers}
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the installed headers do not compile on their own")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${EXAMPLE} -B ${WORK_DIR}/embed
    -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "configuring the example failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/embed RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "building the example failed: ${rc}")
endif()
set(document ${WORK_DIR}/embed.xml)
execute_process(COMMAND ${WORK_DIR}/embed/embed OUTPUT_FILE ${document}
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the example failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${document} ${EXPECTED}
  RESULT_VARIABLE rc)
if(rc)
  file(READ ${document} text)
  message(FATAL_ERROR
    "the example's document ${document} differs from ${EXPECTED}:\n${text}")
endif()
