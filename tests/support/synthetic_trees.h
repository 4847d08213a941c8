// Synthetic trained trees for benchmarks and tests: balanced classification
// and regression trees of any size and deep chains, built through the
// in-memory host with realistic numbers (fractional counts, proportions of
// fifteen significant digits) and field texts that a caller may replace.
#ifndef TREEOUT_TESTS_SUPPORT_SYNTHETIC_TREES_H_
#define TREEOUT_TESTS_SUPPORT_SYNTHETIC_TREES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "treeout/host/mem_tree.h"
#include "treeout/metadata/model_metadata.h"

namespace treeout_synthetic {

// Predictor indexes of every synthetic model. Region and channel are nominal
// and encoded (their codes decode to texts), the age band is ordinal with
// plain codes and value labels, income is continuous.
inline constexpr int kRegion = 0;
inline constexpr int kAgeBand = 1;
inline constexpr int kIncome = 2;
inline constexpr int kChannel = 3;
inline constexpr int kPredictorCount = 4;

// Category counts of the categorical fields. Age band codes run from 1 to
// kAgeBandCount; the other fields' codes from 0.
inline constexpr int kRegionCount = 6;
inline constexpr int kAgeBandCount = 8;
inline constexpr int kChannelCount = 4;
inline constexpr int kTargetCount = 3;

// The texts of one field. `categories` are the texts the codes of an
// encoded field decode to (code i to entry i); `valueLabels` are the labels
// of those categories (of the codes, for a field without encoder). An empty
// value label means none.
struct FieldTexts {
  std::string name;
  std::string label;
  std::vector<std::string> categories;
  std::vector<std::string> valueLabels;
};

// Every text of a synthetic model. `predictors` holds kPredictorCount
// entries in predictor order.
struct ModelTexts {
  std::vector<FieldTexts> predictors;
  FieldTexts target;
};

// The default texts: plain English names and labels. For a classification
// model the target is an encoded nominal field of kTargetCount categories;
// for a regression model a continuous field without categories.
ModelTexts DefaultTexts(bool classification);

enum class TreeShape {
  // Node i has the children 2i + 1 and 2i + 2 while they exist.
  kBalanced,
  // Every inner node has a terminal first child and an inner second child,
  // down to a last inner node with two terminal children.
  kChain,
};

struct SyntheticOptions {
  bool classification = true;
  TreeShape shape = TreeShape::kBalanced;
  // Balanced: the number of nodes, rounded up to an odd number so that every
  // inner node has two children (at least 1). Chain: the number of inner
  // nodes, that is the depth (at least 1); the tree has 2 * size + 1 nodes.
  std::size_t size = 1;
  // Seeds the numbers; equal options give equal trees.
  std::uint64_t seed = 1;
  // REQUIRES: kPredictorCount predictors; the encoded fields (region,
  // channel and a classification target) have at least their category count
  // of categories; value labels, when given, at least one per category.
  ModelTexts texts = DefaultTexts(true);
  // Region and a classification target stored as strings, as their texts
  // are; by default they are numeric fields (channel is always a string).
  bool textStorage = false;
};

// A model as a host would hand it over: the metadata and the tree over it.
// The tree refers to the metadata's predictors by index only.
struct SyntheticModel {
  std::unique_ptr<mdt_800::ModelMetadata> metadata;
  std::unique_ptr<host::MemTree> tree;
};

// Builds the model `options` describe. Inner nodes split on region (nominal)
// and age band (ordinal) in turn, each with one surrogate on channel
// (nominal) or income (scale). Every split has two branches and sends missing
// values to one of them.
SyntheticModel BuildSyntheticModel(const SyntheticOptions& options);

// The model file (docs/model-file.md) of the model `options` describe:
// loaded, it gives the same documents as BuildSyntheticModel(options).
// REQUIRES: every text of `options` is valid UTF-8.
std::string SyntheticModelFile(const SyntheticOptions& options);

// Shorthands with the default texts.
SyntheticModel BuildBalancedClassification(std::size_t nodes,
                                           std::uint64_t seed = 1);
SyntheticModel BuildBalancedRegression(std::size_t nodes,
                                       std::uint64_t seed = 1);
SyntheticModel BuildChainClassification(std::size_t depth,
                                        std::uint64_t seed = 1);

}  // namespace treeout_synthetic

#endif  // TREEOUT_TESTS_SUPPORT_SYNTHETIC_TREES_H_
