# The public headers as a host sees them.
#
# In the repository each public header sits beside its sources
# (tree/split_rule.h, treeout/xml_output_adapter.h). A host sees them as one
# tree under a treeout/ prefix, so that their names cannot collide with its
# own: <treeout/tree/split_rule.h>, <treeout/xml_output_adapter.h>; the
# adapters' folder is the top of that tree. The headers name each other by
# these paths ("treeout/common/export.h"), so an include resolves the same
# way in the build folder and in an installed prefix.
#
# treeout_stage_public_headers(<target>) copies the headers of the target's
# HEADERS file set into that tree in the build folder
# (<build>/include/treeout/...), makes the copies the file set, so that
# `cmake --install` puts them under <prefix>/include/treeout, and hands
# projects that link the target <build>/include in place of the repository's
# root. The target's own sources keep the repository's root. Which headers
# are public stays where it was declared: in the file sets of the folders'
# CMakeLists.txt.
#
# The copies are remade when a header changes (CMake re-runs), and a copy
# whose header left the set is removed.
function(treeout_stage_public_headers target)
  set(root ${PROJECT_BINARY_DIR}/include)
  get_target_property(headers ${target} HEADER_SET)
  get_target_property(bases ${target} HEADER_DIRS)
  set(staged)
  foreach(header IN LISTS headers)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${bases}
      OUTPUT_VARIABLE path)
    string(REGEX REPLACE "^treeout/" "" path ${path})
    configure_file(${header} ${root}/treeout/${path} COPYONLY)
    list(APPEND staged ${root}/treeout/${path})
  endforeach()
  # Copies left over from headers that are no longer public; those of other
  # targets are listed in the property.
  set_property(GLOBAL APPEND PROPERTY TREEOUT_STAGED_HEADERS ${staged})
  set_property(TARGET ${target} PROPERTY HEADER_DIRS ${root})
  set_property(TARGET ${target} PROPERTY HEADER_SET ${staged})

  # The file set gave projects that link the target the repository's root;
  # they get the staged tree instead.
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  list(REMOVE_ITEM dirs "$<BUILD_INTERFACE:${bases}>")
  list(APPEND dirs "$<BUILD_INTERFACE:${root}>")
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${dirs})
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# Removes the staged copies that no target's header set holds any more.
# Call it after the last treeout_stage_public_headers.
function(treeout_remove_stale_headers)
  get_property(staged GLOBAL PROPERTY TREEOUT_STAGED_HEADERS)
  file(GLOB_RECURSE present ${PROJECT_BINARY_DIR}/include/treeout/*)
  foreach(file IN LISTS present)
    if(NOT file IN_LIST staged)
      file(REMOVE ${file})
    endif()
  endforeach()
endfunction()
