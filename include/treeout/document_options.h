// Document forms beyond the standard documents, set on an adapter with
// SetDocumentOptions. Each is off by default, and a document written with
// every option off is byte for byte the standard one.
#ifndef TREEOUT_DOCUMENT_OPTIONS_H_
#define TREEOUT_DOCUMENT_OPTIONS_H_

namespace TreeOut_800 {

// Most of the options are scoring forms: they make a PMML evaluator score
// records as the library that grew the tree does. An adapter reads the
// options its document has; the Tree XML adapter reads exactSplitValues
// and exactNumbers alone.
struct DocumentOptions {
  // Cut values and interval ends (Tree XML and PMML) in the text that reads
  // back as the same double (up to 17 significant digits) instead of 15
  // digits.
  bool exactSplitValues = false;
  // PMML: every category a field declares (its decode table, its values) as
  // a valid Value of its DataField, and invalidValueTreatment "asMissing" on
  // the predictors' MiningFields: a value the document does not list is
  // then a missing value, not an invalid record.
  bool declaredCategories = false;
  // PMML: a category that no branch of a nominal split names at a node goes
  // the way a missing value goes: the split's missing-value branch, else the
  // surrogates, else the default child. The predicates of such a node are
  // written as and/or conditions whose parts are never unknown.
  bool unnamedCategoryAsMissing = false;
  // PMML: noTrueChildStrategy "returnLastPrediction": a record that no child
  // takes gets its node's prediction (a node without a default child thus
  // keeps the records its splits cannot place).
  bool lastPrediction = false;
  // PMML: statistics the host does not have are left out: a predictor's
  // NumericInfo when the root's GetMinMax fills nothing (or NaN), the
  // Counts' "missingFreq" and "invalidFreq", and the risk extension when
  // the tree has no risk.
  bool omitUnknownStatistics = false;
  // The numbers a scorer reads of a node (Tree XML and PMML) in the text
  // that reads back as the same double instead of 15 digits: the
  // regression score and mean, the standard deviation, the record counts
  // and class frequencies, and the class probabilities and confidences (in
  // the Tree XML, the Percent of each class). Labels and values of fields
  // keep their texts.
  bool exactNumbers = false;
  // PMML: a child's predicate that a comparison with a missing value would
  // make unknown (a surrogate predicate whose first rule has no
  // missing-value branch leading to a child) is written as and/or
  // conditions whose parts are never unknown: each rule takes a record
  // only when its field is not missing, and hands it on to the next rule
  // only when it is. Evaluators that read such a comparison as unknown and
  // those that read it as false then route every record alike, and the
  // default child still takes the records that no rule places.
  bool definiteMissing = false;
};

}  // namespace TreeOut_800

#endif  // TREEOUT_DOCUMENT_OPTIONS_H_
