// Builds a three-node classification tree in code with the in-memory host
// and writes its Tree XML document to standard output.
//
// The tree: 200 applicants, split by region (nominal, codes 1 to 3) into
// North and West (codes 1 and 3, mostly good risks) and South (code 2,
// mostly bad risks). A host with its own tree model implements the four
// classes of treeout/tree/tree_model.h instead of using host::MemTree.
#include <treeout/host/mem_tree.h>
#include <treeout/host/settings_factory.h>
#include <treeout/metadata/enums.h>
#include <treeout/metadata/model_metadata.h>
#include <treeout/metadata/variable.h>
#include <treeout/metadata/variant.h>
#include <treeout/tree/core_settings.h>
#include <treeout/tree/n_split_rule.h>
#include <treeout/tree/split_rule.h>
#include <treeout/tree/variable_settings.h>
#include <treeout/xml_output_adapter.h>

#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kChaid = 3;   // algorithm code of the settings
constexpr int kRegion = 0;  // predictor index

// The learning-sample count and per-category frequencies (bad, good).
void SetStatistics(host::MemNode& node, double bad, double good) {
  node.SetCount({bad + good});
  std::vector<std::unique_ptr<host::MemClsInfo>> infos;
  infos.push_back(std::make_unique<host::MemClsInfo>(
      good >= bad ? 1 : 0, std::vector<double>{bad, good}));
  node.SetClsInfo(std::move(infos));
}

mdt_800::ModelMetadata Metadata() {
  mdt_800::Variable region("region");
  region.SetLabel("Sales region");
  region.SetMeasurementLevel(global_800::kNominal);
  region.AddValueLabel(mdt_800::Variant(1.0), "North");
  region.AddValueLabel(mdt_800::Variant(2.0), "South");
  region.AddValueLabel(mdt_800::Variant(3.0), "West");

  mdt_800::Variable risk("risk");
  risk.SetLabel("Credit risk");
  risk.SetMeasurementLevel(global_800::kNominal);
  risk.AddValueLabel(mdt_800::Variant(0.0), "Bad");
  risk.AddValueLabel(mdt_800::Variant(1.0), "Good");
  return mdt_800::ModelMetadata({region}, risk);
}

}  // namespace

int main() {
  // Region is split as a nominal predictor (split treatment 0).
  tree_800::CoreSettingsImp core;
  core.AddVariableSettings()->SetChoice(0);
  host::MemTree tree(/*classification=*/true,
                     *host::MakeAlgSettings(kChaid, core));

  host::MemNode* root = tree.CreateRoot(1);
  SetStatistics(*root, 80, 120);
  tree_800::NSplitRule byRegion(kRegion);
  byRegion.SetBranchOfCode(1, 0);
  byRegion.SetBranchOfCode(3, 0);
  byRegion.SetBranchOfCode(2, 1);
  root->AddSplitRule(tree_800::SplitRule(byRegion));
  SetStatistics(*tree.AddChild(root, 2), 20, 100);
  SetStatistics(*tree.AddChild(root, 3), 60, 20);

  const mdt_800::ModelMetadata metadata = Metadata();
  TreeOut_800::XMLOutputAdapter adapter;
  adapter.GenerateXML(std::cout, tree, &metadata);
  std::cout.flush();
  return std::cout ? 0 : 1;
}
