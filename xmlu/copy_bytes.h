// Copies of the short pieces markup is made of (names, values, numbers)
// without a call to memcpy for each. Internal to the library.
#ifndef TREEOUT_XMLU_COPY_BYTES_H_
#define TREEOUT_XMLU_COPY_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xmlu_800 {

// Copies `size` bytes, from sizeof(Word) to twice that, as one word from
// each end; the two words may overlap.
template <typename Word>
inline void CopyEnds(char* dest, const char* source, std::size_t size) {
  Word head;
  Word tail;
  std::memcpy(&head, source, sizeof head);
  std::memcpy(&tail, source + size - sizeof tail, sizeof tail);
  std::memcpy(dest, &head, sizeof head);
  std::memcpy(dest + size - sizeof tail, &tail, sizeof tail);
}

// Copies `size` bytes from `source` to `dest`, which do not overlap. Up to
// 16 bytes are moved by two loads and two stores that may overlap each
// other, reading and writing only the bytes asked for.
inline void CopyBytes(char* dest, const char* source, std::size_t size) {
  if (size > 16) {
    std::memcpy(dest, source, size);
  } else if (size >= 8) {
    CopyEnds<std::uint64_t>(dest, source, size);
  } else if (size >= 4) {
    CopyEnds<std::uint32_t>(dest, source, size);
  } else if (size > 0) {
    dest[0] = source[0];
    dest[size / 2] = source[size / 2];
    dest[size - 1] = source[size - 1];
  }
}

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_COPY_BYTES_H_
