# A Debian package of the installed files (`cpack -G DEB` in the release
# build): the command, the library, the headers, the host's archive and the
# CMake and pkg-config files, in one package installed under /usr.
# dpkg-shlibdeps declares what the library and the command link (libc6,
# libstdc++6, ...); the package's own shared library gets a shlibs entry,
# and ldconfig runs on install and removal.
set(CPACK_PACKAGE_NAME treeout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "decision trees as Tree XML, PMML and StatXML documents")
set(CPACK_PACKAGE_DESCRIPTION
  "treeout writes a trained decision tree (CHAID, QUEST or C&RT;
classification or regression) as text documents: its own Tree XML, a PMML
4.3 document and a StatXML summary. The package holds the treeout command,
the C++20 library with its headers, the in-memory host's archive, and the
CMake and pkg-config files to build against them.")
set(CPACK_PACKAGE_CONTACT "treeout maintainers <maintainers@treeout.org>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The command links the library of this very package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Releases of one minor version keep the library's interface.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, pkg-config, graphviz")
include(CPack)
