// What the pugixml baselines of the benchmarks share: byte counters for
// pugixml's writer, and the host side of a second, independent writer of a
// tree document (the category codes the splits use, split treatments,
// number text), built from the same host tree as ours.
#ifndef TREEOUT_BENCH_PUGI_BASELINE_H_
#define TREEOUT_BENCH_PUGI_BASELINE_H_

#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "treeout/metadata/model_metadata.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/core_settings.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"

namespace treeout_bench {

// A pugixml writer that keeps nothing and counts what it is given.
class CountingWriter : public pugi::xml_writer {
 public:
  void write(const void*, size_t size) override { count_ += size; }
  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

// A pugixml writer that keeps the text, for the baseline checks.
class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override {
    text_.append(static_cast<const char*>(data), size);
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// The host side of a baseline document over one tree and its metadata, both
// borrowed for the object's life.
class PugiBaseline {
 public:
  PugiBaseline(const tree_800::TreeAlgorithmBase& tree,
               const mdt_800::ModelMetadata& metadata);

 protected:
  // The number text of `value`, valid until the next call.
  const char* Number(double value);

  // The split treatment of `predictor`: 0 nominal, 1 ordinal, else scale.
  int Choice(int predictor) const;

  // Per predictor and then for the target: the codes the splits use
  // (nominal predictors every code of every branch, ordinal ones the bounded
  // ends, the target 0 .. n-1 for a root with n categories).
  void BuildCategoryIndex();

  // Calls `handle` with the primary split rules and then the surrogates.
  template <typename Handle>
  static void ForEachRule(const tree_800::Node& node, Handle handle) {
    for (int i = 0; i < node.GetSplitRuleCount(); ++i) {
      std::unique_ptr<tree_800::SplitRule> rule(node.GetSplitRule(i));
      if (rule != nullptr) handle(*rule);
    }
    for (int i = 0; i < node.GetSurrogateCount(); ++i) {
      std::unique_ptr<tree_800::SplitRule> rule(node.GetSurrogate(i));
      if (rule != nullptr) handle(*rule);
    }
  }

  const tree_800::TreeAlgorithmBase& tree_;
  const mdt_800::ModelMetadata& metadata_;
  std::unique_ptr<tree_800::AlgSettings> settings_;
  const tree_800::CoreSettings* core_;
  std::vector<std::set<double>> index_;  // the target's set last

 private:
  void CollectCodes(const tree_800::SplitRule& rule);

  std::string number_;
};

// Replaces every `from` in `text` by `to`.
void ReplaceEvery(std::string& text, const std::string& from,
                  const std::string& to);

// Evens out what pugixml's layout (saved with format_indent and an empty
// indent) does otherwise than our writer: empty elements end in " />", ">"
// is escaped in text but not in attribute values, and the document ends in
// a line feed. Both texts are changed; true when they are then equal.
bool SameDocument(std::string ours, std::string pugi);

}  // namespace treeout_bench

#endif  // TREEOUT_BENCH_PUGI_BASELINE_H_
