// The vendor extensions of the PMML document: the node extension that opens
// a "Node", and the TreeModel extension after the root "Node" with the
// predictor importance list and the prior probabilities.
//   <Extension>
//   <X-Node>
//   <X-RegInfo mean="12.5" stdDev="3.1"/>
//   <X-NodeStats improvement="0.4" df1="2"/>
//   </X-Node>
//   </Extension>
//
//   <Extension>
//   <X-TreeModel>
//   <X-PredictorImportanceList>
//   <X-PredictorImportance predictorName="age" importance="0.25"/>
//   </X-PredictorImportanceList>
//   <X-Priors>
//   <X-Prior-Value targetCategory="yes" value="0.5"/>
//   </X-Priors>
//   </X-TreeModel>
//   </Extension>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "treeout/predictor_importance.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/cart_settings.h"
#include "treeout/tree/chaid_settings.h"
#include "treeout/tree/priors.h"
#include "treeout/tree/quest_settings.h"
#include "treeout/tree/split_rule.h"
#include "treeout/tree/tree_model.h"
#include "xmlu/xml_element.h"

namespace TreeOut_800 {

namespace S = pmml_strings;
namespace T = pmml_texts;

namespace {

// Algorithm codes of the settings.
constexpr unsigned kCartModelCode = 0;
constexpr unsigned kCartCode = 1;
constexpr unsigned kChaidCode = 3;
constexpr unsigned kQuestCode = 4;

// The statistics of a split's node stats, in document order.
struct NodeStatistic {
  const char* name;
  int flag;
  bool infinityAsText;  // positive infinity is written "inf"
};
constexpr NodeStatistic kNodeStatistics[] = {
    {T::kImprovement, tree_800::kImprovement, false},
    {T::kFStats, tree_800::kFStats, true},
    {T::kLevenesF, tree_800::kLevenesF, true},
    {T::kChiSquare, tree_800::kChiSquare, false},
    {T::kAssociation, tree_800::kAssociation, false},
    {T::kPValue, tree_800::kPValue, false},
    {T::kAdjPValue, tree_800::kAdjustedPValue, false},
    {T::kDf1, tree_800::kDf1, false},
    {T::kDf2, tree_800::kDf2, false},
};

// The priors of `settings` by algorithm code, when they are a PriorsImp;
// null otherwise. Borrowed from `settings`.
const tree_800::PriorsImp* PriorsOf(const tree_800::AlgSettings& settings) {
  const tree_800::Priors* priors = nullptr;
  switch (static_cast<unsigned>(settings.GetAlgorithm())) {
    case kCartCode:
      if (const auto* cart =
              dynamic_cast<const tree_800::CCartSettings*>(&settings)) {
        priors = cart->GetPriors();
      }
      break;
    case kChaidCode:
      if (const auto* chaid =
              dynamic_cast<const tree_800::CChaidSettingsImp*>(&settings)) {
        priors = chaid->GetPriors();
      }
      break;
    case kQuestCode:
      // Other settings reporting this code have no priors to read.
      if (const auto* quest =
              dynamic_cast<const tree_800::QuestSettings*>(&settings)) {
        priors = quest->GetPriors();
      }
      break;
    default:
      break;
  }
  return dynamic_cast<const tree_800::PriorsImp*>(priors);
}

}  // namespace

void PMMLOutputAdapterImp::AddNodeExtension(const tree_800::Node& node,
                                            const tree_800::SplitRule* split,
                                            XMLElement& element,
                                            DataSample sample) {
  const bool classification = tree_->IsClassification();
  if (classification && split == nullptr) return;
  XMLElement* extension = element.AddNewChild(pmml::Name(S::kExtension));
  XMLElement* xNode = extension->AddNewChild(T::kXNode);
  if (!classification) {
    // A node without statistics for the sample has none to report.
    if (const tree_800::RegInfo* info = node.GetRegInfo(sample)) {
      AddXRegInfo(*info, *xNode);
    }
  }
  if (split != nullptr) AddXNodeStats(*split, *xNode);
}

void PMMLOutputAdapterImp::AddXRegInfo(const tree_800::RegInfo& info,
                                       XMLElement& xNode) {
  const bool exact = options_.scoring.exactNumbers;
  XMLElement* regInfo = xNode.AddNewChild(T::kXRegInfo);
  pmml::SetNumber(*regInfo, S::kMean, info.GetMean(), exact);
  const double deviation = info.GetStdDev();
  if (deviation == tree_800::SystemMissingValue()) {
    pmml::SetAttribute(*regInfo, T::kStdDev, std::string("0"));
  } else {
    pmml::SetNumber(*regInfo, T::kStdDev, deviation, exact);
  }
}

void PMMLOutputAdapterImp::AddXNodeStats(const tree_800::SplitRule& rule,
                                         XMLElement& xNode) {
  XMLElement* stats = xNode.AddNewChild(T::kXNodeStats);
  for (const NodeStatistic& statistic : kNodeStatistics) {
    double value = 0.0;
    if (!rule.GetStatistic(statistic.flag, value)) continue;
    if (statistic.infinityAsText &&
        value == std::numeric_limits<double>::infinity()) {
      stats->AddAttribute(xmlu_800::XMLName(std::string(statistic.name)),
                          std::string("inf"));
    } else {
      stats->AddAttribute(xmlu_800::XMLName(std::string(statistic.name)),
                          value);
    }
  }
}

void PMMLOutputAdapterImp::AddXTreeModel(XMLElement& parent) {
  XMLElement* extension = parent.AddNewChild(pmml::Name(S::kExtension));
  XMLElement* xTreeModel = extension->AddNewChild(T::kXTreeModel);
  const std::unique_ptr<tree_800::AlgSettings> settings(
      tree_->CloneAlgSettings());
  if (settings == nullptr) return;
  // Compared unsigned: a negative code is none of these.
  const unsigned code = static_cast<unsigned>(settings->GetAlgorithm());
  if (code == kCartModelCode || code == kCartCode) {
    AddPredictorImportanceList(*xTreeModel);
  }
  if (code == kCartCode || code == kChaidCode || code == kQuestCode) {
    AddXPriors(*xTreeModel);
  }
}

void PMMLOutputAdapterImp::AddXPriors(XMLElement& xTreeModel) {
  XMLElement* xPriors = xTreeModel.AddNewChild(T::kXPriors);
  const std::unique_ptr<tree_800::AlgSettings> settings(
      tree_->CloneAlgSettings());
  if (settings == nullptr) return;
  const tree_800::PriorsImp* priors = PriorsOf(*settings);
  // Priors of another class give an empty list.
  if (priors == nullptr) return;
  const int count = priors->GetPriorCount();
  for (int i = 0; i < count; ++i) AddXPriorValue(*priors, i, *xPriors);
}

void PMMLOutputAdapterImp::AddXPriorValue(const tree_800::PriorsImp& priors,
                                          int category, XMLElement& xPriors) {
  XMLElement* value = xPriors.AddNewChild(T::kXPriorValue);
  pmml::SetAttribute(*value, T::kTargetCategory,
                     DecodeFirstValue(*metadata_->GetTargetVariable(), category,
                                      T::kNumberFormat));
  pmml::SetAttribute(*value, S::kValue, priors.GetPrior(category));
}

void PMMLOutputAdapterImp::AddPredictorImportanceList(XMLElement& xTreeModel) {
  XMLElement* list = xTreeModel.AddNewChild(T::kXPredictorImportanceList);
  // Without a predictor-importance library in the process the list stays
  // empty, as after a failed computation.
  if (&treeout_predictor_rank_linked == nullptr) return;

  std::map<std::uint64_t, double> importance;
  {
    PredictorRank rank;
    const CartPredictorImportanceSettings settings(1.0);
    rank.ComputeVariableImportance(*tree_, settings);
    const std::size_t predictors = metadata_->GetPredictors().size();
    for (std::size_t i = 0; i < predictors; ++i) {
      const PredictorImportance* result = rank.GetPredictorImportance(i);
      // The result's own index is the key; a later result replaces an
      // earlier one of the same index.
      if (result != nullptr) {
        importance[result->GetPredictorIndex()] = result->GetImportance();
      }
    }
  }
  for (const std::int32_t index : usedPredictors_) {
    const auto entry = importance.find(static_cast<std::uint64_t>(index));
    if (entry != importance.end()) AddPredictorImportance(entry, *list);
  }
}

void PMMLOutputAdapterImp::AddPredictorImportance(
    std::map<std::uint64_t, double>::const_iterator entry, XMLElement& list) {
  XMLElement* element = list.AddNewChild(T::kXPredictorImportance);
  pmml::SetAttribute(*element, T::kPredictorName,
                     metadata_->GetPredictors()[entry->first].GetName());
  pmml::SetAttribute(*element, T::kImportance, entry->second);
}

}  // namespace TreeOut_800
