// The per-document cache of decoded code texts.
#include "treeout/shared/decode_cache.h"

#include <bit>
#include <functional>

#include "common/number_text.h"
#include "metadata/variable.h"

namespace TreeOut_800 {

std::size_t DecodeCache::KeyHash::operator()(const Key& key) const {
  return std::hash<const void*>()(key.variable) ^
         std::hash<std::uint64_t>()(key.codeBits) * 0x9E3779B97F4A7C15ULL;
}

std::string DecodeCache::Get(const mdt_800::Variable& variable,
                             const mdt_800::Encoder& encoder, double code,
                             DecodeRule decode) {
  const Key key{&variable, std::bit_cast<std::uint64_t>(code)};
  if (const auto known = texts_.find(key); known != texts_.end()) {
    return known->second;
  }
  std::string text = decode(encoder, code);
  if (texts_.size() < kMaxTexts) texts_.emplace(key, text);
  return text;
}

std::string DecodeCodeText(const mdt_800::Variable& variable, double code,
                           DecodeCache* cache, DecodeCache::DecodeRule decode) {
  const mdt_800::Encoder* encoder = variable.GetEncoding();
  if (encoder == nullptr) return KnTree_800::NumberToText(code);
  if (cache == nullptr) return decode(*encoder, code);
  return cache->Get(variable, *encoder, code, decode);
}

}  // namespace TreeOut_800
