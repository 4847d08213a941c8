// Storage that owns the elements of a document, or of one streamed piece of
// it, from the moment they are made: elements, their attributes, children
// lists, names and texts are carved out of a few large blocks, and are all
// given up at once. Emptied and filled again for every node of a streamed
// node tree, it serves node after node without asking the heap for memory.
#ifndef TREEOUT_XMLU_XML_STORAGE_H_
#define TREEOUT_XMLU_XML_STORAGE_H_

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "xmlu/copy_bytes.h"
#include "xmlu/xml_name.h"

namespace xmlu_800 {

class XMLElement;
class XMLInterface;
class XMLString;

// Owns every element it makes, and every element made below them with
// AddNewChild. Such elements are never deleted one by one: they live until
// Clear or the storage's destruction, which give them up together, also
// when a builder fails before handing an element to its parent. A node made
// elsewhere (with new) and added with AddChild to one of them is deleted by
// the storage at the same time. Not copyable; one thread at a time.
class XMLStorage {
 public:
  XMLStorage();
  // Deletes the nodes it was given and releases all of its memory.
  ~XMLStorage();

  XMLStorage(const XMLStorage&) = delete;
  XMLStorage& operator=(const XMLStorage&) = delete;

  // A new element named `name` without attributes or children, owned by
  // the storage; the pointer is valid until Clear. Throws std::bad_alloc
  // when memory runs out, leaving the storage as it was. (Defined with
  // XMLElement, in xml_element.h.)
  XMLElement* NewElement(const XMLName& name);
  // Same, referring to the literal `name`.
  // REQUIRES: `name` has static storage duration.
  template <LiteralChar Char, std::size_t N>
  XMLElement* NewElement(Char (&name)[N]) {
    return NewElement(XMLName(name));
  }
  // Same, the element holding the unescaped `text` as its only child:
  // <Name>text</Name>.
  XMLElement* NewElement(const XMLName& name, std::string_view text,
                         bool plain = false);
  template <LiteralChar Char, std::size_t N>
  XMLElement* NewElement(Char (&name)[N], std::string_view text) {
    return NewElement(XMLName(name), text);
  }

  // Gives up every element made so far and deletes the nodes handed to
  // them. One block of memory is kept for what is made next. Allocates
  // nothing.
  void Clear();

 private:
  friend class XMLElement;

  // A block of memory the storage carves pieces out of.
  struct Block {
    Block* next;       // the block made before, or null
    std::size_t size;  // bytes after the header
  };

  // Objects are made at multiples of this, so that the front of the free
  // bytes stays aligned for all of them.
  static constexpr std::size_t kObjectAlignment = alignof(void*);

  static std::size_t RoundUp(std::size_t size) {
    return (size + kObjectAlignment - 1) & ~(kObjectAlignment - 1);
  }
  std::size_t room() const { return static_cast<std::size_t>(end_ - cursor_); }

  // `size` bytes aligned for any of the storage's objects, valid until
  // Clear.
  void* Allocate(std::size_t size) {
    size = RoundUp(size);
    if (size > room()) return AllocateInNewBlock(size);
    last_ = cursor_;
    cursor_ += size;
    return last_;
  }
  // Lengthens the object at `piece`, `size` bytes long, to `newSize` bytes
  // when it is the last object made and its block has room; false
  // otherwise, changing nothing.
  bool Extend(void* piece, std::size_t size, std::size_t newSize) {
    char* const start = static_cast<char*>(piece);
    size = RoundUp(size);
    newSize = RoundUp(newSize);
    if (start != last_ || cursor_ != start + size ||
        newSize > static_cast<std::size_t>(end_ - start)) {
      return false;
    }
    cursor_ = start + newSize;
    return true;
  }
  // A copy of `text` in the storage (the empty view for an empty text).
  std::string_view Keep(std::string_view text) {
    const std::size_t size = text.size();
    if (size == 0) return std::string_view();
    if (size > room()) return KeepInNewBlock(text);
    end_ -= size;
    CopyBytes(end_, text.data(), size);
    return std::string_view(end_, size);
  }
  // The number text of `value` ("%.15g") in the storage.
  std::string_view KeepNumber(double value);
  // A text node referring to `text`, which must live as long as the node;
  // `plain` as XMLString::plain().
  XMLString* NewText(std::string_view text, bool plain);
  // Takes ownership of `node`, a node not made by this storage: it is
  // deleted by Clear. When there is no room to record it, deletes it and
  // throws std::bad_alloc.
  void Adopt(XMLInterface* node);

  // Allocate and Keep when the current block has no room.
  void* AllocateInNewBlock(std::size_t size);
  std::string_view KeepInNewBlock(std::string_view text);
  // Starts a block with room for `size` bytes at least.
  void AddBlock(std::size_t size);
  // Deletes the nodes handed over, first to last.
  void DeleteAdopted();

  Block* blocks_ = nullptr;  // the current block first; owned
  // The free bytes of the current block lie from cursor_ (objects are made
  // upward from there) to end_ (texts are kept downward from there).
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  char* last_ = nullptr;                // the start of the last object made
  std::size_t nextBlockSize_;           // the size of the next block to make
  std::vector<XMLInterface*> adopted_;  // owned; deleted by Clear
};

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_XML_STORAGE_H_
