// Speed and memory of the Tree XML and PMML exports, side by side, on
// synthetic trees: balanced classification trees of 10,000 to 1,000,000
// nodes, a regression tree and a chain 100,000 levels deep. Each document of
// each case is written by our adapter (XMLOutputAdapter, PMMLOutputAdapter)
// and, as a baseline, by a pugixml DOM that builds the same document from
// the same host tree. The StatXML summary is timed after a PMML document on
// the same adapter. Output goes to a stream that only counts bytes, so the
// figures are those of building and writing the documents.
//
// Peak memory: before one extra, untimed export of each case the heap is
// trimmed (malloc_trim) so that freed pages of earlier work must be faulted
// in again, VmRSS is read, and the high-water mark is reset by writing "5" to
// /proc/self/clear_refs; after the export VmHWM minus that VmRSS is the peak
// growth, reported over the output size. The same pass counts the calls of
// operator new (replaced for the whole process by bench/support; pugixml takes
// its DOM pages from malloc, which is not counted).
//
// A second pass over a wrapper of the host that marks the allocations made
// to answer the library (bench/support/counting_host.h) tells our own
// allocations apart from the host's. Both passes follow one untimed export,
// so that what the host works out once for good is not charged to them.
//
// A third run per case and document, the host floor, makes every host call
// and number text of the document without building markup: the part of the
// time that any writer of this document pays. With --benchmark_repetitions
// the summary takes the median run of each benchmark.
//
// Before the runs, and alone with --check (the test suite's quick mode),
// the program compares each baseline's document with ours on small trees
// and fails when one differs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/pugi_baseline.h"
#include "bench/pugi_pmml_document.h"
#include "bench/support/counting_host.h"
#include "bench/support/measure.h"
#include "tests/support/synthetic_trees.h"
#include "treeout/loader/model_loader.h"
#include "treeout/metadata/encoder.h"
#include "treeout/metadata/encoding_set.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/node_iterator.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "treeout/tree/value_set.h"
#include "treeout/xml_output_adapter.h"

namespace {

using treeout_bench::CountingBuffer;
using treeout_bench::CountingTree;
using treeout_bench::CountingWriter;
using treeout_bench::MeasurePass;
using treeout_bench::PassCost;
using treeout_bench::PugiBaseline;
using treeout_bench::PugiPmmlDocument;
using treeout_bench::SameDocument;
using treeout_bench::StringWriter;
using treeout_synthetic::SyntheticModel;

// ---------------------------------------------------------------------------
// The baseline: the same Tree XML document as a pugixml DOM.

// Builds the Tree XML document of one tree with pugixml, following the
// document's rules element by element. Saved with format_indent and an
// empty indent it gives our bytes except that empty elements end in " />",
// ">" is escaped in text but not in attribute values, pairs and end blanks
// of attribute values are not escaped, and the document ends in a line feed.
class PugiTreeDocument : public PugiBaseline {
 public:
  using PugiBaseline::PugiBaseline;

  // Makes every host call and number text of the document but builds no
  // element: pugixml's operations on an empty node do nothing. This is the
  // part of the work that any writer of the document pays.
  void WalkOnly() {
    if (tree_.GetRoot() == nullptr) return;
    BuildCategoryIndex();
    const pugi::xml_node none;
    SetTreeAttributes(none);
    AddDictionary(none);
    AddNodes(none);
  }

