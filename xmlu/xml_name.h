// The name of an element or an attribute, held without a copy when it is a
// string literal.
#ifndef TREEOUT_XMLU_XML_NAME_H_
#define TREEOUT_XMLU_XML_NAME_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace xmlu_800 {

// The character type of a constant array, as string literals are. The
// constructors that refer to a name without copying it take only such
// arrays; a modifiable char array goes to the copying constructors instead.
template <typename Char>
concept LiteralChar = std::is_same_v<Char, const char>;

// Most names are constants of the writers: a name made from a string literal
// only refers to it, so names of any length cost no allocation, and passing
// one on costs two words. Any other name is copied once and shared by the
// name's copies. A copyable value.
class XMLName {
 public:
  // Owns `name`.
  explicit XMLName(std::string name)
      : owned_(std::make_shared<const std::string>(std::move(name))) {
    text_ = *owned_;
  }
  // Refers to `literal` (a constant array) without copying it.
  // REQUIRES: `literal` has static storage duration (a string literal or a
  // constant array at namespace scope) and holds its text followed by one
  // NUL.
  template <LiteralChar Char, std::size_t N>
  explicit XMLName(Char (&literal)[N])
      : text_(literal, N - 1), isLiteral_(true) {}

  // Refers to `name` without copying it.
  // REQUIRES: `name` has static storage duration and never changes (a
  // constant string object of a vocabulary).
  static XMLName Constant(const std::string& name) { return Borrowed(name); }

  // Refers to `name`, a constant's text, without copying it, for an
  // element that lives only while `name` does (one that writes an end
  // tag, say).
  // REQUIRES: `name` outlives every element and attribute named with it,
  // and is the text of a literal or a constant (it is never repaired).
  static XMLName Borrowed(std::string_view name) { return XMLName(name); }

  // The name's text; valid while this name (or a copy of it) lives.
  std::string_view view() const { return text_; }
  // True when the text has static storage duration (a literal or a
  // constant), so that it may be referred to for good.
  bool constant() const { return isLiteral_; }

 private:
  explicit XMLName(std::string_view constant)
      : text_(constant), isLiteral_(true) {}

  std::string_view text_;  // static storage when isLiteral_, else owned_
  bool isLiteral_ = false;
  std::shared_ptr<const std::string> owned_;  // the name otherwise
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_NAME_H_
