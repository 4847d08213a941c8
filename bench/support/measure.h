// Measuring aids shared by the benchmarks: a stream buffer that only counts
// bytes, the count of operator new calls of each thread, and one
// untimed pass that measures the growth of the resident set and the
// allocations of a piece of work.
#ifndef TREEOUT_BENCH_SUPPORT_MEASURE_H_
#define TREEOUT_BENCH_SUPPORT_MEASURE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ios>
#include <streambuf>

namespace treeout_bench {

// A stream buffer that keeps nothing and counts what it is given.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count() const { return count_; }

 protected:
  std::streamsize xsputn(const char*, std::streamsize size) override {
    count_ += static_cast<std::size_t>(size);
    return size;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++count_;
    return traits_type::not_eof(c);
  }

 private:
  std::size_t count_ = 0;
};

// The operator new calls of the calling thread so far, the library's
// included. A program that links this file has operator new replaced by a
// counting one (memory a library takes from malloc directly is not counted).
std::uint64_t AllocationCount();

// Of those, the calls made while a HostScope or an IgnoredScope was open on
// the thread.
std::uint64_t HostAllocationCount();
std::uint64_t IgnoredAllocationCount();

// While one lives, the thread's allocations are the host's: made to answer
// a call of the library (counting_host.h opens one around every answer).
class HostScope {
 public:
  HostScope();
  ~HostScope();
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;
};

// While one lives, the thread's allocations are the measuring's own and
// neither the host's nor the library's (the wrappers of counting_host.h).
class IgnoredScope {
 public:
  IgnoredScope();
  ~IgnoredScope();
  IgnoredScope(const IgnoredScope&) = delete;
  IgnoredScope& operator=(const IgnoredScope&) = delete;
};

// The value of `key` ("VmRSS", "VmHWM") in /proc/self/status in kB, or -1.
long StatusKb(const char* key);

// What one untimed pass costs beyond time.
struct PassCost {
  double peakGrowth = -1;  // bytes; -1 when the mark cannot be reset
  double allocations = 0;  // operator new calls
};

// Runs `run` once and measures the growth of the resident set's high-water
// mark and the allocations it makes. The heap is trimmed first, so that
// pages freed by earlier work must be faulted in again, and the mark is
// reset by writing "5" to /proc/self/clear_refs.
PassCost MeasurePass(const std::function<void()>& run);

}  // namespace treeout_bench

#endif  // TREEOUT_BENCH_SUPPORT_MEASURE_H_
