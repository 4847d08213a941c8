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

XMLElement* XMLStorage::NewElement(const XMLName& name, std::string_view text,
                                   bool plain) {
  XMLElement* const element = NewElement(name);
  XMLString* const node = NewText(Keep(text), plain);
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

void* XMLStorage::AllocateInNewBlock(std::size_t size) {
  AddBlock(size);
  last_ = cursor_;
  cursor_ += size;
  return last_;
}

std::string_view XMLStorage::KeepInNewBlock(std::string_view text) {
  AddBlock(text.size());
  return Keep(text);
}

std::string_view XMLStorage::KeepNumber(double value) {
  char text[KnTree_800::kMaxNumberTextSize];
  char* const end = KnTree_800::WriteNumberText(text, value);
  return Keep(std::string_view(text, static_cast<std::size_t>(end - text)));
}

XMLString* XMLStorage::NewText(std::string_view text, bool plain) {
  void* const memory = Allocate(sizeof(XMLString));
  return new (memory) XMLString(XMLString::Referring{}, text, plain);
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
  // Objects are aligned to kObjectAlignment, texts not at all.
  static_assert(alignof(XMLElement) <= kObjectAlignment &&
                alignof(XMLString) <= kObjectAlignment &&
                alignof(XMLAttribute) <= kObjectAlignment &&
                sizeof(Block) % kObjectAlignment == 0);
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
