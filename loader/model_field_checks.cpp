// The checks of the fields against what the PMML document writes of them.
// The values a field declares are gathered as the writers show them: the
// values its decode table decodes each code to, the first of which stands
// for the code in scores and splits; the values it lists; its user-missing
// values. Categories are checked over all the field declares, not only over
// what one tree uses, since the documents of other trees and the declared
// categories scoring form list them all.
#include "loader/model_field_checks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <set>
#include <typeinfo>
#include <utility>

#include "loader/message_text.h"
#include "treeout/common/number_text.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/enums.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/value.h"
#include "treeout/metadata/variable.h"
#include "treeout/metadata/variant.h"
#include "treeout/pmml/pmml_data_type.h"
#include "treeout/shared/first_value_text.h"

namespace host {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves past a run of digits at the start of `text`; their count.
std::size_t TakeDigits(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  text.remove_prefix(n);
  return n;
}

bool TakeSign(std::string_view& text) {
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
  text.remove_prefix(1);
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

bool IsIntegerText(std::string_view text) {
  TakeSign(text);
  return TakeDigits(text) > 0 && text.empty();
}

bool IsDoubleText(std::string_view text) {
  if (text == "NaN" || text == "INF" || text == "-INF") return true;
  TakeSign(text);
  std::size_t digits = TakeDigits(text);
  if (TakeChar(text, '.')) digits += TakeDigits(text);
  if (digits == 0) return false;
  if (TakeChar(text, 'e') || TakeChar(text, 'E')) {
    TakeSign(text);
    if (TakeDigits(text) == 0) return false;
  }
  return text.empty();
}

// Two digits from `low` to `high`.
bool TakeTwoDigits(std::string_view& text, int low, int high) {
  if (text.size() < 2 || !IsDigit(text[0]) || !IsDigit(text[1])) return false;
  const int value = (text[0] - '0') * 10 + (text[1] - '0');
  text.remove_prefix(2);
  return value >= low && value <= high;
}

bool IsDateText(std::string_view text) {
  TakeChar(text, '-');
  if (TakeDigits(text) < 4 || !TakeChar(text, '-') ||
      !TakeTwoDigits(text, 1, 12) || !TakeChar(text, '-') ||
      !TakeTwoDigits(text, 1, 31)) {
    return false;
  }
  if (text.empty() || text == "Z") return true;
  return TakeSign(text) && TakeTwoDigits(text, 0, 14) && TakeChar(text, ':') &&
         TakeTwoDigits(text, 0, 59) && text.empty();
}

bool IsNumericType(std::string_view dataType) { return dataType != "string"; }

// FitsDataType for one numeric dataType, chosen once for a list of values.
using TextCheck = bool (*)(std::string_view);
TextCheck TextCheckOf(std::string_view dataType) {
  if (dataType == "double") return &IsDoubleText;
  if (dataType == "date") return &IsDateText;
  // "integer" and the counts of days or seconds.
  return &IsIntegerText;
}

// Why a field has its dataType, for the texts.
std::string DataTypeReason(const mdt_800::Variable& field) {
  const int storage = field.GetStorageType();
  if (storage != global_800::kNumeric && storage != global_800::kString) {
    return "from its storage " + std::to_string(storage);
  }
  if (field.IsDate()) return "from isDate";
  if (field.IsStandardDate()) return "from isStandardDate";
  if (field.IsStandardTime()) return "from isStandardTime";
  if (field.IsStandardTimeStamp()) return "from isStandardTimeStamp";
  if (PmmlDataType(field) == "integer") {
    return "from isInteger";
  }
  return "from its numeric storage";
}

}  // namespace

std::string ExactNumberText(double value) {
  if (!std::isfinite(value)) return KnTree_800::NumberToText(value);
  char text[400];
  // Whole numbers in full, others in as few digits as tell them apart.
  const bool whole = std::trunc(value) == value && std::fabs(value) < 1e17;
  const auto result = whole ? std::to_chars(text, text + sizeof text, value,
                                            std::chars_format::fixed)
                            : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

namespace {

// A value as the texts quote it: a text between quotes, a number as the
// file would give it.
std::string QuoteValue(const mdt_800::Variant& value) {
  if (value.GetType() == mdt_800::Variant::kText) {
    return QuoteJsonString(value.ToString());
  }
  if (value.GetType() != mdt_800::Variant::kDouble ||
      !std::isfinite(value.ToDouble())) {
    return value.ToString();
  }
  return ExactNumberText(value.ToDouble());
}

// Whether WrittenText leaves `text` as it is; printable ASCII always.
bool IsWrittenAsIs(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) return WrittenText(text) == text;
  }
  return true;
}

// The text that stands for a code in scores and splits: that of the first
// item of the first set it decodes to (an interval by its right end).
std::string FirstText(const mdt_800::EncodingSets& sets) {
  const std::vector<mdt_800::EncodingSet*>& list = sets.GetEncodingSetList();
  if (list.empty()) return std::string();
  std::string text =
      TreeOut_800::FirstValueText(*list.front(), TreeOut_800::kPMMLFirstValue);
  // Number texts are ASCII, which WrittenText leaves as they are.
  return IsWrittenAsIs(text) ? text : WrittenText(text);
}

// The name of a part of a field, as the texts refer to it.
std::string PartName(FieldPart part, std::size_t index) {
  switch (part) {
    case FieldPart::kDecode:
      return "decode[" + std::to_string(index) + "]";
    case FieldPart::kValues:
      return "values[" + std::to_string(index) + "]";
    case FieldPart::kMissing:
      return "missing[" + std::to_string(index) + "]";
    case FieldPart::kLevel:
      return "level";
    default:
      return "the field";
  }
}

// The hash by which the checks sort texts. Only texts of one hash are
// compared, so its width only decides how often that happens.
std::uint32_t TextHash(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(text));
}

