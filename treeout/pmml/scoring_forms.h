// Names and small helpers of the PMML scoring forms: the document forms,
// beyond the standard ones, that a host asks for with the adapter's scoring
// options. Internal to the library.
#ifndef TREEOUT_TREEOUT_PMML_SCORING_FORMS_H_
#define TREEOUT_TREEOUT_PMML_SCORING_FORMS_H_

#include <string>
#include <vector>

namespace tree_800 {
class Node;
}  // namespace tree_800

namespace TreeOut_800::pmml {

// Attribute names and values only the scoring forms write.
inline constexpr char kNoTrueChildStrategy[] = "noTrueChildStrategy";
inline constexpr char kReturnLastPrediction[] = "returnLastPrediction";
inline constexpr char kInvalidValueTreatment[] = "invalidValueTreatment";
inline constexpr char kAsMissing[] = "asMissing";
inline constexpr char kIsIn[] = "isIn";
inline constexpr char kIsNotIn[] = "isNotIn";

// True when `node`'s GetMinMax gives `predictor` a minimum or maximum that
// is a number: a host that fills nothing (or NaN) has no range to report.
bool HasMinMax(const tree_800::Node& node, int predictor);

// The content of a PMML Array of `texts`: each text as it is when it holds
// no white space, no double quote and is not empty, else between double
// quotes with every double quote escaped by a backslash. False when a text
// holds a backslash, whose reading inside quotes is not fixed; `content` is
// then unspecified.
bool ArrayContent(const std::vector<std::string>& texts, std::string& content);

}  // namespace TreeOut_800::pmml

#endif  // TREEOUT_TREEOUT_PMML_SCORING_FORMS_H_
