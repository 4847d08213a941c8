// The marks of what the shared library exports. The library is built with
// hidden symbols; the classes and functions a host uses carry TREEOUT_EXPORT,
// everything else stays inside the library. TREEOUT_HIDDEN keeps a member of
// an exported class inside: the private builders of the adapters, which a
// host cannot call and whose parameter types it cannot include.
#ifndef TREEOUT_COMMON_EXPORT_H_
#define TREEOUT_COMMON_EXPORT_H_

#define TREEOUT_EXPORT __attribute__((visibility("default")))
#define TREEOUT_HIDDEN __attribute__((visibility("hidden")))

#endif  // TREEOUT_COMMON_EXPORT_H_
