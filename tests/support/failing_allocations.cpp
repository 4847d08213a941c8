// The replaced global operator new and delete of FailFrom.
#include "tests/support/failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace treeout_test {
namespace {

// Allocations left before they fail; negative: none fails.
std::atomic<long> allocationsLeft{-1};

}  // namespace

// Null when this allocation is to fail.
void* Allocate(std::size_t size);

void* Allocate(std::size_t size) {
  long left = allocationsLeft.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (left == 0) return nullptr;
    if (allocationsLeft.compare_exchange_weak(left, left - 1)) break;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void FailFrom(long n) { allocationsLeft.store(n); }

void Disarm() { allocationsLeft.store(-1); }

}  // namespace treeout_test

void* operator new(std::size_t size) {
  if (void* p = treeout_test::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = treeout_test::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return treeout_test::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return treeout_test::Allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
