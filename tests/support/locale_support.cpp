/*
 * Switches the C locale of the whole process and puts the former one back when the guard is
 * destroyed.
 */
#include "support/locale_support.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace treeout_test {

ScopedCLocale::ScopedCLocale(const char* name) {
  const char* current = std::setlocale(LC_ALL, nullptr);
  // Copied because the next setlocale call may overwrite the returned string.
  previous_ = current != nullptr ? strdup(current) : nullptr;
  ok_ = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedCLocale::~ScopedCLocale() {
  if (previous_ != nullptr) {
    std::setlocale(LC_ALL, previous_);
    std::free(previous_);
  }
}

bool EnterLocale(const char* name, std::optional<ScopedCLocale>& guard) {
  if (name == nullptr) return true;
  guard.emplace(name);
  return guard->ok();
}

}  // namespace treeout_test
