// The per-document cache of decoded code texts.
#include "treeout/shared/decode_cache.h"

#include <bit>
#include <functional>
#include <vector>

#include "common/number_chars.h"
#include "common/round_trip_number_text.h"
#include "treeout/common/number_text.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_sets.h"
#include "treeout/metadata/variable.h"
#include "xmlu/xml_text.h"

namespace TreeOut_800 {

// Keys equal in both members hash equally, as the map requires; the code's hash is multiplied
// before the XOR.
std::size_t DecodeCache::KeyHash::operator()(const Key& key) const {
  return std::hash<const void*>()(key.variable) ^
         std::hash<std::uint64_t>()(key.codeBits) * 0x9E3779B97F4A7C15ULL;
}

// The key leaves out `rule`, so a cache must serve a single rule until Clear: a second rule would
// be given the first one's text.
std::string DecodeCache::Get(const mdt_800::Variable& variable,
                             const mdt_800::Encoder& encoder, double code,
                             FirstSetRule rule) {
  // Comparing bits lets a NaN find its own entry, which comparing doubles would not; 0.0 and -0.0
  // get separate entries.
  const Key key{&variable, std::bit_cast<std::uint64_t>(code)};
  if (const auto known = texts_.find(key); known != texts_.end()) {
    return known->second.text;
  }
  std::string text = DecodeFirstSet(encoder, code, rule);
  // Nothing is evicted: with 4095 texts one more is kept, and from 4096 on new codes are decoded
  // at each call while kept ones are still found.
  if (texts_.size() < kMaxTexts) {
    // Get does not return the flag, but a later View of the same key reads it from the entry.
    const bool plain = xmlu_800::IsPlainText(text);
    texts_.emplace(key, Kept{text, plain});
  }
  return text;
}

CodeText DecodeCache::View(const mdt_800::Variable& variable,
                           const mdt_800::Encoder& encoder, double code,
                           FirstSetRule rule) {
  const Key key{&variable, std::bit_cast<std::uint64_t>(code)};
  auto known = texts_.find(key);
  if (known == texts_.end()) {
    std::string text = DecodeFirstSet(encoder, code, rule);
    // A text past the bound lives in `held_`, so the next Hold overwrites it.
    if (texts_.size() >= kMaxTexts) return Hold(std::move(text));
    const bool plain = xmlu_800::IsPlainText(text);
    // The map's texts stay where they are until Clear.
    known = texts_.emplace(key, Kept{std::move(text), plain}).first;
  }
  return CodeText{known->second.text, known->second.plain};
}

bool DecodeCache::PlainName(const std::string& name) {
  for (const Name& known : names_) {
    // Addresses are compared, not characters: equal names in two strings take two slots, and a
    // string changed in place would keep its old flag.
    if (known.name == &name) return known.plain;
  }
  Name& entry = names_[nextName_];
  // The slots are reused in a ring: after slot 7 comes (7 + 1) % 8 = 0, so a ninth name replaces
  // the oldest.
  nextName_ = (nextName_ + 1) % names_.size();
  entry = Name{&name, xmlu_800::IsPlainText(name)};
  return entry.plain;
}

CodeText DecodeCache::Hold(std::string text) {
  // Moved first, so that the view returned points into the member and not into the parameter,
  // which ends with the call.
  held_ = std::move(text);
  return CodeText{held_, xmlu_800::IsPlainText(held_)};
}

std::string DecodeFirstSet(const mdt_800::Encoder& encoder, double code,
                           DecodeCache::FirstSetRule rule) {
  // The sets belong to the decoded value, which must outlive the reading.
  const mdt_800::EncodingSets decoded = encoder.Decode(code);
  const std::vector<mdt_800::EncodingSet*>& sets = decoded.GetEncodingSetList();
  // The rule returns its own string, so the text survives `decoded`.
  return sets.empty() ? std::string() : rule(*sets.front());
}

CodeText DecodeCodeView(const mdt_800::Variable& variable, double code,
                        DecodeCache& cache, DecodeCache::FirstSetRule rule) {
  const mdt_800::Encoder* encoder = variable.GetEncoding();
  if (encoder == nullptr) {
    char text[KnTree_800::kMaxNumberTextSize];
    char* const end = KnTree_800::WriteNumberText(text, code);
    // The buffer ends with this call, so its characters are copied into the cache before a view is
    // given out.
    return cache.Hold(std::string(text, end));
  }
  return cache.View(variable, *encoder, code, rule);
}

std::string DecodeCodeText(const mdt_800::Variable& variable, double code,
                           DecodeCache* cache, DecodeCache::FirstSetRule rule) {
  const mdt_800::Encoder* encoder = variable.GetEncoding();
  if (encoder == nullptr) return KnTree_800::NumberToText(code);
  if (cache == nullptr) return DecodeFirstSet(*encoder, code, rule);
  return cache->Get(variable, *encoder, code, rule);
}

std::string DecodeSplitValue(const mdt_800::Variable& variable, double value,
                             bool exact, DecodeCache& cache,
                             DecodeCache::FirstSetRule standard,
                             DecodeCache::FirstSetRule exactRule) {
  // Copied out of the view, so the result stays valid when the cache is used again.
  if (!exact)
    return std::string(DecodeCodeView(variable, value, cache, standard).text);
  const mdt_800::Encoder* encoder = variable.GetEncoding();
  if (encoder == nullptr) return KnTree_800::RoundTripNumberText(value);
  // Going through the cache here could return the standard text kept under the same key, or leave
  // an exact text for later standard calls.
  return DecodeFirstSet(*encoder, value, exactRule);
}

}  // namespace TreeOut_800