  // Builds the document and writes it, prolog and DOCTYPE first, to `out`.
  void Write(pugi::xml_writer& out) {
    if (tree_.GetRoot() == nullptr) return;
    BuildCategoryIndex();
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Tree");
    SetTreeAttributes(root);
    pugi::xml_node version = root.append_child("VersionInfo");
    version.append_attribute("Major").set_value("1");
    version.append_attribute("Minor").set_value("1");
    AddDictionary(root);
    AddNodes(root);
    static constexpr char kProlog[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE Tree>\n\n";
    out.write(kProlog, sizeof kProlog - 1);
    document.save(out, "", pugi::format_indent | pugi::format_no_declaration,
                  pugi::encoding_utf8);
  }

 private:
  static const char* AlgorithmName(int code) {
    if (code == 0 || code == 1) return "C&RT";
    if (code == 2 || code == 3) return "CHAID";
    if (code == 4) return "QUEST";
    return "Unknown";
  }

  void SetTreeAttributes(pugi::xml_node root) {
    const char* algorithm = AlgorithmName(settings_->GetAlgorithm());
    const KnTree_800::KnVersion& t = tree_.GetVersion();
    const KnTree_800::KnVersion& m = metadata_.GetVersion();
    const KnTree_800::KnVersion& x =
        TreeOut_800::XMLOutputAdapter().GetVersion();
    char creation[512];
    std::snprintf(creation, sizeof creation,
                  "Document created by %s version %d.%d.%d, metadata version "
                  "%d.%d.%d, xml export manager version %d.%d.%d",
                  algorithm, t.GetMajor(), t.GetMinor(), t.GetRevision(),
                  m.GetMajor(), m.GetMinor(), m.GetRevision(), x.GetMajor(),
                  x.GetMinor(), x.GetRevision());
    root.append_attribute("CreationInfo").set_value(creation);
    root.append_attribute("Algorithm").set_value(algorithm);
    root.append_attribute("Name").set_value("");
    root.append_attribute("TargetName")
        .set_value(metadata_.GetTargetVariable()->GetName().c_str());
    if (const mdt_800::Variable* w = metadata_.GetFrequencyWeightVariable()) {
      root.append_attribute("FrequencyWeightName")
          .set_value(w->GetName().c_str());
    }
    if (const mdt_800::Variable* w = metadata_.GetCaseWeightVariable()) {
      root.append_attribute("CaseWeightName").set_value(w->GetName().c_str());
    }
  }

  static void AddText(pugi::xml_node parent, const char* name,
                      const char* text) {
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text);
  }

  void AddDictionary(pugi::xml_node root) {
    pugi::xml_node dictionary = root.append_child("Dictionary");
    const std::vector<mdt_800::Variable>& predictors =
        metadata_.GetPredictors();
    for (std::size_t i = 0; i < predictors.size(); ++i) {
      AddVariable(static_cast<int>(i), predictors[i], dictionary);
    }
    AddVariable(-1, *metadata_.GetTargetVariable(), dictionary);
  }

  void AddVariable(int index, const mdt_800::Variable& variable,
                   pugi::xml_node parent) {
    pugi::xml_node element = parent.append_child("Variable");
    element.append_attribute("Name").set_value(variable.GetName().c_str());
    element.append_attribute("Label").set_value(variable.GetLabel().c_str());
    const int level = variable.GetMeasurementLevel();
    static constexpr const char* kLevels[] = {"NOMINAL", "ORDINAL",
                                              "CONTINUOUS"};
    element.append_attribute("MeasurementLevel")
        .set_value(level >= 0 && level <= 2 ? kLevels[level] : "UNKNOWN");
    element.append_attribute("Type").set_value(
        variable.GetStorageType() == 1 ? "1" : "0");
    pugi::xml_node format = element.append_child("FormatSpec");
    format.append_attribute("Format").set_value("5");
    format.append_attribute("Decimals").set_value("2");
    format.append_attribute("Width").set_value("8");
    if (level == 0 || level == 1) AddCategories(index, variable, element);
    const mdt_800::Encoder* encoder = variable.GetEncoding();
    if (encoder != nullptr && encoder->GetMissingValues() != nullptr) {
      AddMissingValues(variable, *encoder->GetMissingValues(), element);
    }
  }

  void AddCategories(int index, const mdt_800::Variable& variable,
                     pugi::xml_node parent) {
    if (index < -1) return;
    const std::set<double>& codes = index >= 0 ? index_[index] : index_.back();
    if (codes.empty()) return;
    pugi::xml_node categories = parent.append_child("Categories");
    const mdt_800::Encoder* encoder = variable.GetEncoding();
    for (const double code : codes) {
      if (encoder == nullptr) {
        AddCategory(variable, mdt_800::Variant(code), categories);
        continue;
      }
      const mdt_800::EncodingSets sets = encoder->Decode(code);
      for (const mdt_800::EncodingSet* set : sets.GetEncodingSetList()) {
        for (const mdt_800::EncodingItem& item : set->GetItems()) {
          AddCategory(variable, item.GetValue(), categories);
        }
      }
    }
  }

  void AddCategory(const mdt_800::Variable& variable,
                   const mdt_800::Variant& value, pugi::xml_node parent) {
    pugi::xml_node category = parent.append_child("Category");
    AddText(category, "Value",
            value.GetType() == mdt_800::Variant::kDouble
                ? Number(value.ToDouble())
                : value.ToCString());
    const std::string label = variable.GetValueLabel(value);
    if (!label.empty()) AddText(category, "Label", label.c_str());
  }