// One value a field declares, with where it is and how it is written. The
// value is the field's own (which outlives the checks); the text is the
// value's own text or a repaired copy held by the FieldValues, which never
// moves. The text's hash is taken while the value is at hand: the lists
// can be a million values long, spread over the heap, and the checks would
// otherwise fetch every one again to sort them. 32 bytes.
struct Declared {
  const mdt_800::Variant* value;
  const std::string* written;
  // TextHash(text()) when `hashed`: a text value's. A number is hashed
  // only when a list is sorted (lists of numbers mostly rise and need no
  // sort), from its text, which sits in the value itself.
  std::uint32_t textHash;
  FieldPart part;
  bool hashed;
  // Whether this value's text is also the first text of its decode entry
  // (the text that stands for the entry's code in scores and splits).
  bool first;
  std::size_t index;

  std::string_view text() const { return *written; }
  std::uint32_t Hash() const { return hashed ? textHash : TextHash(*written); }
};

// The digits that a whole number below 10^15 is written in, number text
// and a long's digits alike, tell it from every other such number; 0 and
// -0 compare equal but are written "0" and "-0", so -0 is left out.
bool AsPlainInteger(const mdt_800::Variant& value, long& integer) {
  const mdt_800::Variant::VarType type = value.GetType();
  if (type != mdt_800::Variant::kDouble && type != mdt_800::Variant::kLong)
    return false;
  const double number = value.ToDouble();
  if (!(std::fabs(number) < 1e15) || std::trunc(number) != number ||
      (number == 0 && std::signbit(number))) {
    return false;
  }
  integer = static_cast<long>(number);
  return true;
}

// One text written like an earlier one: its index and the index of the
// first text written so.
struct Repeat {
  std::size_t index;
  std::size_t first;
};

// A text's hash and index, for sorting the texts; `Index` is 32 bits wide
// where the list allows it, so that a million entries take 8 MB.
template <typename Index>
struct HashedIndex {
  std::uint32_t hash;
  Index index;
};

// The hashes of `count` texts, which `hash(i)` gives, with their indexes,
// sorted by hash and index: first by the hash's leading bits into about
// count / 8 buckets (a counting sort, which keeps the order of the
// indexes and needs no second list), then each bucket by itself. Hashes
// that share their leading bits cost a sort of their own, as in one sort of
// the whole list, so this is never worse than that.
template <typename Index, typename Hash>
std::vector<HashedIndex<Index>> SortedByHash(std::size_t count, Hash hash) {
  using Entry = HashedIndex<Index>;
  const auto byHash = [](const Entry& a, const Entry& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
  };
  std::vector<Entry> sorted(count);
  constexpr std::size_t kFewEntries = 4096;
  if (count < kFewEntries) {
    for (std::size_t i = 0; i < count; ++i)
      sorted[i] = Entry{hash(i), static_cast<Index>(i)};
    std::sort(sorted.begin(), sorted.end(), byHash);
    return sorted;
  }
  int bits = 1;
  while (bits < 24 && (std::size_t{1} << bits) < count / 8) ++bits;
  const int shift = 32 - bits;
  // Each hash worked out once: for numbers and codes it is a text's.
  std::vector<std::uint32_t> hashes(count);
  std::vector<std::size_t> start((std::size_t{1} << bits) + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    hashes[i] = hash(i);
    ++start[(hashes[i] >> shift) + 1];
  }
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t h = hashes[i];
    sorted[next[h >> shift]++] = Entry{h, static_cast<Index>(i)};
  }
  for (std::size_t b = 0; b + 1 < start.size(); ++b) {
    if (start[b + 1] - start[b] > 1) {
      std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(start[b]),
                sorted.begin() + static_cast<std::ptrdiff_t>(start[b + 1]),
                byHash);
    }
  }
  return sorted;
}

