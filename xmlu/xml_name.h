// The name of an element or an attribute, held without a copy when it is a
// string literal.
#ifndef TREEOUT_XMLU_XML_NAME_H_
#define TREEOUT_XMLU_XML_NAME_H_

#include <cstddef>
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
// only refers to it, so names of any length cost no allocation. Any other
// name is copied and owned. A copyable value.
class XMLName {
 public:
  // Owns `name`.
  explicit XMLName(std::string name) : owned_(std::move(name)) {}
  // Refers to `literal` (a constant array) without copying it.
  // REQUIRES: `literal` has static storage duration (a string literal or a
  // constant array at namespace scope) and holds its text followed by one
  // NUL.
  template <LiteralChar Char, std::size_t N>
  explicit XMLName(Char (&literal)[N])
      : literal_(literal, N - 1), isLiteral_(true) {}

  // Refers to `name` without copying it.
  // REQUIRES: `name` has static storage duration and never changes (a
  // constant string object of a vocabulary).
  static XMLName Constant(const std::string& name) { return Borrowed(name); }

  // Refers to `name`, a constant's text, without copying it, for an
  // element that lives only while `name` does (one that writes an end
  // tag, say).
  // REQUIRES: `name` outlives every element and attribute named with it,
  // and is the text of a literal or a constant (it is never repaired).
  static XMLName Borrowed(std::string_view name) {
    XMLName borrowed{std::string()};
    borrowed.literal_ = name;
    borrowed.isLiteral_ = true;
    return borrowed;
  }

  // The name's text; valid while this name lives.
  std::string_view view() const {
    return isLiteral_ ? literal_ : std::string_view(owned_);
  }
  // True when the text has static storage duration (a literal or a
  // constant), so that it may be referred to for good.
  bool constant() const { return isLiteral_; }

 private:
  std::string_view literal_;  // static storage, when isLiteral_
  bool isLiteral_ = false;
  std::string owned_;  // the name otherwise
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_NAME_H_
