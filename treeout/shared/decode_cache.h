// Texts that the codes of fields decode to, kept for the length of one
// document: a node tree names the same few categories over and over, and
// decoding copies the encoder's sets each time.
#ifndef TREEOUT_TREEOUT_SHARED_DECODE_CACHE_H_
#define TREEOUT_TREEOUT_SHARED_DECODE_CACHE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "treeout/shared/scoped_pointer.h"

namespace mdt_800 {
class Encoder;
class EncodingSet;
class Variable;
}  // namespace mdt_800

namespace TreeOut_800 {

// A text a code decodes to, and whether it is plain (xmlu_800::IsPlainText):
// written as it is, without a scan.
struct CodeText {
  std::string_view text;
  bool plain = false;
};

class DecodeCache {
 public:
  // A writer's own rule for the text of a code: it reads the first of the
  // encoding sets the code decodes to.
  using FirstSetRule = std::string (*)(const mdt_800::EncodingSet& first);

  // The text `rule` gives for `code` of `variable`, whose encoder is
  // `encoder` (see DecodeFirstSet): the kept text when this field and code
  // were decoded before, else decoded now and kept (up to a bound). The
  // field is known by its address, so the cache must be cleared when the
  // metadata may change.
  std::string Get(const mdt_800::Variable& variable,
                  const mdt_800::Encoder& encoder, double code,
                  FirstSetRule rule);

  // The same text without a copy: the kept text, or one held for the
  // caller, with whether it is plain (worked out once for a kept text).
  // Valid until the next View or Clear.
  CodeText View(const mdt_800::Variable& variable,
                const mdt_800::Encoder& encoder, double code,
                FirstSetRule rule);

  // `text` held for the caller as View holds it, valid until the next View,
  // Hold or Clear.
  CodeText Hold(std::string text);

  // Whether `name`, the name of a field of the call's metadata (whose text
  // stays where it is for the call), is plain (xmlu_800::IsPlainText);
  // remembered for the few names asked for last.
  bool PlainName(const std::string& name);

  void Clear() {
    texts_.clear();
    held_.clear();
    names_ = {};
  }

 private:
  // Scale splits may name a new cut value at every node; past this bound
  // texts are decoded afresh rather than kept.
  static constexpr std::size_t kMaxTexts = 4096;

  // A field and the bits of one of its codes: equal bits decode equally,
  // NaN included.
  struct Key {
    const mdt_800::Variable* variable;
    std::uint64_t codeBits;
    bool operator==(const Key& other) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  struct Kept {
    std::string text;
    bool plain;
  };

  std::unordered_map<Key, Kept, KeyHash> texts_;
  std::string held_;  // the last text View gave that is not kept
  // Names by their address, replaced in turn.
  struct Name {
    const std::string* name = nullptr;
    bool plain = false;
  };
  std::array<Name, 8> names_{};
  std::size_t nextName_ = 0;
};

// The text `rule` gives for the first set `code` decodes to in `encoder`,
// or "" when it decodes to none.
std::string DecodeFirstSet(const mdt_800::Encoder& encoder, double code,
                           DecodeCache::FirstSetRule rule);

// The text that stands for `code` of `variable` by a writer's `rule`: the
// number text of the code for a field without an encoder, else
// DecodeFirstSet, kept in `cache` (which may be null).
std::string DecodeCodeText(const mdt_800::Variable& variable, double code,
                           DecodeCache* cache, DecodeCache::FirstSetRule rule);

// The same without a copy, valid until the next use of `cache` (see
// DecodeCache::View).
CodeText DecodeCodeView(const mdt_800::Variable& variable, double code,
                        DecodeCache& cache, DecodeCache::FirstSetRule rule);

// The text of a split value `value` of `variable` (a cut value or an
// interval end): without `exact`, the writer's standard text, by
// `standard` through DecodeCodeView; with `exact`, the round-trip text of
// the value for a field without an encoder, else the text `exactRule`
// gives for the first set it decodes to, not kept in `cache` (which holds
// the standard texts).
std::string DecodeSplitValue(const mdt_800::Variable& variable, double value,
                             bool exact, DecodeCache& cache,
                             DecodeCache::FirstSetRule standard,
                             DecodeCache::FirstSetRule exactRule);

// Points a writer's cache pointer at a cache for the length of one call.
using DecodeCacheScope = ScopedPointer<DecodeCache>;

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_SHARED_DECODE_CACHE_H_