template <typename Index, typename Text, typename Hash>
std::vector<Repeat> FindRepeatsBy(std::size_t count, Text text, Hash hash) {
  std::vector<HashedIndex<Index>> entries = SortedByHash<Index>(count, hash);
  std::vector<Repeat> repeats;
  for (std::size_t k = 0; k < count;) {
    std::size_t end = k + 1;
    while (end < count && entries[end].hash == entries[k].hash) ++end;
    if (end - k > 1) {
      // One hash, perhaps several texts: equal texts next to each other,
      // each run in the order of the list.
      std::stable_sort(entries.begin() + k, entries.begin() + end,
                       [&](const auto& a, const auto& b) {
                         return text(a.index) < text(b.index);
                       });
      std::size_t first = entries[k].index;
      for (std::size_t j = k + 1; j < end; ++j) {
        if (text(entries[j].index) != text(entries[j - 1].index)) {
          first = entries[j].index;
          continue;
        }
        repeats.push_back(Repeat{entries[j].index, first});
      }
    }
    k = end;
  }
  std::sort(repeats.begin(), repeats.end(),
            [](const Repeat& a, const Repeat& b) { return a.index < b.index; });
  return repeats;
}

// The texts among the `count` that `text(i)` gives that are written like
// an earlier one, in the order of the list, each with the first text
// written so. `hash(i)` is TextHash(text(i)). When `integer(i, n)` gives
// every text as the digits of a whole number n, and the numbers rise, no
// text repeats and none is looked at (lists of codes mostly come so).
// Otherwise the texts are sorted by hash and index, and only texts of one
// hash are compared (sorted among themselves), so a list of a million
// values takes a sort of a million pairs of numbers and no copy of a text,
// and texts made to share a hash cost a sort of their own, never quadratic
// time.
template <typename Text, typename Hash, typename Integer>
std::vector<Repeat> FindRepeats(std::size_t count, Text text, Hash hash,
                                Integer integer) {
  bool rising = true;
  long last = 0;
  for (std::size_t i = 0; i < count && rising; ++i) {
    long n = 0;
    rising = integer(i, n) && (i == 0 || n > last);
    last = n;
  }
  if (rising) return {};
  if (count <= std::numeric_limits<std::uint32_t>::max()) {
    return FindRepeatsBy<std::uint32_t>(count, text, hash);
  }
  return FindRepeatsBy<std::size_t>(count, text, hash);
}

// FindRepeats over a list of declared values.
std::vector<Repeat> FindRepeats(const std::vector<Declared>& list) {
  return FindRepeats(
      list.size(), [&](std::size_t i) { return list[i].text(); },
      [&](std::size_t i) { return list[i].Hash(); },
      [&](std::size_t i, long& n) {
        return AsPlainInteger(*list[i].value, n);
      });
}

// The first finding of one kind and how many there were.
class Tally {
 public:
  // Notes a finding; `make` gives its text, asked for the first only.
  template <typename Make>
  void Note(FieldPart part, std::size_t index, Make make) {
    if (count_++ == 0) first_ = FieldFinding{part, index, make()};
  }
  // Appends the first finding, telling how many there were when there were
  // several: "(3 `plural`)".
  void AppendTo(std::vector<FieldFinding>& findings, const char* plural) {
    if (count_ == 0) return;
    if (count_ > 1) {
      first_.text += " (" + std::to_string(count_) + " " + plural + ")";
    }
    findings.push_back(std::move(first_));
  }

 private:
  std::size_t count_ = 0;
  FieldFinding first_{};
};

bool IsCategorical(const mdt_800::Variable& field) {
  const int level = field.GetMeasurementLevel();
  return level == global_800::kNominal || level == global_800::kOrdinal;
}

bool HasCodeValues(const mdt_800::Encoder* encoder) {
  return encoder == nullptr ||
         dynamic_cast<const mdt_800::IdentityEncoder*>(encoder) != nullptr;
}

// Everything CheckField reads of one field. Its views point into the field
// and into `repaired`, whose texts never move: it is built in place and
// never copied.
struct FieldValues {
  FieldValues() = default;
  FieldValues(const FieldValues&) = delete;
  FieldValues& operator=(const FieldValues&) = delete;

  // `text` as the documents write it: `text` itself when writing leaves it
  // as it is (nearly always), else a repaired copy kept in `repaired`.
  const std::string* Written(const std::string& text) {
    if (IsWrittenAsIs(text)) return &text;
    return &repaired.emplace_back(WrittenText(text));
  }

