// A metadata value: a text, a double, a long integer or nothing, with the
// conversions and the equality that the writers rely on.
#ifndef TREEOUT_METADATA_VARIANT_H_
#define TREEOUT_METADATA_VARIANT_H_

#include <string>

#include "treeout/common/export.h"

namespace mdt_800 {

// A small copyable value. Every conversion is computed once at construction,
// so the const operations are cheap and safe to call from several threads.
class TREEOUT_EXPORT Variant {
 public:
  enum VarType : int {
    kText = 0,
    kDouble = 1,
    kLong = 2,
    kEmpty = 3,
  };

  // An empty value (type 3).
  Variant() = default;
  // A double (type 1).
  explicit Variant(double value);
  // A long integer (type 2).
  explicit Variant(long value);
  // A text (type 0); its bytes are kept as they are.
  explicit Variant(std::string text);
  // A text (type 0); null is taken as "". Copies `text`.
  explicit Variant(const char* text);

  VarType GetType() const { return type_; }
  bool IsEmpty() const { return type_ == kEmpty; }

  // The value as text: a text is itself, a double its "%.15g" form in the
  // "C" locale, a long its decimal digits, an empty value "". The pointer is
  // owned by this object and valid while it lives and is not assigned to.
  const char* ToCString() const { return text_.c_str(); }
  // The same text as ToCString(), as a string.
  const std::string& ToString() const { return text_; }
  // The value as a double: a text that is one whole number as C's strtod
  // reads it in the "C" locale (leading white space allowed, nothing after
  // it) gives that number, any other text 0; an empty value gives 0.
  double ToDouble() const { return number_; }
  // The value as a long: a double (or a text, through its double) truncated
  // toward zero, clamped to the range of long; NaN gives 0.
  long ToLong() const { return integer_; }

  explicit operator const char*() const { return ToCString(); }
  explicit operator std::string() const { return ToString(); }
  explicit operator double() const { return ToDouble(); }
  explicit operator long() const { return ToLong(); }

  // True when both are numeric (double or long) with exactly the same value,
  // or both are texts with the same bytes. An empty value equals nothing,
  // not even another empty value.
  bool operator==(const Variant& other) const;

 private:
  VarType type_ = kEmpty;
  double number_ = 0.0;  // ToDouble()
  long integer_ = 0;     // ToLong()
  std::string text_;     // ToString()
};

}  // namespace mdt_800

#endif  // TREEOUT_METADATA_VARIANT_H_
