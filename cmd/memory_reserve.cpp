// The memory reserve of the command: see memory_reserve.h.
#include "cmd/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace cmd {

namespace {

// Room for a few exception objects and the report of the failure, and
// below malloc's threshold for a mapping of its own, so that what is given
// back stays in the heap for the next small allocations.
constexpr std::size_t kReserveBytes = 64 * 1024;

void* reserve = nullptr;  // owned; null once given back

// Called by operator new when an allocation fails: gives the reserve back
// and fails the allocation. Not a retry, which could spend the reserve on
// the allocation that failed and leave nothing for the exception.
void GiveBackReserve() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

}  // namespace

bool ReserveMemoryForExhaustion() {
  reserve = std::malloc(kReserveBytes);
  if (reserve == nullptr) return false;
  // Touched, so that the pages are the process's before memory runs short.
  static_cast<volatile char*>(reserve)[0] = 0;
  std::set_new_handler(&GiveBackReserve);
  return true;
}

}  // namespace cmd