  // A declared value of `part` `index`, as written.
  Declared Declare(FieldPart part, std::size_t index,
                   const mdt_800::Variant& value) {
    const std::string* written = Written(value.ToString());
    const bool text = value.GetType() == mdt_800::Variant::kText;
    return Declared{&value, written, text ? TextHash(*written) : 0, part, text,
                    false,  index};
  }

  // The category values: decoded values, entry by entry, then "values".
  std::vector<Declared> valid;
  // The first text of each decode entry that is read (the first of its
  // code) and has one, where it is not the text of the entry's first value
  // (which is then marked `first`): an interval's right end, a number that
  // scores write in fewer digits.
  struct FirstText {
    std::size_t entry;
    std::uint32_t hash;
    std::string_view text;
  };
  std::vector<FirstText> ownFirstTexts;
  // The number of codes of a target whose codes are its values: 0, 1, ...
  // up to it, written in number text.
  int codeCount = 0;
  std::vector<Declared> missing;
  std::deque<std::string> repaired;
};

// Whether each of `codes` is the first of its code (NaN never is), without
// a node per code: positions sorted by code, the first of each run marked.
// Codes that rise (as they mostly do) are each the first of their code.
std::vector<bool> FirstOfEachCode(const std::vector<double>& codes) {
  const bool rising =
      std::adjacent_find(codes.begin(), codes.end(), [](double a, double b) {
        return !(a < b);
      }) == codes.end();
  if (rising && (codes.empty() || !std::isnan(codes.front())))
    return std::vector<bool>(codes.size(), true);
  std::vector<std::size_t> order;
  order.reserve(codes.size());
  for (std::size_t j = 0; j < codes.size(); ++j) {
    if (!std::isnan(codes[j])) order.push_back(j);
  }
  const auto byCode = [&](std::size_t a, std::size_t b) {
    return codes[a] < codes[b];
  };
  if (!std::is_sorted(order.begin(), order.end(), byCode))
    std::stable_sort(order.begin(), order.end(), byCode);
  std::vector<bool> first(codes.size(), false);
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k == 0 || codes[order[k - 1]] != codes[order[k]])
      first[order[k]] = true;
  }
  return first;
}

// The number of items of the sets of `sets` that are not intervals, for
// the room of a list of them.
std::size_t CountItems(const mdt_800::EncodingSets& sets) {
  std::size_t count = 0;
  for (const mdt_800::EncodingSet* set : sets.GetEncodingSetList()) {
    if (typeid(*set) != typeid(mdt_800::Interval))
      count += set->GetItems().size();
  }
  return count;
}

void GatherValues(const mdt_800::Variable& field, FieldRole role,
                  const FieldLayout& layout, int targetCategories,
                  FieldValues& values) {
  const mdt_800::Encoder* encoder = field.GetEncoding();
  const bool decoded = role != FieldRole::kWeight && !HasCodeValues(encoder);
  if (role != FieldRole::kWeight) {
    // Room for one value a decode entry, as most have, and the listed
    // values: a list grown by doubling would hold up to twice that.
    values.valid.reserve((decoded ? layout.decodeCodes.size() : 0) +
                         field.ListValues().size());
  }
  if (decoded) {
    // Only the first entry of a code is ever decoded; NaN matches none.
    const std::vector<bool> read = FirstOfEachCode(layout.decodeCodes);
    for (std::size_t j = 0; j < layout.decodeCodes.size(); ++j) {
      if (!read[j]) continue;
      const mdt_800::DecodeEntry* entry =
          encoder->FindEntry(layout.decodeCodes[j]);
      if (entry == nullptr) continue;
      const std::size_t start = values.valid.size();
      for (const mdt_800::EncodingSet* set : entry->sets.GetEncodingSetList()) {
        if (typeid(*set) == typeid(mdt_800::Interval)) continue;
        for (const mdt_800::EncodingItem& item : set->GetItems()) {
          const mdt_800::Variant& value = item.GetValue();
          if (value.IsEmpty()) continue;
          values.valid.push_back(values.Declare(FieldPart::kDecode, j, value));
        }
      }
      const std::string first = FirstText(entry->sets);
      if (first.empty()) continue;
      // Mostly the text of the entry's first value.
      if (values.valid.size() > start && values.valid[start].text() == first) {
        values.valid[start].first = true;
        continue;
      }
      const std::string_view text = values.repaired.emplace_back(first);
      values.ownFirstTexts.push_back({j, TextHash(text), text});
    }
  }
  if (role != FieldRole::kWeight) {
    const std::vector<mdt_800::Value>& listed = field.ListValues();
    for (std::size_t k = 0; k < listed.size(); ++k) {
      const mdt_800::Variant& value = listed[k].GetValue();
      if (value.IsEmpty()) continue;
      values.valid.push_back(values.Declare(FieldPart::kValues, k, value));
    }
  }
  if (role == FieldRole::kTarget && HasCodeValues(encoder)) {
    values.codeCount = std::max(targetCategories, 0);
  }
  const mdt_800::MissingValues* missing =
      encoder != nullptr ? encoder->GetMissingValues() : nullptr;
  if (missing != nullptr) {
    const mdt_800::EncodingSets& all = missing->GetEncodingSets();
    values.missing.reserve(CountItems(all));
    const std::vector<mdt_800::EncodingSet*>& sets = all.GetEncodingSetList();
    for (std::size_t k = 0; k < sets.size(); ++k) {
      if (typeid(*sets[k]) == typeid(mdt_800::Interval)) continue;
      for (const mdt_800::EncodingItem& item : sets[k]->GetItems()) {
        const mdt_800::Variant& value = item.GetValue();
        if (value.IsEmpty()) continue;
        values.missing.push_back(values.Declare(FieldPart::kMissing, k, value));
      }
    }
  }
}

