// The mark of what the shared library exports. The library is built with
// hidden symbols; the classes and functions a host uses carry TREEOUT_EXPORT,
// everything else stays inside the library.
#ifndef TREEOUT_COMMON_EXPORT_H_
#define TREEOUT_COMMON_EXPORT_H_

#define TREEOUT_EXPORT __attribute__((visibility("default")))

#endif  // TREEOUT_COMMON_EXPORT_H_