  void AddMissingValues(const mdt_800::Variable& variable,
                        const mdt_800::MissingValues& missing,
                        pugi::xml_node parent) {
    pugi::xml_node element = parent.append_child("MissingValues");
    std::vector<const mdt_800::EncodingSet*> values;
    std::vector<const mdt_800::EncodingSet*> ranges;
    for (const mdt_800::EncodingSet* set :
         missing.GetEncodingSets().GetEncodingSetList()) {
      (dynamic_cast<const mdt_800::Interval*>(set) != nullptr ? ranges : values)
          .push_back(set);
    }
    for (const mdt_800::EncodingSet* set : values) {
      for (const mdt_800::EncodingItem& item : set->GetItems()) {
        if (!item.GetValue().IsEmpty()) {
          AddCategory(variable, item.GetValue(), element);
        }
      }
    }
    for (const mdt_800::EncodingSet* set : ranges) {
      const std::vector<mdt_800::EncodingItem>& items = set->GetItems();
      for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        pugi::xml_node range = element.append_child("Range");
        AddCategory(variable, items[i].GetValue(), range);
        AddCategory(variable, items[i + 1].GetValue(), range);
      }
    }
  }

  static std::string ItemText(const std::vector<mdt_800::EncodingItem>& items,
                              std::size_t i) {
    return i < items.size() ? items[i].GetValue().ToString() : std::string();
  }

  std::string DecodeFirstValue(const mdt_800::Variable& variable, double code) {
    const mdt_800::Encoder* encoder = variable.GetEncoding();
    if (encoder == nullptr) return Number(code);
    const mdt_800::EncodingSets sets = encoder->Decode(code);
    if (sets.GetEncodingSetList().empty()) return std::string();
    const mdt_800::EncodingSet* first = sets.GetEncodingSetList().front();
    if (dynamic_cast<const mdt_800::Interval*>(first) != nullptr) {
      return ItemText(first->GetItems(), 1);
    }
    if (dynamic_cast<const mdt_800::CutPoints*>(first) != nullptr ||
        dynamic_cast<const mdt_800::DiscreteValues*>(first) != nullptr) {
      return ItemText(first->GetItems(), 0);
    }
    return std::string();
  }

  void AddNodes(pugi::xml_node root) {
    const bool classification = tree_.IsClassification();
    pugi::xml_node top =
        root.append_child(classification ? "ClsTree" : "RegTree");
    // The library's prefix walk: chains of any depth, children appended in
    // branch order. `open` holds the elements of the nodes being walked.
    std::vector<pugi::xml_node> open = {top};
    tree_800::PrefixWalk walk(tree_.GetRoot());
    while (walk.Next()) {
      if (!walk.entering()) {
        open.pop_back();
        continue;
      }
      const tree_800::Node& node = *walk.node();
      const pugi::xml_node element = classification
                                         ? AddClsNode(node, open.back())
                                         : AddRegNode(node, open.back());
      if (walk.inner()) open.push_back(element);
    }
  }

  void AddCountAndId(const tree_800::Node& node, pugi::xml_node element) {
    element.append_attribute("Count").set_value(
        Number(node.GetCount(tree_800::kLearningSample)));
    element.append_attribute("Id").set_value(
        Number(static_cast<double>(node.GetNodeId())));
    if (node.GetChildCount() >= 1) {
      element.append_attribute("BiggestChild")
          .set_value(Number(node.GetBiggestChild()));
    }
  }

  pugi::xml_node AddClsNode(const tree_800::Node& node, pugi::xml_node parent) {
    const bool inner = node.GetChildCount() >= 1;
    pugi::xml_node element =
        parent.append_child(inner ? "ClsNode" : "ClsTerminalNode");
    const tree_800::ClsInfo* info = node.GetClsInfo(tree_800::kLearningSample);
    const mdt_800::Variable& target = *metadata_.GetTargetVariable();
    AddText(element, "Value",
            DecodeFirstValue(target, info->GetPredictedCategory()).c_str());
    for (int i = 0; i < info->GetCategoryCount(); ++i) {
      pugi::xml_node percentage = element.append_child("ValuePercentage");
      percentage.append_attribute("Percent").set_value(
          Number(info->GetCategoryProportion(i) * 100));
      AddText(percentage, "Value", DecodeFirstValue(target, i).c_str());
    }
    AddCountAndId(node, element);
    if (inner) AddSplits(node, element);
    return element;
  }

  pugi::xml_node AddRegNode(const tree_800::Node& node, pugi::xml_node parent) {
    const bool inner = node.GetChildCount() >= 1;
    pugi::xml_node element =
        parent.append_child(inner ? "RegNode" : "RegTerminalNode");
    const tree_800::RegInfo* info = node.GetRegInfo(tree_800::kLearningSample);
    element.append_attribute("Prediction")
        .set_value(Number(info->GetPrediction()));
    const double deviation = info->GetStdDev();
    if (deviation != tree_800::SystemMissingValue()) {
      element.append_attribute("Deviation").set_value(Number(deviation));
    }
    AddCountAndId(node, element);
    if (inner) AddSplits(node, element);
    return element;
  }