std::string CodeText(int code) {
  return KnTree_800::NumberToText(static_cast<double>(code));
}

void CheckFits(const mdt_800::Variable& field, const FieldValues& values,
               std::vector<FieldFinding>& findings) {
  const std::string dataType(PmmlDataType(field));
  if (!IsNumericType(dataType)) return;
  const std::string type = "the field's PMML dataType \"" + dataType + "\" (" +
                           DataTypeReason(field) + ")";
  const std::string where = ", so the PMML document shows it where " +
                            std::string(dataType == "double" ? "a number"
                                        : dataType == "date" ? "a date"
                                                             : "an integer") +
                            " belongs";
  const TextCheck fits = TextCheckOf(dataType);
  Tally tally;
  const auto value = [&](const Declared& d) {
    if (fits(d.text())) return;
    tally.Note(d.part, d.index, [&] {
      const bool same = d.value->GetType() == mdt_800::Variant::kText ||
                        QuoteValue(*d.value) == d.text();
      return "the value " + QuoteValue(*d.value) +
             (same ? std::string()
                   : " is written " + QuoteJsonString(d.text()) + ", which") +
             " is not of " + type + where;
    });
  };
  // In the order of the file: each decode entry's values and first text,
  // then the listed values, then the user-missing values.
  std::size_t next = 0;
  for (const FieldValues::FirstText& first : values.ownFirstTexts) {
    const std::size_t entry = first.entry;
    const std::string_view text = first.text;
    // The first text is mostly one of the entry's values, checked with it.
    bool shown = false;
    for (; next < values.valid.size() &&
           values.valid[next].part == FieldPart::kDecode &&
           values.valid[next].index <= entry;
         ++next) {
      value(values.valid[next]);
      shown = shown || (values.valid[next].index == entry &&
                        values.valid[next].text() == text);
    }
    if (shown || fits(text)) continue;
    tally.Note(FieldPart::kDecode, entry, [&] {
      return "the code of this entry is written " + QuoteJsonString(text) +
             " in the PMML scores and splits, which is not of " + type;
    });
  }
  for (; next < values.valid.size(); ++next) value(values.valid[next]);
  // The codes' number text is digits, so they fit or fail alike, as code 0.
  for (int code = 0; code < values.codeCount; ++code) {
    if (NumberFitsDataType(dataType, static_cast<double>(code))) break;
    tally.Note(FieldPart::kField, 0, [&] {
      const std::string text = CodeText(code);
      return "category code " + text + " is written " + QuoteJsonString(text) +
             ", which is not of " + type + where;
    });
  }
  for (const Declared& d : values.missing) value(d);
  tally.AppendTo(findings, "values of the field do not fit");
}

