// The storage a MemTree carves its nodes and their lists from: a few large
// blocks, freed together with the tree, in place of an allocation per node,
// per list and per statistics object.
#ifndef TREEOUT_HOST_MEM_STORAGE_H_
#define TREEOUT_HOST_MEM_STORAGE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>

namespace host {

// Hands out room from blocks that grow geometrically up to a cap, so a
// small tree costs a few kilobytes and a large one one allocation per
// megabyte or so. Room is never given back one piece at a time: what a
// caller stops using stays until the storage is destroyed. Objects placed
// here are not destroyed by the storage; their owner runs any destructor
// that matters.
class MemStorage {
 public:
  MemStorage() = default;
  MemStorage(const MemStorage&) = delete;
  MemStorage& operator=(const MemStorage&) = delete;
  // Frees every block.
  ~MemStorage();

  // Uninitialised room for `count` objects of T, aligned for T; null when
  // `count` is 0. Throws std::bad_alloc when memory runs out.
  template <typename T>
  T* Allocate(std::size_t count) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (count == 0) return nullptr;
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(Room(count * sizeof(T), alignof(T)));
  }
  // A copy of `values` here; empty for an empty list.
  template <typename T>
  std::span<T> Copy(std::span<const T> values) {
    static_assert(std::is_trivially_copyable_v<T>);
    T* copy = Allocate<T>(values.size());
    if (copy != nullptr) {
      std::memcpy(copy, values.data(), values.size() * sizeof(T));
    }
    return {copy, values.size()};
  }

  // Bytes of the blocks held, for tests and benchmarks.
  std::size_t blockBytes() const { return blockBytes_; }

 private:
  struct Block;

  void* Room(std::size_t size, std::size_t alignment) {
    const std::size_t pad =
        (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) %
        alignment;
    if (next_ == nullptr ||
        size + pad > static_cast<std::size_t>(end_ - next_)) {
      return RoomInNewBlock(size);
    }
    char* room = next_ + pad;
    next_ = room + size;
    return room;
  }
  void* RoomInNewBlock(std::size_t size);

  Block* blocks_ = nullptr;  // the newest first, each linked to the one before
  char* next_ = nullptr;     // free room of the current block
  char* end_ = nullptr;
  std::size_t nextBlockSize_ = 0;  // of the next ordinary block
  std::size_t blockBytes_ = 0;
};

}  // namespace host

#endif  // TREEOUT_HOST_MEM_STORAGE_H_