  void AddSplits(const tree_800::Node& node, pugi::xml_node parent) {
    const auto handle = [this, parent](const tree_800::SplitRule& rule) {
      if (Choice(rule.GetVariable()) != 0) {
        AddScaleSplit(rule, parent);
      } else {
        AddDiscreteSplit(rule, parent);
      }
    };
    std::unique_ptr<tree_800::SplitRule> primary(node.GetSplitRule(0));
    if (primary != nullptr) handle(*primary);
    for (int i = 0; i < node.GetSurrogateCount(); ++i) {
      std::unique_ptr<tree_800::SplitRule> rule(node.GetSurrogate(i));
      if (rule != nullptr) handle(*rule);
    }
  }

  pugi::xml_node SplitElement(const char* name, const tree_800::SplitRule& rule,
                              pugi::xml_node parent,
                              const mdt_800::Variable& variable) {
    pugi::xml_node element = parent.append_child(name);
    element.append_attribute("VarName").set_value(variable.GetName().c_str());
    element.append_attribute("MissingValueMapping")
        .set_value(rule.GetMissingBranch());
    return element;
  }

  void AddDiscreteSplit(const tree_800::SplitRule& rule,
                        pugi::xml_node parent) {
    const mdt_800::Variable& variable =
        metadata_.GetPredictors()[rule.GetVariable()];
    pugi::xml_node element =
        SplitElement("DiscreteSplit", rule, parent, variable);
    for (int b = 0; b < rule.GetBranchCount(); ++b) {
      std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(b));
      const auto* nominal = dynamic_cast<const tree_800::NValueSet*>(set.get());
      if (nominal == nullptr) continue;
      pugi::xml_node mapped = element.append_child("MappedDiscreteValues");
      std::unique_ptr<tree_800::NValueSetIter> it(nominal->CreateIterator());
      while (it->Next()) {
        AddText(mapped, "Value",
                DecodeFirstValue(variable, it->GetValue()).c_str());
      }
    }
  }

  void AddScaleSplit(const tree_800::SplitRule& rule, pugi::xml_node parent) {
    const mdt_800::Variable& variable =
        metadata_.GetPredictors()[rule.GetVariable()];
    pugi::xml_node element = SplitElement("ScaleSplit", rule, parent, variable);
    std::vector<std::pair<tree_800::OValueSet, int>> intervals;
    for (int b = 0; b < rule.GetBranchCount(); ++b) {
      std::unique_ptr<tree_800::ValueSet> set(rule.GetValueSet(b));
      const auto* interval =
          dynamic_cast<const tree_800::OValueSet*>(set.get());
      if (interval != nullptr) intervals.emplace_back(*interval, b);
    }
    std::sort(intervals.begin(), intervals.end(),
              [](const auto& a, const auto& b) {
                return a.first.LowerBelow(b.first);
              });
    for (const auto& [interval, branch] : intervals) {
      if (!interval.HasUpper()) {
        element.append_attribute("TopIntervalMapping").set_value(branch);
        continue;
      }
      pugi::xml_node mapped = element.append_child("MappedOrdinalValue");
      mapped.append_attribute("MappedChildPosition").set_value(branch);
      mapped.append_attribute("LeftOpenInterval")
          .set_value(interval.IsLowerOpen() ? "1" : "0");
      AddText(mapped, "Value",
              DecodeFirstValue(variable, interval.GetUpper()).c_str());
    }
  }
};

// ---------------------------------------------------------------------------
// Cases.

struct Case {
  const char* name;
  std::function<SyntheticModel()> build;
};

// A model text of `n` entries, as the model loader reads it: numbers and
// labels "label i" of fields without encoders.
std::string NumberList(std::size_t n, const char* before, const char* after) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) text += ',';
    text += before;
    text += std::to_string(i);
    text += after;
  }
  return text;
}

std::string ValueLabels(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) text += ',';
    const std::string number = std::to_string(i);
    text += '[';
    text += number;
    text += ",\"label ";
    text += number;
    text += "\"]";
  }
  return text;
}

