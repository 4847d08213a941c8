// Copies of the short pieces markup is made of (names, values, numbers)
// without a call to memcpy for each. Internal to the library.
#ifndef TREEOUT_XMLU_COPY_BYTES_H_
#define TREEOUT_XMLU_COPY_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xmlu_800 {

// Copies `size` bytes from `source` to `dest`, which do not overlap. Up to
// 16 bytes are moved by two loads and two stores that may overlap each
// other, reading and writing only the bytes asked for.
inline void CopyBytes(char* dest, const char* source, std::size_t size) {
  if (size > 16) {
    std::memcpy(dest, source, size);
  } else if (size >= 8) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, source, 8);
    std::memcpy(&tail, source + size - 8, 8);
    std::memcpy(dest, &head, 8);
    std::memcpy(dest + size - 8, &tail, 8);
  } else if (size >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, source, 4);
    std::memcpy(&tail, source + size - 4, 4);
    std::memcpy(dest, &head, 4);
    std::memcpy(dest + size - 4, &tail, 4);
  } else if (size > 0) {
    dest[0] = source[0];
    dest[size / 2] = source[size / 2];
    dest[size - 1] = source[size - 1];
  }
}

}  // namespace xmlu_800

#endif  // TREEOUT_XMLU_COPY_BYTES_H_
