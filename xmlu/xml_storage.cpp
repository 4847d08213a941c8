// The storage of stored elements: blocks carved from both ends, objects
// from the front, each aligned for what it holds, and texts from the back,
// so that the last object (an element's attribute list, say) can be
// lengthened in place while texts are kept between its growths. Clear keeps
// one block of moderate size, so that a storage emptied after every node
// serves the next node without asking the heap for memory, while one very
// large node does not pin its blocks.
#include "xmlu/xml_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "common/number_chars.h"
#include "xmlu/copy_bytes.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_string.h"

namespace xmlu_800 {

namespace {

constexpr std::size_t kFirstBlockSize = 16 * 1024;
// Blocks grow to this size and no further; Clear keeps none larger.
constexpr std::size_t kMaxBlockSize = 1024 * 1024;
// Objects are aligned to this; texts are not aligned at all.
constexpr std::size_t kObjectAlignment = alignof(void*);
static_assert(alignof(XMLElement) <= kObjectAlignment &&
              alignof(XMLString) <= kObjectAlignment &&
              alignof(XMLAttribute) <= kObjectAlignment);

char* AlignUp(char* p, std::size_t alignment) {
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (address + alignment - 1) & ~(alignment - 1);
  return p + (aligned - address);
}

}  // namespace

XMLStorage::XMLStorage() : nextBlockSize_(kFirstBlockSize) {}

XMLStorage::~XMLStorage() {
  DeleteAdopted();
  while (blocks_ != nullptr) {
    Block* const next = blocks_->next;
    ::operator delete(blocks_);
    blocks_ = next;
  }
}

XMLElement* XMLStorage::NewElement(XMLName name) {
  void* const memory = Allocate(sizeof(XMLElement));
  // A name that must be copied is kept after the element; should that
  // fail, the piece is given up with the rest at Clear.
  return new (memory) XMLElement(*this, std::move(name));
}

XMLElement* XMLStorage::NewElement(XMLName name, std::string_view text) {
  XMLElement* const element = NewElement(std::move(name));
  XMLString* const node = NewText(Keep(text));
  element->ReserveChild();
  element->PutChild(node);
  return element;
}

void XMLStorage::Clear() {
  DeleteAdopted();
  // Keep the largest block of moderate size; free every other one.
  Block* kept = nullptr;
  for (Block* block = blocks_; block != nullptr;) {
    Block* const next = block->next;
    if (block->size <= kMaxBlockSize &&
        (kept == nullptr || block->size > kept->size)) {
      if (kept != nullptr) ::operator delete(kept);
      kept = block;
    } else {
      ::operator delete(block);
    }
    block = next;
  }
  blocks_ = kept;
  last_ = nullptr;
  if (kept == nullptr) {
    cursor_ = end_ = nullptr;
    return;
  }
  kept->next = nullptr;
  cursor_ = reinterpret_cast<char*>(kept + 1);
  end_ = cursor_ + kept->size;
  nextBlockSize_ = std::min(2 * kept->size, kMaxBlockSize);
}

void* XMLStorage::Allocate(std::size_t size) {
  char* piece = cursor_ != nullptr ? AlignUp(cursor_, kObjectAlignment) : nullptr;
  if (piece == nullptr || piece > end_ ||
      size > static_cast<std::size_t>(end_ - piece)) {
    AddBlock(size + kObjectAlignment);
    piece = AlignUp(cursor_, kObjectAlignment);
  }
  last_ = piece;
  cursor_ = piece + size;
  return piece;
}

bool XMLStorage::Extend(void* piece, std::size_t size, std::size_t newSize) {
  char* const start = static_cast<char*>(piece);
  if (start != last_ || cursor_ != start + size ||
      newSize > static_cast<std::size_t>(end_ - start)) {
    return false;
  }
  cursor_ = start + newSize;
  return true;
}

std::string_view XMLStorage::Keep(std::string_view text) {
  if (text.empty()) return std::string_view();
  if (cursor_ == nullptr ||
      text.size() > static_cast<std::size_t>(end_ - cursor_)) {
    AddBlock(text.size());
  }
  end_ -= text.size();
  CopyBytes(end_, text.data(), text.size());
  return std::string_view(end_, text.size());
}

std::string_view XMLStorage::KeepNumber(double value) {
  char text[KnTree_800::kMaxNumberTextSize];
  char* const end = KnTree_800::WriteNumberText(text, value);
  return Keep(std::string_view(text, static_cast<std::size_t>(end - text)));
}

XMLString* XMLStorage::NewText(std::string_view text) {
  void* const memory = Allocate(sizeof(XMLString));
  return new (memory) XMLString(XMLString::Referring{}, text);
}

void XMLStorage::Adopt(XMLInterface* node) {
  try {
    adopted_.push_back(node);
  } catch (...) {
    delete node;
    throw;
  }
}

void XMLStorage::AddBlock(std::size_t size) {
  const std::size_t blockSize = std::max(nextBlockSize_, size);
  auto* const block =
      static_cast<Block*>(::operator new(sizeof(Block) + blockSize));
  block->next = blocks_;
  block->size = blockSize;
  blocks_ = block;
  cursor_ = reinterpret_cast<char*>(block + 1);
  end_ = cursor_ + blockSize;
  last_ = nullptr;
  nextBlockSize_ = std::min(2 * nextBlockSize_, kMaxBlockSize);
}

void XMLStorage::DeleteAdopted() {
  for (XMLInterface* const node : adopted_) delete node;
  adopted_.clear();
}

}  // namespace xmlu_800