// Models with `n` category values, where the dictionaries are the bulk of
// the documents: a target of n categories with value labels (every list of
// the target's categories has n entries: its DataField, the Output, the
// root's ScoreDistributions), or a nominal predictor of n categories with
// value labels that the root splits into two branches of n / 2 codes each.
SyntheticModel LoadModelText(const std::string& text) {
  host::LoadedModel loaded;
  std::string error;
  if (!host::LoadModel(text, "bench", &loaded, &error)) {
    std::cerr << error << "\n";
    std::exit(1);
  }
  SyntheticModel model;
  model.metadata = std::move(loaded.metadata);
  model.tree = std::move(loaded.tree);
  return model;
}

SyntheticModel BuildWideTarget(std::size_t n) {
  std::string frequencies;
  for (std::size_t i = 0; i < n; ++i) frequencies += i == 0 ? "1" : ",1";
  return LoadModelText(
      R"({"treeoutModel":1,"metadata":{"predictors":[{"name":"a"},)"
      R"({"name":"b","level":"nominal"}],"target":{"name":"t",)"
      R"("level":"nominal","values":[)" +
      NumberList(n, "", "") + R"(],"valueLabels":[)" + ValueLabels(n) +
      R"(]}},"tree":{"classification":true,"settings":{"algorithm":2,)"
      R"("choices":[2,0]},"root":{"id":1,"count":10,"cls":{"predicted":0,)"
      R"("frequency":[)" +
      frequencies + "]}}}}");
}

SyntheticModel BuildWidePredictor(std::size_t n) {
  std::string even;
  std::string odd;
  for (std::size_t i = 0; i < n; ++i) {
    std::string& branch = i % 2 == 0 ? even : odd;
    if (!branch.empty()) branch += ',';
    branch += std::to_string(i);
  }
  return LoadModelText(
      R"({"treeoutModel":1,"metadata":{"predictors":[{"name":"a"},)"
      R"({"name":"b","level":"nominal","values":[)" +
      NumberList(n, "", "") + R"(],"valueLabels":[)" + ValueLabels(n) +
      R"(]}],"target":{"name":"t","level":"nominal"}},"tree":)"
      R"({"classification":true,"settings":{"algorithm":2,"choices":[2,0]},)"
      R"("root":{"id":1,"count":10,"cls":{"predicted":0,"frequency":[6,4]},)"
      R"("splits":[{"predictor":1,"type":"nominal","branches":[[)" +
      even + "],[" + odd +
      R"(]]}],"children":[{"id":2,"count":5,"cls":{"predicted":0,)"
      R"("frequency":[5,0]}},{"id":3,"count":5,"cls":{"predicted":1,)"
      R"("frequency":[0,5]}}]}}})");
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"cls_10k",
       [] { return treeout_synthetic::BuildBalancedClassification(10000); }},
      {"cls_100k",
       [] { return treeout_synthetic::BuildBalancedClassification(100000); }},
      {"cls_1m",
       [] { return treeout_synthetic::BuildBalancedClassification(1000000); }},
      {"reg_100k",
       [] { return treeout_synthetic::BuildBalancedRegression(100000); }},
      {"chain_100k",
       [] { return treeout_synthetic::BuildChainClassification(100000); }},
      {"targets_1m", [] { return BuildWideTarget(1000000); }},
      {"categories_1m", [] { return BuildWidePredictor(1000000); }},
  };
  return cases;
}

// Keeps the model of one case at a time, so that the largest tree does not
// stay in memory while the others run.
const SyntheticModel& ModelOf(std::size_t caseIndex) {
  static std::size_t current = static_cast<std::size_t>(-1);
  static SyntheticModel model;
  if (current != caseIndex) {
    model = SyntheticModel();
    model = Cases()[caseIndex].build();
    current = caseIndex;
  }
  return model;
}

std::size_t NodeCount(const SyntheticModel& model) {
  return model.tree->size();
}

// The two documents of a case, each written by our adapter, by the pugixml
// baseline and walked for the host floor.
enum class Document { kTreeXML, kPMML };

// One export with our adapter of `tree` (the model's, or a wrapper of it);
// returns the bytes written.
std::size_t ExportTree(Document document,
                       const tree_800::TreeAlgorithmBase& tree,
                       const SyntheticModel& model) {
  CountingBuffer buffer;
  std::ostream out(&buffer);
  if (document == Document::kTreeXML) {
    TreeOut_800::XMLOutputAdapter().GenerateXML(out, tree,
                                                model.metadata.get());
  } else {
    TreeOut_800::PMMLOutputAdapter().GeneratePMML(
        out, tree, model.metadata.get(), tree_800::kLearningSample);
  }
  return buffer.count();
}

std::size_t ExportOurs(Document document, const SyntheticModel& model) {
  return ExportTree(document, *model.tree, model);
}