// The category values written alike: the DataField would list one Value
// twice, and the target's OutputFields would repeat.
void CheckCategoryRepeats(const FieldValues& values,
                          std::vector<FieldFinding>& findings) {
  Tally repeats;
  std::set<std::size_t> repeatedEntries;
  for (const Repeat& repeat : FindRepeats(values.valid)) {
    const Declared& d = values.valid[repeat.index];
    const Declared& earlier = values.valid[repeat.first];
    // The declared categories form lists a listed value only when no equal
    // value came before it.
    const bool equal = *earlier.value == *d.value;
    if (d.part == FieldPart::kValues && equal) continue;
    if (d.part == FieldPart::kDecode) repeatedEntries.insert(d.index);
    repeats.Note(d.part, d.index, [&] {
      return "the value " + QuoteValue(*d.value) +
             (equal && d.value->GetType() == mdt_800::Variant::kText
                  ? std::string(" is also")
                  : " is written " + QuoteJsonString(d.text()) + ", as") +
             " the value of " + PartName(earlier.part, earlier.index) +
             (equal && d.value->GetType() == mdt_800::Variant::kText
                  ? std::string()
                  : std::string(" is")) +
             ", so the PMML DataField lists the Value " +
             QuoteJsonString(d.text()) + " twice";
    });
  }
  repeats.AppendTo(findings, "values of the field repeat one before");

  // Two codes whose first texts are both the texts of their entries' first
  // values repeat a value above, whose entry is not told again; so only
  // entries with a first text of their own can add a finding here.
  if (values.ownFirstTexts.empty()) return;
  // Every first text, in entry order.
  std::vector<FieldValues::FirstText> firsts;
  std::size_t own = 0;
  const auto takeOwn = [&](std::size_t upTo) {
    for (; own < values.ownFirstTexts.size() &&
           values.ownFirstTexts[own].entry <= upTo;
         ++own) {
      firsts.push_back(values.ownFirstTexts[own]);
    }
  };
  for (const Declared& d : values.valid) {
    if (!d.first) continue;
    takeOwn(d.index);
    firsts.push_back({d.index, d.Hash(), d.text()});
  }
  takeOwn(std::numeric_limits<std::size_t>::max());
  Tally codes;
  const std::vector<Repeat> repeatedCodes = FindRepeats(
      firsts.size(), [&](std::size_t i) { return firsts[i].text; },
      [&](std::size_t i) { return firsts[i].hash; },
      [](std::size_t, long&) { return false; });
  for (const Repeat& repeat : repeatedCodes) {
    const std::size_t entry = firsts[repeat.index].entry;
    if (repeatedEntries.count(entry) != 0) continue;
    const std::string_view text = firsts[repeat.index].text;
    const std::size_t earlier = firsts[repeat.first].entry;
    codes.Note(FieldPart::kDecode, entry, [&] {
      return "the code of this entry is written " + QuoteJsonString(text) +
             " in the PMML scores and splits, as that of decode[" +
             std::to_string(earlier) +
             "] is, so the document cannot tell the two apart";
    });
  }
  codes.AppendTo(findings, "codes repeat the text of one before");
}

void CheckMissing(const FieldValues& values, bool categorical,
                  std::vector<FieldFinding>& findings) {
  Tally repeats;
  for (const Repeat& repeat : FindRepeats(values.missing)) {
    const Declared& d = values.missing[repeat.index];
    const Declared& earlier = values.missing[repeat.first];
    repeats.Note(d.part, d.index, [&] {
      return "the user-missing value " + QuoteValue(*d.value) + " is written " +
             QuoteJsonString(d.text()) + ", as one of " +
             PartName(earlier.part, earlier.index) +
             " is, so the PMML DataField lists that missing Value twice";
    });
  }
  repeats.AppendTo(findings, "user-missing values repeat one before");
  if (!categorical || values.missing.empty()) return;

  // A field's "values" may list its user-missing values too, as a list of
  // every value it takes; only the decode table says what is a category.
  // One list of the decoded values, the codes and the user-missing values:
  // a user-missing value whose first alike is before it in the list is a
  // category value.
  std::vector<const Declared*> decoded;
  for (const Declared& d : values.valid) {
    if (d.part == FieldPart::kDecode) decoded.push_back(&d);
  }
  // The codes' texts are made only here, and only when there are codes.
  std::vector<std::string> codeTexts;
  codeTexts.reserve(static_cast<std::size_t>(values.codeCount));
  for (int code = 0; code < values.codeCount; ++code)
    codeTexts.push_back(CodeText(code));
  const std::size_t categories = decoded.size() + codeTexts.size();
  const auto text = [&](std::size_t i) -> std::string_view {
    if (i < decoded.size()) return decoded[i]->text();
    if (i < categories) return codeTexts[i - decoded.size()];
    return values.missing[i - categories].text();
  };
  const auto hash = [&](std::size_t i) {
    if (i < decoded.size()) return decoded[i]->Hash();
    if (i < categories) return TextHash(codeTexts[i - decoded.size()]);
    return values.missing[i - categories].Hash();
  };
  const auto integer = [&](std::size_t i, long& n) {
    if (i < decoded.size()) return AsPlainInteger(*decoded[i]->value, n);
    if (i < categories) {
      n = static_cast<long>(i - decoded.size());
      return true;
    }
    return AsPlainInteger(*values.missing[i - categories].value, n);
  };
  Tally both;
  for (const Repeat& repeat :
       FindRepeats(categories + values.missing.size(), text, hash, integer)) {
    const std::size_t category = repeat.first;
    if (repeat.index < categories || category >= categories) continue;
    const Declared& d = values.missing[repeat.index - categories];
    both.Note(d.part, d.index, [&] {
      const std::string name =
          category < decoded.size()
              ? PartName(decoded[category]->part, decoded[category]->index)
              : "category code " + std::string(text(category));
      return "the user-missing value " + QuoteValue(*d.value) +
             " is also a category value of the field (" + name +
             "), so the PMML DataField lists the Value " +
             QuoteJsonString(d.text()) + " both as valid and as missing";
    });
  }
  both.AppendTo(findings, "user-missing values are category values too");
}

}  // namespace

