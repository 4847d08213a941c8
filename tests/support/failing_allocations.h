// Memory running out on demand: linked into a test binary, this replaces
// the global operator new, so that from a chosen allocation on every one
// fails with std::bad_alloc (a failure that sticks, as when the address
// space is full, so that whatever allocates while the first failure
// unwinds fails too).
#ifndef TREEOUT_TESTS_SUPPORT_FAILING_ALLOCATIONS_H_
#define TREEOUT_TESTS_SUPPORT_FAILING_ALLOCATIONS_H_

namespace treeout_test {

// Lets `n` more allocations succeed and fails every one after them, until
// Disarm.
void FailFrom(long n);

// Lets every allocation succeed again.
void Disarm();

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_FAILING_ALLOCATIONS_H_