// The allocations of one export of ours that the library makes itself,
// beside those the host makes to answer it, from an export over a host
// wrapper that tells them apart (counting_host.h).
struct OwnCost {
  double own = 0;
  double host = 0;
};

OwnCost MeasureOwn(Document document, const SyntheticModel& model) {
  const CountingTree counting(*model.tree);
  const std::uint64_t all = treeout_bench::AllocationCount();
  const std::uint64_t host = treeout_bench::HostAllocationCount();
  const std::uint64_t ignored = treeout_bench::IgnoredAllocationCount();
  ExportTree(document, counting, model);
  OwnCost cost;
  cost.host = static_cast<double>(treeout_bench::HostAllocationCount() - host);
  cost.own =
      static_cast<double>(treeout_bench::AllocationCount() - all) - cost.host -
      static_cast<double>(treeout_bench::IgnoredAllocationCount() - ignored);
  return cost;
}

std::size_t ExportPugi(Document document, const SyntheticModel& model) {
  CountingWriter writer;
  if (document == Document::kTreeXML) {
    PugiTreeDocument(*model.tree, *model.metadata).Write(writer);
  } else {
    PugiPmmlDocument(*model.tree, *model.metadata).Write(writer);
  }
  return writer.count();
}

std::size_t WalkHost(Document document, const SyntheticModel& model) {
  if (document == Document::kTreeXML) {
    PugiTreeDocument(*model.tree, *model.metadata).WalkOnly();
  } else {
    PugiPmmlDocument(*model.tree, *model.metadata).WalkOnly();
  }
  return 0;
}

// The StatXML summary after a PMML document on the same adapter, as a host
// writes the pair.
std::size_t ExportStatXML(TreeOut_800::PMMLOutputAdapter& adapter,
                          const SyntheticModel& model) {
  static const std::map<std::string, std::string> kParameters = {
      {"maxDepth", "5"}, {"minParentSize", "100"}, {"minChildSize", "50"}};
  CountingBuffer buffer;
  std::ostream out(&buffer);
  adapter.GenerateStatXML(out, *model.tree, model.metadata.get(), kParameters);
  return buffer.count();
}

void SetCounters(benchmark::State& state, std::size_t nodes, std::size_t bytes,
                 const PassCost& cost, const OwnCost* own = nullptr) {
  if (own != nullptr) {
    state.counters["own_allocs_per_node"] =
        own->own / static_cast<double>(nodes);
    state.counters["host_allocs_per_node"] =
        own->host / static_cast<double>(nodes);
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["bytes"] = static_cast<double>(bytes);
  // Seconds per node, shown with an SI prefix ("u" for microseconds).
  state.counters["time_per_node"] =
      benchmark::Counter(static_cast<double>(nodes),
                         benchmark::Counter::kIsIterationInvariantRate |
                             benchmark::Counter::kInvert);
  state.counters["rss_over_bytes"] =
      cost.peakGrowth / static_cast<double>(bytes);
  state.counters["allocs_per_node"] =
      cost.allocations / static_cast<double>(nodes);
}

// Benchmark arguments: the case index and the document.
std::size_t CaseOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}
Document DocumentOf(const benchmark::State& state) {
  return static_cast<Document>(state.range(1));
}

void BM_Ours(benchmark::State& state) {
  const SyntheticModel& model = ModelOf(CaseOf(state));
  const Document document = DocumentOf(state);
  std::size_t bytes = 0;
  // An export before the measured one: what the host works out once for
  // good (the codes of each branch of a rule) is not charged to the pass.
  ExportOurs(document, model);
  const PassCost cost =
      MeasurePass([&] { bytes = ExportOurs(document, model); });
  const OwnCost own = MeasureOwn(document, model);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExportOurs(document, model));
  }
  SetCounters(state, NodeCount(model), bytes, cost, &own);
}

void BM_Pugixml(benchmark::State& state) {
  const SyntheticModel& model = ModelOf(CaseOf(state));
  const Document document = DocumentOf(state);
  std::size_t bytes = 0;
  const PassCost cost =
      MeasurePass([&] { bytes = ExportPugi(document, model); });
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExportPugi(document, model));
  }
  SetCounters(state, NodeCount(model), bytes, cost);
}

// The floor: host calls and number texts without markup. Its byte count is
// that of our document, for the rates.
void BM_HostFloor(benchmark::State& state) {
  const SyntheticModel& model = ModelOf(CaseOf(state));
  const Document document = DocumentOf(state);
  const std::size_t bytes = ExportOurs(document, model);
  const PassCost cost = MeasurePass([&] { WalkHost(document, model); });
  for (auto _ : state) {
    benchmark::DoNotOptimize(WalkHost(document, model));
  }
  SetCounters(state, NodeCount(model), bytes, cost);
}

