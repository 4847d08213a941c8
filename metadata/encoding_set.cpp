// The kinds of encoding sets.
#include "treeout/metadata/encoding_set.h"

#include <utility>

namespace mdt_800 {

// Keeps the items of an encoding set in a const vector behind a shared pointer, which stays null
// when the list is empty. The derived kinds hand their items to this constructor unchecked and
// read them back through GetItems. Clone returns a new object of the same kind that the caller
// must delete; EncodingSets depends on that kind, as it tells intervals apart by typeid.
EncodingSet::EncodingSet(std::vector<EncodingItem> items) {
  if (!items.empty()) {
    items_ =
        std::make_shared<const std::vector<EncodingItem>>(std::move(items));
  }
}

const std::vector<EncodingItem>& EncodingSet::GetItems() const {
  // Static, so the reference returned for a null items_ outlives the call.
  static const std::vector<EncodingItem> kNone;
  return items_ != nullptr ? *items_ : kNone;
}

EncodingSet* EncodingSet::Clone() const { return new EncodingSet(*this); }

Interval::Interval() : EncodingSet(std::vector<EncodingItem>(2)) {}

Interval::Interval(EncodingItem leftEnd, EncodingItem rightEnd)
    : EncodingSet(
          std::vector<EncodingItem>{std::move(leftEnd), std::move(rightEnd)}) {}

Interval::Interval(std::vector<EncodingItem> items)
    : EncodingSet(std::move(items)) {}

Interval* Interval::Clone() const { return new Interval(*this); }

// A malformed interval must not read past its items.
EncodingItem Interval::GetLeftEnd() const {
  const std::vector<EncodingItem>& items = GetItems();
  return items.empty() ? EncodingItem() : items[0];
}

EncodingItem Interval::GetRightEnd() const {
  const std::vector<EncodingItem>& items = GetItems();
  // With a single item, GetLeftEnd returns it while this end is a default EncodingItem.
  return items.size() < 2 ? EncodingItem() : items[1];
}

CutPoints::CutPoints(std::vector<EncodingItem> items)
    : EncodingSet(std::move(items)) {}

CutPoints* CutPoints::Clone() const { return new CutPoints(*this); }

DiscreteValues::DiscreteValues(std::vector<EncodingItem> items)
    : EncodingSet(std::move(items)) {}

DiscreteValues* DiscreteValues::Clone() const {
  return new DiscreteValues(*this);
}

}  // namespace mdt_800
