# pkg-config files: treeout.pc for the library and, with the host,
# treeout-host.pc. Their paths are relative to the file's own folder
# (${pcfiledir}), so a prefix that is moved or unpacked elsewhere (a package
# unpacked with dpkg-deb -x) still gives the right flags; an absolute
# install folder is written as it is.
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX
  BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}/${pkgconfig_dir}
  OUTPUT_VARIABLE prefix_from_pc)
set(TREEOUT_PC_PREFIX "\${pcfiledir}/${prefix_from_pc}")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(TREEOUT_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(TREEOUT_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()

set(pc_files treeout)
if(TARGET treeout_host)
  list(APPEND pc_files treeout-host)
endif()
foreach(pc IN LISTS pc_files)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in
    ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/treeout.pc DESTINATION ${pkgconfig_dir}
  COMPONENT development)
if(TARGET treeout_host)
  install(FILES ${PROJECT_BINARY_DIR}/treeout-host.pc
    DESTINATION ${pkgconfig_dir} COMPONENT development)
endif()