void BM_StatXML(benchmark::State& state) {
  const SyntheticModel& model = ModelOf(CaseOf(state));
  TreeOut_800::PMMLOutputAdapter adapter;
  CountingBuffer pmml;
  std::ostream out(&pmml);
  adapter.GeneratePMML(out, *model.tree, model.metadata.get(),
                       tree_800::kLearningSample);
  std::size_t bytes = 0;
  const PassCost cost =
      MeasurePass([&] { bytes = ExportStatXML(adapter, model); });
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExportStatXML(adapter, model));
  }
  SetCounters(state, NodeCount(model), bytes, cost);
}

// Benchmark names: the prefixes of each document's three runs.
struct Prefixes {
  const char* ours;
  const char* pugi;
  const char* floor;
};
constexpr Prefixes kTreeXMLPrefixes = {"TreeXML/", "Pugixml/", "HostFloor/"};
constexpr Prefixes kPMMLPrefixes = {"PMML/", "PugixmlPMML/", "PMMLHostFloor/"};
constexpr char kStatXMLPrefix[] = "StatXML/";

void RegisterCases() {
  const auto add = [](const std::string& name, void (*run)(benchmark::State&),
                      std::size_t caseIndex, Document document) {
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Args({static_cast<std::int64_t>(caseIndex),
                static_cast<std::int64_t>(document)})
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
  };
  // Case by case, so that each tree is built once; within a case the Tree
  // XML and PMML runs sit side by side.
  for (std::size_t i = 0; i < Cases().size(); ++i) {
    const std::string name = Cases()[i].name;
    for (const auto& [prefixes, document] :
         {std::pair{kTreeXMLPrefixes, Document::kTreeXML},
          std::pair{kPMMLPrefixes, Document::kPMML}}) {
      add(prefixes.ours + name, BM_Ours, i, document);
      add(prefixes.pugi + name, BM_Pugixml, i, document);
      add(prefixes.floor + name, BM_HostFloor, i, document);
    }
    add(kStatXMLPrefix + name, BM_StatXML, i, Document::kPMML);
  }
}

// ---------------------------------------------------------------------------
// Summary.

// Collects the runs so that the summary can set ours beside pugixml's.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  struct Figures {
    double nodes = 0, bytes = 0, secondsPerIteration = 0, rssRatio = 0;
    double allocationsPerNode = 0, ownAllocationsPerNode = 0;
    std::vector<double> times;  // seconds per iteration of every run
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      Figures& figures = figures_[run.benchmark_name()];
      figures.nodes = Counter(run, "nodes");
      figures.bytes = Counter(run, "bytes");
      figures.rssRatio = Counter(run, "rss_over_bytes");
      figures.allocationsPerNode = Counter(run, "allocs_per_node");
      figures.ownAllocationsPerNode = Counter(run, "own_allocs_per_node");
      figures.times.push_back(run.real_accumulated_time /
                              static_cast<double>(run.iterations));
      // With repetitions the median run counts: on a shared machine single
      // runs measure the neighbours too.
      std::vector<double> sorted = figures.times;
      std::sort(sorted.begin(), sorted.end());
      const std::size_t middle = sorted.size() / 2;
      figures.secondsPerIteration =
          sorted.size() % 2 == 1 ? sorted[middle]
                                 : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // One Markdown table per document: our figures, pugixml's, their time
  // ratio and the host floor; the PMML table adds the StatXML summary.
  void PrintSummary(std::ostream& out) const {
    out << "\nTree XML\n";
    PrintTable(out, kTreeXMLPrefixes, false);
    out << "\nPMML\n";
    PrintTable(out, kPMMLPrefixes, true);
  }

 private:
  void PrintTable(std::ostream& out, const Prefixes& prefixes,
                  bool withStatXML) const {
    out << "\n| case | nodes | bytes | ns/node | MB/s | RSS growth / bytes"
           " | allocs/node | own allocs/node | pugixml ns/node | pugixml MB/s"
           " | pugixml RSS growth / bytes | pugixml allocs/node"
           " | ours / pugixml time | host floor ns/node"
           " | host floor allocs/node |"
        << (withStatXML ? " StatXML ns/node |" : "")
        << "\n|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
           "---:|---:|---:|"
        << (withStatXML ? "---:|" : "") << "\n";
    const Figures none;
    for (const Case& c : Cases()) {
      const Figures* ours = Find(prefixes.ours, c.name);
      if (ours == nullptr) continue;
      const Figures* pugi = Find(prefixes.pugi, c.name);
      const Figures* floor = Find(prefixes.floor, c.name);
      const Figures* stat = Find(kStatXMLPrefix, c.name);
      const Figures& p = pugi != nullptr ? *pugi : none;
      const Figures& f = floor != nullptr ? *floor : none;
      const Figures& s = stat != nullptr ? *stat : none;
      char line[512];
      std::snprintf(
          line, sizeof line,
          "| %s | %.0f | %.0f | %.0f | %.1f | %.2f | %.1f | %.1f | %.0f | %.1f"
          " | %.2f | %.1f | %.2f | %.0f | %.1f |",
          c.name, ours->nodes, ours->bytes, NsPerNode(*ours),
          MBPerSecond(*ours), ours->rssRatio, ours->allocationsPerNode,
          ours->ownAllocationsPerNode, NsPerNode(p), MBPerSecond(p), p.rssRatio,
          p.allocationsPerNode,
          p.secondsPerIteration > 0
              ? ours->secondsPerIteration / p.secondsPerIteration
              : 0.0,
          NsPerNode(f), f.allocationsPerNode);
      out << line;
      if (withStatXML) {
        std::snprintf(line, sizeof line, " %.1f |", NsPerNode(s));
        out << line;
      }
      out << "\n";
    }
  }

  static double Counter(const Run& run, const char* name) {
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : it->second.value;
  }
  static double NsPerNode(const Figures& f) {
    return f.nodes > 0 ? f.secondsPerIteration * 1e9 / f.nodes : 0.0;
  }
  static double MBPerSecond(const Figures& f) {
    return f.secondsPerIteration > 0 ? f.bytes / f.secondsPerIteration / 1e6
                                     : 0.0;
  }
  const Figures* Find(const char* prefix, const char* name) const {
    for (const auto& [key, figures] : figures_) {
      if (key.rfind(std::string(prefix) + name + "/", 0) == 0) return &figures;
    }
    return nullptr;
  }

  std::map<std::string, Figures> figures_;
};

