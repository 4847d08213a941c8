// The hash of metadata values agrees with their equality: equal values hash
// alike, whatever their kind, and values that equal nothing have no hash.
#include "metadata/variant_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace mdt_800 {
namespace {

std::size_t HashOf(const Variant& value) {
  std::size_t hash = 0;
  EXPECT_TRUE(HashVariant(value, hash));
  return hash;
}

TEST(VariantHashTest, EqualValuesHashAlike) {
  const std::vector<std::vector<Variant>> kClasses = {
      {Variant(3L), Variant(3.0)},
      {Variant(0L), Variant(0.0), Variant(-0.0)},
      {Variant(-9007199254740993L)},
      {Variant(2.5)},
      {Variant(std::string("red")), Variant(std::string("red"))},
      {Variant(std::string("3"))},
  };
  for (const std::vector<Variant>& equal : kClasses) {
    for (const Variant& value : equal) {
      ASSERT_TRUE(value == equal.front());
      EXPECT_EQ(HashOf(value), HashOf(equal.front())) << value.ToString();
    }
  }
}

TEST(VariantHashTest, ValuesThatEqualNothingHaveNoHash) {
  std::size_t hash = 7;
  EXPECT_FALSE(HashVariant(Variant(), hash));
  EXPECT_FALSE(
      HashVariant(Variant(std::numeric_limits<double>::quiet_NaN()), hash));
  EXPECT_EQ(hash, 7u);
}

}  // namespace
}  // namespace mdt_800
