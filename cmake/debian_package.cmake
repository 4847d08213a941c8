# The Debian packages of the installed files (`cpack -G DEB` in the release
# build), one per install component, as Debian splits a library:
#   libtreeout0     the shared library (component library), with the
#                   ldconfig trigger and a shlibs entry;
#   libtreeout-dev  its headers and namelink, the host's and the loader's
#                   archives and headers, the CMake and pkg-config files
#                   (component development);
#   treeout         the command, its manual page and the PMML schema
#                   (component command).
# Each has /usr/share/doc/<package>/copyright (DEP-5) and
# changelog.Debian.gz. The files are stripped, and the libraries sit in the
# multiarch folder when the build has TREEOUT_DEBIAN_LAYOUT (the presets
# do). dpkg-shlibdeps declares what each package's binaries link.
set(TREEOUT_DEBIAN_RELEASE 1)
set(TREEOUT_DEBIAN_VERSION ${PROJECT_VERSION}-${TREEOUT_DEBIAN_RELEASE})
set(debian_dir ${PROJECT_SOURCE_DIR}/cmake/debian)
set(debian_build_dir ${PROJECT_BINARY_DIR}/debian)

set(CPACK_PACKAGE_NAME treeout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "treeout maintainers <maintainers@treeout.org>")
set(CPACK_PACKAGE_VENDOR "The treeout authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development command)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TREEOUT_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The command links the library of this build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})

set(summary "decision trees as Tree XML, PMML and StatXML documents")
set(about
  "treeout writes a trained decision tree (CHAID, QUEST or C&RT;
classification or regression) as text documents: its own Tree XML, a PMML
4.3 document and a StatXML summary.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libtreeout0)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "${summary} (library)
${about}

This package holds the shared C++20 library.")
# The shlibs entry of the one package with a shared library. Releases of
# one minor version keep the library's interface.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${debian_dir}/triggers)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtreeout-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "libtreeout0 (= ${TREEOUT_DEBIAN_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "cmake, pkg-config")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "${summary} (development files)
${about}

This package holds the headers, the in-memory host's and the model-file
loader's archives, and the CMake and pkg-config files to build against
the library.")

set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME treeout)
set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION science)
set(CPACK_DEBIAN_COMMAND_PACKAGE_DEPENDS
  "libtreeout0 (= ${TREEOUT_DEBIAN_VERSION})")
set(CPACK_DEBIAN_COMMAND_PACKAGE_SUGGESTS "graphviz")
set(CPACK_COMPONENT_COMMAND_DESCRIPTION "${summary} (command)
${about}

This package holds the treeout command, which reads a model file (JSON)
and writes its documents, with its manual page and the PMML 4.3 schema.")

# The files every package gets, added to the staged files by CPack.
set(TREEOUT_DEBIAN_COPYRIGHT ${debian_dir}/copyright)
set(TREEOUT_DEBIAN_CHANGELOG ${debian_build_dir}/changelog.Debian.gz)
set(TREEOUT_DEBIAN_PACKAGES
  library=libtreeout0 development=libtreeout-dev command=treeout)
configure_file(${debian_dir}/changelog.in ${debian_build_dir}/changelog @ONLY)
# gzip -9n, as Debian compresses it: no name and no time stamp inside.
execute_process(COMMAND gzip -9nc ${debian_build_dir}/changelog
  OUTPUT_FILE ${TREEOUT_DEBIAN_CHANGELOG} RESULT_VARIABLE gzip_failed)
if(gzip_failed)
  message(FATAL_ERROR "gzip of ${debian_build_dir}/changelog failed")
endif()
configure_file(${debian_dir}/stage_files.cmake.in
  ${debian_build_dir}/stage_files.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${debian_build_dir}/stage_files.cmake)
include(CPack)
