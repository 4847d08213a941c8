// Measuring aids shared by the benchmarks. Replaces the global operator new
// and delete of the program that links it, to count allocations.
#include "bench/support/measure.h"

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

// Per thread and plain: a locked increment on every new costs about as much
// as a tenth of an export's time, which would be charged to the export. The
// measured work runs on the thread that reads the count.
thread_local std::uint64_t tAllocations = 0;
thread_local std::uint64_t tHostAllocations = 0;
thread_local std::uint64_t tIgnoredAllocations = 0;
// What the open scopes make of an allocation: 0 the library's, 1 the
// host's, 2 ignored. The innermost scope decides.
thread_local int tBucket = 0;

void CountAllocation() {
  ++tAllocations;
  if (tBucket == 1) ++tHostAllocations;
  if (tBucket == 2) ++tIgnoredAllocations;
}

// Out of line, so that the compiler does not pair a free with the new
// expressions it sees inlined.
[[gnu::noinline]] void ReleaseAllocation(void* p) noexcept { std::free(p); }

}  // namespace

// Every plain form is replaced, the array and nothrow ones too: a tool that
// brings its own operator new (AddressSanitizer) must never see memory from
// one family released through the other.
void* operator new(std::size_t size) {
  CountAllocation();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  CountAllocation();
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept { ReleaseAllocation(p); }
void operator delete(void* p, std::size_t) noexcept { ReleaseAllocation(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept {
  ReleaseAllocation(p);
}
void operator delete[](void* p) noexcept { ReleaseAllocation(p); }
void operator delete[](void* p, std::size_t) noexcept { ReleaseAllocation(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  ReleaseAllocation(p);
}

namespace treeout_bench {

std::uint64_t AllocationCount() { return tAllocations; }
std::uint64_t HostAllocationCount() { return tHostAllocations; }
std::uint64_t IgnoredAllocationCount() { return tIgnoredAllocations; }

namespace {

// The bucket before the innermost scope, per nesting level: scopes nest
// only a few levels deep (a host answer that calls the host).
thread_local int tSaved[16];
thread_local int tDepth = 0;

void EnterBucket(int bucket) {
  if (tDepth < 16) tSaved[tDepth] = tBucket;
  ++tDepth;
  tBucket = bucket;
}

void LeaveBucket() {
  --tDepth;
  tBucket = tDepth < 16 ? tSaved[tDepth] : 0;
}

}  // namespace

HostScope::HostScope() { EnterBucket(1); }
HostScope::~HostScope() { LeaveBucket(); }
IgnoredScope::IgnoredScope() { EnterBucket(2); }
IgnoredScope::~IgnoredScope() { LeaveBucket(); }

long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0)
      return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

PassCost MeasurePass(const std::function<void()>& run) {
  PassCost cost;
  malloc_trim(0);
  const long before = StatusKb("VmRSS");
  bool reset = false;
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    reset = static_cast<bool>(clear);
  }
  const std::uint64_t allocationsBefore = AllocationCount();
  run();
  cost.allocations = static_cast<double>(AllocationCount() - allocationsBefore);
  const long peak = StatusKb("VmHWM");
  if (reset) cost.peakGrowth = static_cast<double>(peak - before) * 1024.0;
  return cost;
}

}  // namespace treeout_bench
