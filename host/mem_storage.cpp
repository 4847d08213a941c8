// The block storage of the in-memory tree.
#include "treeout/host/mem_storage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace host {

namespace {

// The first block serves a tree of a few dozen nodes; blocks then double up
// to the cap, which keeps requests to the C library few (each large
// request makes it tidy its lists of small free chunks) and the room left
// unused in the last block small against the tree.
constexpr std::size_t kFirstBlock = std::size_t{4} << 10;
// Blocks of the cap are mapped apart, each on a boundary of its size and
// marked for the kernel's large pages: a large tree then takes one page
// fault per block rather than one per 4 KiB, and the faults were a fifth of
// loading a large model.
constexpr std::size_t kBlockCap = std::size_t{2} << 20;

// A mapping of kBlockCap bytes aligned to kBlockCap, or null when there is
// no room. The kernel may decline the large pages; the block works alike.
void* MapAlignedBlock() {
  const std::size_t span = 2 * kBlockCap;
  void* const mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto first = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (first + kBlockCap - 1) & ~(kBlockCap - 1);
  const std::size_t head = aligned - first;
  const std::size_t tail = span - head - kBlockCap;
  if (head > 0) munmap(mapped, head);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + kBlockCap), tail);
  void* const block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(block, kBlockCap, MADV_HUGEPAGE);
#endif
  return block;
}

}  // namespace

// A block's header; its room follows, aligned for any object.
struct alignas(std::max_align_t) MemStorage::Block {
  Block* previous;
  bool mapped;  // by MapAlignedBlock, else by operator new
};

MemStorage::~MemStorage() {
  while (blocks_ != nullptr) {
    Block* const previous = blocks_->previous;
    if (blocks_->mapped) {
      munmap(blocks_, kBlockCap);
    } else {
      ::operator delete(static_cast<void*>(blocks_));
    }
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
  const bool mapped = !own && bytes == kBlockCap;
  void* const memory = mapped ? MapAlignedBlock() : ::operator new(bytes);
  if (memory == nullptr) throw std::bad_alloc();
  auto* const block = static_cast<Block*>(memory);
  block->mapped = mapped;
  blockBytes_ += bytes;
  char* room = reinterpret_cast<char*>(block) + header;
  // Lists that need blocks of their own grow the ordinary blocks too, so a
  // run of middling lists soon fits in them rather than taking a block
  // each.
  nextBlockSize_ = std::min(nextBlockSize_ * 2, kBlockCap);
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
  next_ = room + size;
  end_ = reinterpret_cast<char*>(block) + bytes;
  return room;
}

}  // namespace host
