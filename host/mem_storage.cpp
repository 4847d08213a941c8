// The block storage of the in-memory tree.
#include "treeout/host/mem_storage.h"

#include <algorithm>

namespace host {

namespace {

// The first block serves a tree of a few dozen nodes; blocks then double up
// to the cap, which keeps requests to the C library few (each large
// request makes it tidy its lists of small free chunks) and the room left
// unused in the last block small against the tree.
constexpr std::size_t kFirstBlock = std::size_t{4} << 10;
constexpr std::size_t kBlockCap = std::size_t{1} << 20;

}  // namespace

// A block's header; its room follows, aligned for any object.
struct alignas(std::max_align_t) MemStorage::Block {
  Block* previous;
};

MemStorage::~MemStorage() {
  while (blocks_ != nullptr) {
    Block* previous = blocks_->previous;
    ::operator delete(static_cast<void*>(blocks_));
    blocks_ = previous;
  }
}

void* MemStorage::RoomInNewBlock(std::size_t size) {
  if (nextBlockSize_ == 0) nextBlockSize_ = kFirstBlock;
  const std::size_t header = sizeof(Block);
  if (size > SIZE_MAX - header) throw std::bad_alloc();
  // A list too large for an ordinary block gets one of its own, and the
  // current block keeps its free room.
  const bool own = size > nextBlockSize_ / 4;
  const std::size_t bytes = own ? header + size : nextBlockSize_;
  auto* block = static_cast<Block*>(::operator new(bytes));
  blockBytes_ += bytes;
  char* room = reinterpret_cast<char*>(block) + header;
  if (own && blocks_ != nullptr) {
    // Behind the current block, which stays the one to carve from.
    block->previous = blocks_->previous;
    blocks_->previous = block;
    return room;
  }
  block->previous = blocks_;
  blocks_ = block;
  if (own) {
    next_ = end_ = room + size;
    return room;
  }
  nextBlockSize_ = std::min(nextBlockSize_ * 2, kBlockCap);
  next_ = room + size;
  end_ = reinterpret_cast<char*>(block) + bytes;
  return room;
}

}  // namespace host