std::string WrittenText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharLength(text, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    const std::string_view c = text.substr(i, length);
    i += length;
    const auto lead = static_cast<unsigned char>(c[0]);
    const bool control = length == 1 && lead < 0x20 && lead != '\t' &&
                         lead != '\n' && lead != '\r';
    if (control || c == "\xEF\xBF\xBE" || c == "\xEF\xBF\xBF") {
      out += kReplacement;
    } else {
      out += c;
    }
  }
  return out;
}

std::string WrittenValue(const mdt_800::Variant& value) {
  if (value.IsEmpty()) return std::string();
  return WrittenText(value.ToString());
}

std::string_view PmmlDataType(const mdt_800::Variable& field) {
  return TreeOut_800::PMMLDataType(field);
}

bool FitsDataType(std::string_view dataType, std::string_view text) {
  if (dataType == "string") return true;
  return TextCheckOf(dataType)(text);
}

bool NumberFitsDataType(std::string_view dataType, double value) {
  if (dataType == "string") return true;
  // Number text spells every finite double as a decimal number.
  if (dataType == "double") return std::isfinite(value);
  if (dataType == "date") return false;
  // "%.15g" writes a whole number below 10^15 in digits, a larger one with
  // an exponent.
  return std::isfinite(value) && std::trunc(value) == value &&
         std::fabs(value) < 1e15;
}

void CheckField(const mdt_800::Variable& field, FieldRole role,
                const FieldLayout& layout, int targetCategories,
                std::vector<FieldFinding>& findings) {
  const int level = field.GetMeasurementLevel();
  if (level < global_800::kNominal || level > global_800::kContinuous) {
    findings.push_back(FieldFinding{
        FieldPart::kLevel, 0,
        "level " + std::to_string(level) +
            " is no measurement level, so the PMML DataField has optype "
            "\"UNKNOWN\"; the PMML document will not be valid"});
  }
  FieldValues values;
  GatherValues(field, role, layout, targetCategories, values);
  CheckFits(field, values, findings);
  const bool categorical = role != FieldRole::kWeight && IsCategorical(field);
  if (categorical) CheckCategoryRepeats(values, findings);
  CheckMissing(values, categorical, findings);
}

namespace {

// Gives `visit` the texts of the target's categories as its probability
// OutputFields name them, one by one (there may be a million): those of
// the target's codes (0 up to `categories`), an ordinal target's those of
// all codes its map encoder lists.
template <typename Visit>
void VisitOutputCategoryTexts(const mdt_800::Variable& target, int categories,
                              Visit visit) {
  if (target.GetMeasurementLevel() == global_800::kContinuous ||
      categories <= 0) {
    return;
  }
  const mdt_800::Encoder* encoder = target.GetEncoding();
  const auto visitSets = [&](const mdt_800::EncodingSets& sets) {
    for (const mdt_800::EncodingSet* set : sets.GetEncodingSetList()) {
      if (typeid(*set) == typeid(mdt_800::Interval)) continue;
      for (const mdt_800::EncodingItem& item : set->GetItems()) {
        if (!item.GetValue().IsEmpty()) visit(WrittenValue(item.GetValue()));
      }
    }
  };
  const auto visitDecoded = [&](double code) {
    if (dynamic_cast<const mdt_800::IdentityEncoder*>(encoder) != nullptr) {
      visitSets(encoder->Decode(code));
    } else if (const mdt_800::DecodeEntry* entry = encoder->FindEntry(code)) {
      visitSets(entry->sets);
    }
  };
  if (target.GetMeasurementLevel() == global_800::kOrdinal &&
      encoder != nullptr) {
    if (const auto* map = dynamic_cast<const mdt_800::MapEncoder*>(encoder)) {
      for (const int code : map->EncodedValues()) visitDecoded(code);
    }
    return;
  }
  for (int code = 0; code < categories; ++code) {
    if (encoder == nullptr) {
      visit(KnTree_800::NumberToText(static_cast<double>(code)));
    } else {
      visitDecoded(code);
    }
  }
}

}  // namespace

