// The pugixml baseline of the PMML benchmark: the PMML document of a tree,
// as an adapter with the default settings writes it, built as a pugixml DOM
// from the same host tree by a second, independent writer.
#ifndef TREEOUT_BENCH_PUGI_PMML_DOCUMENT_H_
#define TREEOUT_BENCH_PUGI_PMML_DOCUMENT_H_

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/pugi_baseline.h"
#include "treeout/metadata/variable.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"

namespace mdt_800 {
class MissingValues;
class Variant;
}  // namespace mdt_800

namespace treeout_bench {

// Builds the PMML document of one tree (learning sample) element by element.
// Saved with format_indent and an empty indent it gives our bytes except
// for pugixml's layout (see SameDocument). The tree and the metadata are
// borrowed for the object's life.
class PugiPmmlDocument : public PugiBaseline {
 public:
  using PugiBaseline::PugiBaseline;

  // Makes every host call and number text of the document but builds no
  // element: pugixml's operations on an empty node do nothing. This is the
  // part of the work that any writer of the document pays.
  void WalkOnly();

  // Builds the document and writes it, the line feed before the root
  // first, to `out`.
  void Write(pugi::xml_writer& out);

 private:
  void Build(pugi::xml_node root);

  // Document frame.
  void AddDataDictionary(pugi::xml_node root);
  void AddDataField(const mdt_800::Variable& field, int index, bool isTarget,
                    pugi::xml_node dictionary);
  void AddValue(const mdt_800::Variable& field, const mdt_800::Variant& value,
                bool missing, pugi::xml_node parent);
  std::vector<mdt_800::Variant> CategoryValues(int index,
                                               const mdt_800::Variable& field);
  std::string DecodeFirstValue(const mdt_800::Variable& field, double code);
  void AddTreeModel(pugi::xml_node root);
  void AddRisk(pugi::xml_node treeModel);
  void AddMiningSchema(pugi::xml_node treeModel);
  void AddOutput(pugi::xml_node treeModel);
  void AddModelStats(pugi::xml_node treeModel);
  void AddTreeModelExtension(pugi::xml_node treeModel);

  // Node tree.
  void AddNodes(pugi::xml_node treeModel);
  pugi::xml_node AddNode(const tree_800::Node& node,
                         const tree_800::Node* parent, int branch,
                         pugi::xml_node parentElement);
  void AddNodeExtension(const tree_800::Node& node, pugi::xml_node element);
  void AddScoreDistribution(const tree_800::Node& node, pugi::xml_node element);
  void AddSurrogatePredicate(const tree_800::Node& parent, int branch,
                             pugi::xml_node element);
  // The condition of `branch` of `rule` among the parent's `children`.
  void AddCondition(const tree_800::SplitRule& rule, int branch, int children,
                    pugi::xml_node parent);
  void AddSimple(const std::string& field, const char* op, const char* value,
                 pugi::xml_node parent);

  const mdt_800::Variable& Target() const {
    return *metadata_.GetTargetVariable();
  }

  std::vector<int> usedPredictors_;
};

}  // namespace treeout_bench

#endif  // TREEOUT_BENCH_PUGI_PMML_DOCUMENT_H_