// Checks on small trees that each baseline builds our document: equal after
// the differences of pugixml's layout are evened out. Prints one line per
// document and tree and returns whether every pair was the same.
bool CompareDocuments() {
  const std::vector<std::pair<const char*, SyntheticModel>> models = [] {
    std::vector<std::pair<const char*, SyntheticModel>> list;
    list.emplace_back("classification",
                      treeout_synthetic::BuildBalancedClassification(301));
    list.emplace_back("regression",
                      treeout_synthetic::BuildBalancedRegression(301));
    list.emplace_back("chain", treeout_synthetic::BuildChainClassification(50));
    return list;
  }();
  bool same = true;
  for (const auto& [name, model] : models) {
    for (const auto& [label, document] :
         {std::pair{"Tree XML", Document::kTreeXML},
          std::pair{"PMML", Document::kPMML}}) {
      std::ostringstream ours;
      StringWriter writer;
      if (document == Document::kTreeXML) {
        TreeOut_800::XMLOutputAdapter().GenerateXML(ours, *model.tree,
                                                    model.metadata.get());
        PugiTreeDocument(*model.tree, *model.metadata).Write(writer);
      } else {
        TreeOut_800::PMMLOutputAdapter().GeneratePMML(
            ours, *model.tree, model.metadata.get(), tree_800::kLearningSample);
        PugiPmmlDocument(*model.tree, *model.metadata).Write(writer);
      }
      const bool equal = SameDocument(ours.str(), writer.text());
      std::cout << "baseline check, " << label << ", " << name << " tree: ours "
                << ours.str().size() << " bytes, pugixml "
                << writer.text().size() << " bytes, "
                << (equal ? "same document" : "DOCUMENTS DIFFER") << "\n";
      same = same && equal;
    }
  }
  return same;
}

// Takes the program's own flag --check out of the arguments: it runs the
// baseline check alone (the test suite's quick mode).
bool TakeCheckFlag(int& argc, char** argv) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--check") {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

}  // namespace

// A baseline that writes another document than ours measures something
// else: a difference fails the program before any benchmark runs.
int main(int argc, char** argv) {
  const bool checkOnly = TakeCheckFlag(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!CompareDocuments()) {
    std::cerr << "a pugixml baseline no longer writes our document\n";
    return 1;
  }
  if (checkOnly) return 0;
  RegisterCases();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary(std::cout);
  benchmark::Shutdown();
  return 0;
}
