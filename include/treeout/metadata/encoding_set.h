// Encoding sets: the values that one code of a field stands for. The kind of
// a set is its dynamic type: Interval, CutPoints, DiscreteValues, or a plain
// EncodingSet for any other kind.
#ifndef TREEOUT_METADATA_ENCODING_SET_H_
#define TREEOUT_METADATA_ENCODING_SET_H_

#include <memory>
#include <vector>

#include "treeout/common/export.h"
#include "treeout/metadata/value.h"

namespace mdt_800 {

// A plain instance stands for a set of none of the named kinds.
class TREEOUT_EXPORT EncodingSet {
 public:
  virtual ~EncodingSet() = default;
  // A set without items.
  EncodingSet() = default;
  explicit EncodingSet(std::vector<EncodingItem> items);
  EncodingSet(const EncodingSet&) = default;
  EncodingSet& operator=(const EncodingSet&) = default;

  // A copy of the same dynamic type. The caller deletes the result.
  virtual EncodingSet* Clone() const;

  // The items in the order given; empty when the set has none.
  const std::vector<EncodingItem>& GetItems() const;

 private:
  // The items never change once given, so copies (every Decode makes some)
  // share them instead of copying each value; null when there are none.
  std::shared_ptr<const std::vector<EncodingItem>> items_;
};

// A range of values: its items are its left end, then its right end.
class TREEOUT_EXPORT Interval : public EncodingSet {
 public:
  // An interval whose two ends are empty items.
  Interval();
  Interval(EncodingItem leftEnd, EncodingItem rightEnd);
  // Keeps `items` as they are, even when they are not exactly two; the ends
  // that are missing read as empty items.
  explicit Interval(std::vector<EncodingItem> items);
  ~Interval() override = default;

  // The caller deletes the result.
  Interval* Clone() const override;

  // The first item, or an empty item when there is none.
  EncodingItem GetLeftEnd() const;
  // The second item, or an empty item when there are fewer than two.
  EncodingItem GetRightEnd() const;
};

// Cut points between neighbouring ranges of values.
class TREEOUT_EXPORT CutPoints : public EncodingSet {
 public:
  CutPoints() = default;
  explicit CutPoints(std::vector<EncodingItem> items);
  ~CutPoints() override = default;

  // The caller deletes the result.
  CutPoints* Clone() const override;
};

// A list of single values.
class TREEOUT_EXPORT DiscreteValues : public EncodingSet {
 public:
  DiscreteValues() = default;
  explicit DiscreteValues(std::vector<EncodingItem> items);
  ~DiscreteValues() override = default;

  // The caller deletes the result.
  DiscreteValues* Clone() const override;
};

}  // namespace mdt_800

#endif  // TREEOUT_METADATA_ENCODING_SET_H_
