// Helpers for tests that switch locales.
#ifndef TREEOUT_TESTS_SUPPORT_LOCALE_SUPPORT_H_
#define TREEOUT_TESTS_SUPPORT_LOCALE_SUPPORT_H_

#include <optional>

namespace treeout_test {

// Names of the locales that the test set-up generates (see
// tests/generate_locales.cmake).
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";
inline constexpr const char* kLatin1Locale = "de_DE.ISO-8859-1";
// A multi-byte code set other than UTF-8, where byte sequences can be invalid.
inline constexpr const char* kEucJpLocale = "ja_JP.EUC-JP";

// Sets the C locale category LC_ALL to `name` for the scope of the guard and
// restores the previous locale at its end. ok() tells whether the locale
// could be set.
class ScopedCLocale {
 public:
  explicit ScopedCLocale(const char* name);
  ~ScopedCLocale();
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  bool ok() const { return ok_; }

 private:
  char* previous_;
  bool ok_;
};

// Switches to the locale `name` for the life of `guard`; a null name is the
// "C" locale the process starts in and switches nothing. False when the
// locale cannot be set.
bool EnterLocale(const char* name, std::optional<ScopedCLocale>& guard);

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_LOCALE_SUPPORT_H_