void CheckFieldNames(const mdt_800::ModelMetadata& metadata,
                     const std::vector<std::string>& fieldPlaces,
                     int targetCategories,
                     std::vector<std::vector<std::string>>& nameTexts) {
  std::vector<const mdt_800::Variable*> fields;
  for (const mdt_800::Variable& predictor : metadata.GetPredictors()) {
    fields.push_back(&predictor);
  }
  const mdt_800::Variable& target = *metadata.GetTargetVariable();
  const std::size_t targetIndex = fields.size();
  fields.push_back(&target);
  for (const mdt_800::Variable* weight : {metadata.GetFrequencyWeightVariable(),
                                          metadata.GetCaseWeightVariable()}) {
    if (weight != nullptr) fields.push_back(weight);
  }
  nameTexts.assign(fields.size(), {});

  std::vector<std::string> written;
  for (const mdt_800::Variable* field : fields) {
    written.push_back(WrittenText(field->GetName()));
  }
  std::vector<std::size_t> firstNamed(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) firstNamed[i] = i;
  const std::vector<Repeat> repeatedNames = FindRepeats(
      fields.size(),
      [&](std::size_t i) { return std::string_view(written[i]); },
      [&](std::size_t i) { return TextHash(written[i]); },
      [](std::size_t, long&) { return false; });
  for (const Repeat& repeat : repeatedNames)
    firstNamed[repeat.index] = repeat.first;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& name = fields[i]->GetName();
    if (name.empty()) {
      nameTexts[i].push_back(
          "the name is empty, so the PMML document has a DataField named \"\" "
          "that no field of a record can match");
      continue;
    }
    if (firstNamed[i] == i) continue;
    const std::size_t earlier = firstNamed[i];
    const bool same = fields[earlier]->GetName() == name;
    nameTexts[i].push_back(
        "the name " + QuoteJsonString(name) +
        (same ? std::string(" is also")
              : " is written " + QuoteJsonString(written[i]) + ", as") +
        " the name of " + fieldPlaces[earlier] + (same ? "" : " is") +
        ", so the PMML document holds two DataFields named " +
        QuoteJsonString(written[i]));
  }

  // The target's OutputFields, in the order the Output lists them: its
  // predicted value, the probability of the prediction and of each
  // category (with categories), the entity identifier.
  const std::string& targetName = written[targetIndex];
  // The categories that the fields' names could name, found in one pass
  // over the categories (which may be many, the fields few).
  const std::string_view kProbability = "$RP-";
  std::vector<std::string_view> candidates;
  for (const std::string& name : written) {
    if (name.compare(0, 4, kProbability) == 0)
      candidates.push_back(std::string_view(name).substr(4));
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()),
                   candidates.end());
  std::vector<bool> candidateIsCategory(candidates.size(), false);
  bool anyCategory = false;
  bool targetNamed = false;
  VisitOutputCategoryTexts(
      target, targetCategories, [&](const std::string& category) {
        anyCategory = true;
        targetNamed = targetNamed || category == targetName;
        const auto at =
            std::lower_bound(candidates.begin(), candidates.end(), category);
        if (at != candidates.end() && *at == category)
          candidateIsCategory[static_cast<std::size_t>(
              at - candidates.begin())] = true;
      });
  if (targetNamed) {
    nameTexts[targetIndex].push_back(
        "the target's category " + QuoteJsonString(targetName) +
        " gives the OutputField " + QuoteJsonString("$RP-" + targetName) +
        ", the name of the probability of the prediction too, so the "
        "PMML Output holds two OutputFields of that name");
  }
  const auto isCategory = [&](std::string_view text) {
    const auto at =
        std::lower_bound(candidates.begin(), candidates.end(), text);
    return at != candidates.end() && *at == text &&
           candidateIsCategory[static_cast<std::size_t>(at -
                                                        candidates.begin())];
  };
  const auto outputOf = [&](const std::string& name) -> std::string {
    if (name == "$R-" + targetName) return "the target's predicted value";
    if (anyCategory && name.compare(0, 4, kProbability) == 0) {
      const std::string_view category = std::string_view(name).substr(4);
      if (category == targetName) return "the probability of the prediction";
      if (isCategory(category)) {
        return "the probability of category " +
               QuoteJsonString(std::string(category));
      }
    }
    if (name == "$RI-" + targetName) return "the entity identifier";
    return std::string();
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string what = outputOf(written[i]);
    if (what.empty()) continue;
    nameTexts[i].push_back("the name " + QuoteJsonString(written[i]) +
                           " is also that of the PMML OutputField of " + what +
                           ", so the document holds a DataField and an "
                           "OutputField of that name");
  }
}

}  // namespace host
