// The block storage of the in-memory tree: alignment, lists larger than a
// block, and copies.
#include "treeout/host/mem_storage.h"

#include <cstdint>
#include <vector>

#include "gtest/gtest.h"

namespace {

TEST(MemStorageTest, RoomIsAlignedAndDistinctAcrossBlocks) {
  host::MemStorage storage;
  std::vector<double*> numbers;
  // Odd sizes between the doubles, over several blocks.
  for (int i = 0; i < 5000; ++i) {
    storage.Allocate<char>(static_cast<std::size_t>(i % 7) + 1);
    double* number = storage.Allocate<double>(1);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(number) % alignof(double), 0u)
        << "at " << i;
    *number = i;
    numbers.push_back(number);
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(*numbers[i], static_cast<double>(i)) << "at " << i;
  }
}

// Past a few megabytes the blocks are mapped apart at the largest size;
// what is stored there must stay put as more blocks follow.
TEST(MemStorageTest, ManyBlocksAtTheLargestSizeKeepWhatTheyHold) {
  host::MemStorage storage;
  std::vector<std::uint32_t*> lists;
  constexpr std::size_t kLength = 1000;  // 4,000 bytes, below a quarter block
  for (std::uint32_t i = 0; i < 4000; ++i) {
    std::uint32_t* list = storage.Allocate<std::uint32_t>(kLength);
    list[0] = i;
    list[kLength - 1] = ~i;
    lists.push_back(list);
  }
  EXPECT_GE(storage.blockBytes(), lists.size() * kLength * 4);
  for (std::uint32_t i = 0; i < lists.size(); ++i) {
    ASSERT_EQ(lists[i][0], i);
    ASSERT_EQ(lists[i][kLength - 1], ~i);
  }
}

TEST(MemStorageTest, LargeListGetsItsOwnBlockAndTheCurrentOneStays) {
  host::MemStorage storage;
  int* small = storage.Allocate<int>(1);
  const std::size_t before = storage.blockBytes();
  const std::size_t large = std::size_t{1} << 20;
  std::uint8_t* big = storage.Allocate<std::uint8_t>(large);
  big[0] = 1;
  big[large - 1] = 2;
  EXPECT_GE(storage.blockBytes(), before + large);
  // The next small request comes from the block of the first.
  const std::size_t withBig = storage.blockBytes();
  int* next = storage.Allocate<int>(1);
  EXPECT_EQ(storage.blockBytes(), withBig);
  EXPECT_EQ(next, small + 1);
}

TEST(MemStorageTest, CopiesListsAndAnswersEmptyForNone) {
  host::MemStorage storage;
  const std::vector<double> values = {1.5, -2.0, 3.25};
  const std::span<double> copy = storage.Copy(std::span<const double>(values));
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_NE(copy.data(), values.data());
  EXPECT_EQ(std::vector<double>(copy.begin(), copy.end()), values);
  EXPECT_TRUE(storage.Copy(std::span<const double>()).empty());
  EXPECT_EQ(storage.Allocate<double>(0), nullptr);
  EXPECT_THROW(storage.Allocate<double>(SIZE_MAX / 4), std::bad_alloc);
}

}  // namespace
