// The string table of the PMML vocabulary. Each constant is a view of a
// literal, fixed when the library is built (constinit): a string object
// made when the library is loaded would allocate there, and running out of
// memory before main has no caller to report to.
#include "treeout/pmml/pmml_vocabulary.h"

namespace TreeOut_800::pmml_strings {

// Root and version.
constinit const std::string_view kPMML = "PMML";
// An attribute name rather than a version number; the value written beside it comes from
// kVersion43 or one of the older version constants below. A const at namespace scope is local to
// its source file unless an earlier declaration makes it extern, so a new constant needs such a
// declaration in the header before other code can use it.
constinit const std::string_view kVersion = "version";
// Belongs with kNamespace43 and kSchemaLocation43. The three state the same release in different
// forms, so a document that mixes one of them with the constants of another release contradicts
// itself.
constinit const std::string_view kVersion43 = "4.3";
// In XML this attribute sets the default namespace, which then applies to the element carrying it
// and to unprefixed elements inside it.
constinit const std::string_view kXmlns = "xmlns";
// Binds the prefix xsi to kXsiNamespace. Without this binding, kXsiSchemaLocation uses an
// undeclared prefix and a namespace-aware parser rejects the document.
constinit const std::string_view kXmlnsXsi = "xmlns:xsi";
// The prefix is spelled into the text, so it has to agree with the one that kXmlnsXsi declares.
// Changing the prefix in one constant means changing it in both.
constinit const std::string_view kXsiSchemaLocation = "xsi:schemaLocation";
// XML compares namespace names character by character and does not need to fetch them. A change of
// case, a trailing slash or another scheme would name a different namespace, even if it led to the
// same page.
constinit const std::string_view kNamespace43 = "http://www.dmg.org/PMML-4_3";
constinit const std::string_view kXsiNamespace =
    "http://www.w3.org/2001/XMLSchema-instance";
// A schema location is a list of pairs: a namespace name, white space, then a hint where its
// schema is found. The part before the space must stay equal to kNamespace43, and the single space
// must stay, or the text no longer reads as one pair.
constinit const std::string_view kSchemaLocation43 =
    "http://www.dmg.org/PMML-4_3 pmml-4-3.xsd";
// The older releases follow the same pattern as 4.3: a version, a namespace and a schema location
// each. Adding a release means adding all three, plus their entries in kAllStrings.
constinit const std::string_view kVersion32 = "3.2";
constinit const std::string_view kVersion40 = "4.0";
constinit const std::string_view kVersion41 = "4.1";
constinit const std::string_view kNamespace32 = "http://www.dmg.org/PMML-3_2";
constinit const std::string_view kNamespace40 = "http://www.dmg.org/PMML-4_0";
constinit const std::string_view kNamespace41 = "http://www.dmg.org/PMML-4_1";
// Three spellings of one release meet in this group: 3.2 in kVersion32, 3_2 in the namespace half
// of this text and 3-2 in the schema file name after the space.
constinit const std::string_view kSchemaLocation32 =
    "http://www.dmg.org/PMML-3_2 pmml-3-2.xsd";
constinit const std::string_view kSchemaLocation40 =
    "http://www.dmg.org/PMML-4_0 pmml-4-0.xsd";
constinit const std::string_view kSchemaLocation41 =
    "http://www.dmg.org/PMML-4_1 pmml-4-1.xsd";

// Header.
constinit const std::string_view kHeader = "Header";
constinit const std::string_view kCopyright = "copyright";
// This is text for the value of an attribute, unlike kCopyright, which is the attribute's name. It
// is plain ASCII and holds no character that XML would need escaped.
constinit const std::string_view kDefaultCopyright =
    "Copyright (c) The treeout authors";
constinit const std::string_view kApplication = "Application";
// Has the same text as kMiningName. They are separate objects, so comparing the views gives equal
// while comparing their addresses does not.
constinit const std::string_view kName = "name";
constinit const std::string_view kTimestamp = "Timestamp";
constinit const std::string_view kDescription = "description";
constinit const std::string_view kAnnotation = "Annotation";
constinit const std::string_view kMiningBuildTask = "MiningBuildTask";

// Data dictionary.
constinit const std::string_view kDataDictionary = "DataDictionary";
// This vocabulary spells counts in two ways: numberOf here and in the neural network names, numOf
// in the model quality names. The spelling has to be kept for each name, since XML matches names
// exactly.
constinit const std::string_view kNumberOfFields = "numberOfFields";
constinit const std::string_view kDataField = "DataField";
constinit const std::string_view kDisplayName = "displayName";
// The value of this attribute decides which operations make sense on a field: categorical values
// can be tested for equality, ordinal ones can also be ordered, and continuous ones also allow
// arithmetic.
constinit const std::string_view kOptype = "optype";
constinit const std::string_view kCategorical = "categorical";
constinit const std::string_view kContinuous = "continuous";
constinit const std::string_view kOrdinal = "ordinal";
// Differs from kValue only in its first letter. XML is case sensitive: this one is an element
// listing a value of a field, while the lower case one is an attribute name, and swapping them
// yields a document that no longer follows the schema.
constinit const std::string_view kValueElement = "Value";
constinit const std::string_view kValue = "value";
constinit const std::string_view kDisplayValue = "displayValue";
constinit const std::string_view kDataType = "dataType";
// The data type names from here to kDateTimeSecondsSince1970, with kFloat, kDate, kTime and
// kDateTime further down, are values for kDataType. Typed arrays use other words for numbers, see
// kReal and kInt.
constinit const std::string_view kString = "string";
constinit const std::string_view kDouble = "double";
constinit const std::string_view kInteger = "integer";
// The brackets and the year are part of the literal type name, not a pattern to fill in. A field
// of this type holds a day count from the start of 1970, so 2 January 1970 is 1.
constinit const std::string_view kDateDaysSince1970 = "dateDaysSince[1970]";
// A time of day is held as seconds since midnight, so 01:00:00 is 3600. No year appears in the
// name because no date is involved.
constinit const std::string_view kTimeSeconds = "timeSeconds";
// Counts seconds where kDateDaysSince1970 counts days: midnight at the start of 2 January 1970 is
// 86400 here and 1 there. Confusing the two types puts values off by a factor of 86400.
constinit const std::string_view kDateTimeSecondsSince1970 =
    "dateTimeSecondsSince[1970]";
// Takes valid, invalid or missing as its value and says how a listed Value is to be treated. For
// example, a Value of -1 with the property missing makes -1 in the data count as a missing value;
// when the attribute is absent, the value counts as valid.
constinit const std::string_view kProperty = "property";
constinit const std::string_view kMissing = "missing";
constinit const std::string_view kValid = "valid";
// The PMML element for content outside the standard. Readers that do not know a given extension
// can skip it, so nothing needed for a correct score by other readers should be carried in one.
constinit const std::string_view kExtension = "Extension";
constinit const std::string_view kExtender = "extender";
// Goes in the extender attribute and tells whose extension an element is. A reader that compares
// it exactly would stop recognising documents already written if this text were changed.
constinit const std::string_view kExtenderDomain = "treeout.org";
constinit const std::string_view kNoSpaceTrim = "noSpaceTrim";
// The lower case text is the XML boolean value. kTrue has a capital letter and is the name of a
// predicate element, so the two are not interchangeable.
constinit const std::string_view kTrueText = "true";
constinit const std::string_view kFloat = "float";
constinit const std::string_view kDate = "date";
constinit const std::string_view kTime = "time";
constinit const std::string_view kDateTime = "dateTime";
constinit const std::string_view kInvalid = "invalid";
// PMML reserves the x- prefix for attributes that are not part of the standard, which keeps them
// from colliding with names it may define itself. The prefix is part of the text to match.
constinit const std::string_view kXStorageType = "x-storageType";
constinit const std::string_view kMeasure = "measure";
// Distinct from kMeasure: a lookup for one does not find the other, so code that accepts both
// spellings has to test both constants.
constinit const std::string_view kXMeasure = "x-measure";
constinit const std::string_view kMissingInterval = "missingInterval";
constinit const std::string_view kInvalidRangeLower = "invalidRangeLower";
constinit const std::string_view kInvalidRangeUpper = "invalidRangeUpper";
constinit const std::string_view kFlagTypeTrueValue = "flagTypeTrueValue";

// Model quality and explanation.
constinit const std::string_view kRSquared = "r-squared";
// The hyphens belong to the attribute name, as they do in kRSquared. The names around these two
// use camel case, so the text cannot be worked out from the constant's name by a rule.
constinit const std::string_view kAdjRSquared = "adj-r-squared";
constinit const std::string_view kSumSquaredError = "sumSquaredError";
constinit const std::string_view kMeanAbsoluteError = "meanAbsoluteError";
constinit const std::string_view kSumSquaredRegression = "sumSquaredRegression";
// Not the same figure as kNumOfRecordsWeighted: three records with weights 2, 2 and 1 count as 3
// here and sum to 5 there.
constinit const std::string_view kNumOfRecords = "numOfRecords";
constinit const std::string_view kNumOfRecordsWeighted = "numOfRecordsWeighted";
constinit const std::string_view kNumOfPredictors = "numOfPredictors";
constinit const std::string_view kFStatistic = "fStatistic";
// The information criteria keep their capitals in the document. AICc ends in a lower case letter,
// and dropping that letter turns it into AIC, a different statistic.
constinit const std::string_view kAIC = "AIC";
constinit const std::string_view kBIC = "BIC";
constinit const std::string_view kAICc = "AICc";
constinit const std::string_view kConfusionMatrix = "ConfusionMatrix";
constinit const std::string_view kClassLabels = "ClassLabels";
constinit const std::string_view kModelExplanation = "ModelExplanation";
constinit const std::string_view kPredictiveModelQuality =
    "PredictiveModelQuality";
// Has the same text as kOutputTargetField in the output group. If the spelling of one is changed,
// the other does not follow.
constinit const std::string_view kTargetField = "targetField";
constinit const std::string_view kLiftData = "LiftData";
constinit const std::string_view kModelLiftGraph = "ModelLiftGraph";
constinit const std::string_view kLiftGraph = "LiftGraph";
// The X and Y coordinates of a lift graph are parallel arrays: entry i of one belongs with entry i
// of the other, so they need the same length and order.
constinit const std::string_view kXCoordinates = "XCoordinates";
constinit const std::string_view kYCoordinates = "YCoordinates";
constinit const std::string_view kBoundaryValues = "BoundaryValues";
constinit const std::string_view kBoundaryValueMeans = "BoundaryValueMeans";
constinit const std::string_view kTargetFieldValue = "targetFieldValue";
constinit const std::string_view kTargetFieldDisplayValue =
    "targetFieldDisplayValue";

// Transformations and intervals.
constinit const std::string_view kField = "field";
constinit const std::string_view kInterval = "Interval";
// The four values below name the left end first and the right end second. For margins 0 and 10,
// openClosed takes in 10 but not 0, and closedOpen takes in 0 but not 10.
constinit const std::string_view kClosure = "closure";
constinit const std::string_view kOpenOpen = "openOpen";
constinit const std::string_view kOpenClosed = "openClosed";
constinit const std::string_view kClosedOpen = "closedOpen";
constinit const std::string_view kClosedClosed = "closedClosed";
// An interval may leave out one margin, which makes it unbounded on that side. An absent margin
// therefore must not be read as 0.
constinit const std::string_view kLeftMargin = "leftMargin";
constinit const std::string_view kRightMargin = "rightMargin";
constinit const std::string_view kTransformationDictionary =
    "TransformationDictionary";
constinit const std::string_view kLocalTransformations = "LocalTransformations";
constinit const std::string_view kNormContinuous = "NormContinuous";
constinit const std::string_view kNormDiscrete = "NormDiscrete";
constinit const std::string_view kMapValues = "MapValues";
// Each of these gives one point, orig to norm, of a piecewise linear function. With the points (0,
// 0) and (10, 1), an input of 4 maps to 0.4; the points have to be in increasing order of orig for
// the segments to be well defined.
constinit const std::string_view kLinearNorm = "LinearNorm";
constinit const std::string_view kOrig = "orig";
constinit const std::string_view kNorm = "norm";
// Names its function through kFunction and takes its arguments as child elements in order, so for
// a function such as subtraction the order of the children changes the result.
constinit const std::string_view kApply = "Apply";
constinit const std::string_view kFunction = "function";
constinit const std::string_view kDerivedField = "DerivedField";
// One letter longer than kDerivedField and a separate name. An exact comparison keeps them apart,
// whereas a prefix test for the singular would match both.
constinit const std::string_view kDerivedFields = "DerivedFields";
constinit const std::string_view kFieldRef = "FieldRef";
// Turns a continuous input into bins: each DiscretizeBin holds an interval and the binValue to
// give for inputs inside it. With one bin closedOpen from 0 to 10 and the next from 10 to 20, an
// input of 10 falls in the second.
constinit const std::string_view kDiscretize = "Discretize";
constinit const std::string_view kDiscretizeBin = "DiscretizeBin";
constinit const std::string_view kBinValue = "binValue";

// Model kinds, ensembles and model attributes.
constinit const std::string_view kFunctionName = "functionName";
// A value of kFunctionName, as are regression and clustering; the last is defined in the neural
// network group. These say what a model predicts, while the element names below say what kind of
// model does it.
constinit const std::string_view kClassification = "classification";
constinit const std::string_view kRegression = "regression";
constinit const std::string_view kAlgorithmName = "algorithmName";
constinit const std::string_view kAssociationModel = "AssociationModel";
constinit const std::string_view kClusteringModel = "ClusteringModel";
constinit const std::string_view kGeneralRegressionModel =
    "GeneralRegressionModel";
constinit const std::string_view kMiningModel = "MiningModel";
constinit const std::string_view kNaiveBayesModel = "NaiveBayesModel";
constinit const std::string_view kNeuralNetwork = "NeuralNetwork";
constinit const std::string_view kRegressionModel = "RegressionModel";
constinit const std::string_view kRuleSetModel = "RuleSetModel";
constinit const std::string_view kSequenceModel = "SequenceModel";
constinit const std::string_view kSupportVectorMachineModel =
    "SupportVectorMachineModel";
constinit const std::string_view kTextModel = "TextModel";
constinit const std::string_view kTimeSeriesModel = "TimeSeriesModel";
constinit const std::string_view kTreeModel = "TreeModel";
constinit const std::string_view kBayesNetModel = "BayesNetModel";
constinit const std::string_view kNearestNeighborModel = "NearestNeighborModel";
// Holds the Segment elements of an ensemble, and multipleModelMethod on it says how their results
// are combined. The same segments give different scores under different methods.
constinit const std::string_view kSegmentation = "Segmentation";
constinit const std::string_view kSegment = "Segment";
constinit const std::string_view kId = "id";
constinit const std::string_view kMultipleModelMethod = "multipleModelMethod";
// Each segment's vote counts the same here, unlike in kWeightedMajorityVote. If two segments of
// weight 0.2 vote A and one of weight 0.7 votes B, this method gives A (2 to 1) and the weighted
// one gives B (0.7 to 0.4).
constinit const std::string_view kMajorityVote = "majorityVote";
constinit const std::string_view kWeightedMajorityVote = "weightedMajorityVote";
constinit const std::string_view kAverage = "average";
constinit const std::string_view kWeightedAverage = "weightedAverage";
// Has the same text as kStatsMedian, which is for statistics. As a way to combine segments it
// resists outliers: results of 1, 2 and 9 give 2, where the average gives 4.
constinit const std::string_view kMedian = "median";
constinit const std::string_view kMax = "max";
constinit const std::string_view kSum = "sum";
// Takes the result of the first segment whose predicate is true, so the order of the segments in
// the document is part of the model and must survive reading and writing.
constinit const std::string_view kSelectFirst = "selectFirst";
constinit const std::string_view kSelectAll = "selectAll";
constinit const std::string_view kWeightedMedian = "weightedMedian";
constinit const std::string_view kModelID = "modelID";
constinit const std::string_view kActiveModelID = "activeModelID";
// A boolean attribute that defaults to true in PMML, so a model without it is still meant for
// scoring.
constinit const std::string_view kIsScorable = "isScorable";
constinit const std::string_view kModelName = "modelName";
constinit const std::string_view kFieldName = "fieldName";

// Mining schema.
constinit const std::string_view kMiningSchema = "MiningSchema";
constinit const std::string_view kMiningField = "MiningField";
// Repeats the text of kName for the mining schema. It names a field defined elsewhere, so its
// value has to match that field's name exactly.
constinit const std::string_view kMiningName = "name";
constinit const std::string_view kUsageType = "usageType";
constinit const std::string_view kActive = "active";
// Predicted and target are separate usage types in the table. Code that looks for the outcome
// field in documents of several releases has to consider both spellings.
constinit const std::string_view kPredicted = "predicted";
constinit const std::string_view kTarget = "target";
// Supplies the value put in place of a missing input; kMissingValueTreatment merely records how
// that value was chosen. With a replacement of 5 and the treatment asMean, a scorer uses 5 and
// does not compute a mean.
constinit const std::string_view kMissingValueReplacement =
    "missingValueReplacement";
constinit const std::string_view kMissingValueTreatment =
    "missingValueTreatment";
// Serves two attributes: it is a possible value of both missingValueTreatment and outliers. Its
// meaning depends on the attribute it is read from.
constinit const std::string_view kAsIs = "asIs";
constinit const std::string_view kAsValue = "asValue";
constinit const std::string_view kAsMean = "asMean";
constinit const std::string_view kAsMode = "asMode";
constinit const std::string_view kOutliers = "outliers";
constinit const std::string_view kAsMissingValues = "asMissingValues";
// Clamps outliers to the bounds given by lowValue and highValue. With bounds 0 and 100, an input
// of 130 is used as 100 and -5 as 0, while asMissingValues would treat both as missing.
constinit const std::string_view kAsExtremeValues = "asExtremeValues";
constinit const std::string_view kLowValue = "lowValue";
constinit const std::string_view kHighValue = "highValue";
constinit const std::string_view kImportance = "importance";

// Output.
constinit const std::string_view kOutput = "Output";
constinit const std::string_view kOutputField = "OutputField";
// Selects what an OutputField returns, with values such as predictedValue and probability below.
// An output field's name is free text, so its content has to be judged by this attribute.
constinit const std::string_view kFeature = "feature";
constinit const std::string_view kEntityId = "entityId";
constinit const std::string_view kPredictedValue = "predictedValue";
constinit const std::string_view kProbability = "probability";
constinit const std::string_view kResidual = "residual";
constinit const std::string_view kStandardError = "standardError";
// Kept apart from kTargetField although the text is equal. In kAllStrings the two fill separate
// positions, so a search by text stops at the earlier one.
constinit const std::string_view kOutputTargetField = "targetField";
constinit const std::string_view kRuleFeature = "ruleFeature";
constinit const std::string_view kAntecedent = "antecedent";
constinit const std::string_view kConsequent = "consequent";
constinit const std::string_view kRule = "rule";
constinit const std::string_view kRuleId = "ruleId";
// Confidence, support and lift measure one rule. If 100 transactions hold A 20 times, B 40 times
// and both 10 times, the rule from A to B has support 0.1, confidence 0.5 and lift 0.5 / 0.4 =
// 1.25.
constinit const std::string_view kConfidence = "confidence";
constinit const std::string_view kSupport = "support";
constinit const std::string_view kLift = "lift";
// Differs from kAlgorithmName, which names how a model was built. This one belongs to rule output
// and selects how matching rules are chosen.
constinit const std::string_view kAlgorithm = "algorithm";
constinit const std::string_view kRecommendation = "recommendation";
constinit const std::string_view kExclusiveRecommendation =
    "exclusiveRecommendation";
constinit const std::string_view kRuleAssociation = "ruleAssociation";
constinit const std::string_view kRankBasis = "rankBasis";
constinit const std::string_view kRankOrder = "rankOrder";
// Decides which end of the ranking by rankBasis comes first. With confidences 0.5 and 0.9,
// descending puts 0.9 at rank 1 and ascending puts 0.5 there.
constinit const std::string_view kDescending = "descending";
constinit const std::string_view kAscending = "ascending";
constinit const std::string_view kIsMultiValued = "isMultiValued";

// Model statistics.
constinit const std::string_view kModelStats = "ModelStats";
// The total includes the missing and invalid records. With a total of 100, 5 missing and 2
// invalid, 93 records are valid.
constinit const std::string_view kTotalFreq = "totalFreq";
constinit const std::string_view kInvalidFreq = "invalidFreq";
constinit const std::string_view kMissingFreq = "missingFreq";
constinit const std::string_view kMinimum = "minimum";
constinit const std::string_view kMaximum = "maximum";
constinit const std::string_view kMean = "mean";
constinit const std::string_view kAnova = "Anova";
constinit const std::string_view kAnovaRow = "AnovaRow";
constinit const std::string_view kSumOfSquares = "sumOfSquares";
constinit const std::string_view kDegreesOfFreedom = "degreesOfFreedom";
// This is the sum of squares divided by the degrees of freedom of the same row: 12 over 3 degrees
// gives 4. The three attributes have to be kept consistent if one is rewritten.
constinit const std::string_view kMeanOfSquares = "meanOfSquares";
constinit const std::string_view kFValue = "fValue";
constinit const std::string_view kPValue = "pValue";
constinit const std::string_view kUnivariateStats = "UnivariateStats";
constinit const std::string_view kArray = "Array";
// The number of entries in an Array. It shares its text with kPredicateN and differs from kUpperN
// only by case, so a comparison that ignores case would mix up two attributes.
constinit const std::string_view kN = "n";
constinit const std::string_view kType = "type";
// Arrays say real and int where kDataType says double and integer. Writing a field's data type
// straight into an array's type attribute gives a value that the schema does not allow.
constinit const std::string_view kReal = "real";
constinit const std::string_view kInt = "int";
constinit const std::string_view kMatrix = "Matrix";
constinit const std::string_view kKind = "kind";
// A matrix of this kind stores just its diagonal, and the cells off it take a shared default. A
// reader that expects a full row of cells would misread it.
constinit const std::string_view kDiagonal = "diagonal";
constinit const std::string_view kCovariances = "Covariances";
constinit const std::string_view kPartition = "Partition";
constinit const std::string_view kPartitionFieldStats = "PartitionFieldStats";
constinit const std::string_view kUpperN = "N";
constinit const std::string_view kCounts = "Counts";
constinit const std::string_view kCardinality = "cardinality";
constinit const std::string_view kDiscrStats = "DiscrStats";
constinit const std::string_view kNumericInfo = "NumericInfo";
constinit const std::string_view kStandardDeviation = "standardDeviation";
// Equal in text to kMedian in the ensemble group, yet a statistic of a field here and not a method
// for combining models.
constinit const std::string_view kStatsMedian = "median";
constinit const std::string_view kContStats = "ContStats";

// General regression.
constinit const std::string_view kMultivariateStats = "MultivariateStats";
constinit const std::string_view kMultivariateStat = "MultivariateStat";
constinit const std::string_view kIsIntercept = "isIntercept";
constinit const std::string_view kStdError = "stdError";
// Tied to the estimate and its standard error: an estimate of 2.0 with stdError 0.5 has a t value
// of 4.
constinit const std::string_view kTValue = "tValue";
// The capital F matters: this text, kLowerDf and kModelDF are three attribute names, spelled dF,
// df and modelDF. They are easy to confuse in code and do not match one another.
constinit const std::string_view kDF = "dF";
constinit const std::string_view kPValueFinal = "pValueFinal";
constinit const std::string_view kConfidenceLowerBound = "confidenceLowerBound";
constinit const std::string_view kConfidenceUpperBound = "confidenceUpperBound";
constinit const std::string_view kContainerModel = "containerModel";
constinit const std::string_view kParameterList = "ParameterList";
constinit const std::string_view kParameter = "Parameter";
constinit const std::string_view kLabel = "label";
constinit const std::string_view kFactorList = "FactorList";
constinit const std::string_view kPredictor = "Predictor";
constinit const std::string_view kCovariateList = "CovariateList";
// Relates predictors to parameters, one PPCell for each pair. For a covariate the cell's value is
// an exponent, so age 30 with value 2 contributes 900; for a factor it is the category that the
// parameter stands for.
constinit const std::string_view kPPMatrix = "PPMatrix";
constinit const std::string_view kPPCell = "PPCell";
constinit const std::string_view kPredictorName = "predictorName";
constinit const std::string_view kParameterName = "parameterName";
constinit const std::string_view kTargetCategory = "targetCategory";
// Holds covariances of parameter estimates. Each PCovCell finds its place by parameter names in
// pRow and pCol, with tRow and tCol for the target categories, so renaming a parameter has to
// reach these cells too.
constinit const std::string_view kPCovMatrix = "PCovMatrix";
constinit const std::string_view kModel = "model";
constinit const std::string_view kRobust = "robust";
constinit const std::string_view kModelDF = "modelDF";
// In a multinomial logistic model this category has a linear predictor of 0 and the others are
// measured against it. Reading the coefficients against a different category gives wrong
// probabilities.
constinit const std::string_view kTargetReferenceCategory =
    "targetReferenceCategory";
constinit const std::string_view kModelType = "modelType";
constinit const std::string_view kGeneralLinear = "generalLinear";
constinit const std::string_view kMultinomialLogistic = "multinomialLogistic";
constinit const std::string_view kOrdinalMultinomial = "ordinalMultinomial";
constinit const std::string_view kGeneralizedLinear = "generalizedLinear";
// Starts with a capital, unlike the other modelType values in this group. Making it match their
// style would break the comparison with real documents.
constinit const std::string_view kCoxRegression = "CoxRegression";
constinit const std::string_view kPCovCell = "PCovCell";
constinit const std::string_view kTRow = "tRow";
constinit const std::string_view kTCol = "tCol";
constinit const std::string_view kPRow = "pRow";
constinit const std::string_view kPCol = "pCol";
constinit const std::string_view kParamMatrix = "ParamMatrix";
// Carries one coefficient in its beta attribute. A parameter with no PCell for a target category
// has a coefficient of 0, so an absent cell is not an error.
constinit const std::string_view kPCell = "PCell";
constinit const std::string_view kBeta = "beta";
constinit const std::string_view kLowerDf = "df";

// Neural networks.
constinit const std::string_view kActivationFunction = "activationFunction";
constinit const std::string_view kRadialBasis = "radialBasis";
constinit const std::string_view kClustering = "clustering";
constinit const std::string_view kNeuralInputs = "NeuralInputs";
constinit const std::string_view kNeuralInput = "NeuralInput";
constinit const std::string_view kNeuralLayer = "NeuralLayer";
constinit const std::string_view kNumberOfNeurons = "numberOfNeurons";
constinit const std::string_view kNormalizationMethod = "normalizationMethod";
// Divides each output by the sum of the outputs: 1 and 3 become 0.25 and 0.75. Softmax first takes
// the exponential of each, so the same pair gives about 0.12 and 0.88.
constinit const std::string_view kSimplemax = "simplemax";
constinit const std::string_view kSoftmax = "softmax";
constinit const std::string_view kNeuron = "Neuron";
// Used by radialBasis neurons, where it sets how fast the response falls off with distance from
// the centre. It divides in that formula, so a width of 0 has no meaning.
constinit const std::string_view kWidth = "width";
constinit const std::string_view kBias = "bias";
constinit const std::string_view kTanh = "tanh";
constinit const std::string_view kIdentity = "identity";
constinit const std::string_view kNumberOfLayers = "numberOfLayers";
constinit const std::string_view kLogistic = "logistic";
// One incoming connection of a neuron, with a source in kFrom and a factor in kWeight. kFrom is
// defined in the value mapping group below, though connections use it as well.
constinit const std::string_view kCon = "Con";
constinit const std::string_view kWeight = "weight";
constinit const std::string_view kNeuralOutputs = "NeuralOutputs";
constinit const std::string_view kNeuralOutput = "NeuralOutput";
constinit const std::string_view kOutputNeuron = "outputNeuron";
// The x- form and the plain form of each Kohonen dimension are different attribute names. A reader
// that looks for one form does not see the other.
constinit const std::string_view kXKohonenXDimension = "x-kohonenXDimension";
constinit const std::string_view kXKohonenYDimension = "x-kohonenYDimension";
constinit const std::string_view kKohonenXDimension = "kohonenXDimension";
constinit const std::string_view kKohonenYDimension = "kohonenYDimension";
constinit const std::string_view kThreshold = "threshold";
// Duplicates the text of kThreshold under a second name. An edit to the spelling has to be made in
// both places.
constinit const std::string_view kNeuronThreshold = "threshold";
constinit const std::string_view kExponential = "exponential";
constinit const std::string_view kReciprocal = "reciprocal";
constinit const std::string_view kSquare = "square";
// Capitalised like Elliott, while the other activation functions here are lower case. The function
// is exp(-z * z), so an input of 0 gives 1.
constinit const std::string_view kGauss = "Gauss";
constinit const std::string_view kSine = "sine";
constinit const std::string_view kCosine = "cosine";
// Computes z / (1 + |z|): an input of 1 gives 0.5 and -1 gives -0.5. The result stays between -1
// and 1, as with tanh, but approaches those limits more slowly.
constinit const std::string_view kElliott = "Elliott";
constinit const std::string_view kArctan = "arctan";
constinit const std::string_view kRectifier = "rectifier";

// Value mapping.
constinit const std::string_view kFrom = "from";
// Applies when an input is missing, while kDefaultValue applies when the inputs are present but no
// row matches them. Using one for the other hides the difference between no data and unknown data.
constinit const std::string_view kMapMissingTo = "mapMissingTo";
// Ties an input field to a column of the table. A row matches when the columns of all pairs equal
// their fields, so two pairs act as a combined key.
constinit const std::string_view kFieldColumnPair = "FieldColumnPair";
constinit const std::string_view kDefaultValue = "defaultValue";
constinit const std::string_view kInlineTable = "InlineTable";
constinit const std::string_view kRow = "row";
// These two serve as table column names, and column names are used as element names inside a row.
// They must therefore be valid XML names and match the columns that a FieldColumnPair refers to.
constinit const std::string_view kIn = "in";
constinit const std::string_view kOut = "out";

// Predicates.
constinit const std::string_view kSimplePredicate = "SimplePredicate";
// Joins child predicates through booleanOperator under three-valued logic, because a test on a
// missing value is unknown. With and, false and unknown give false; with or, true and unknown give
// true.
constinit const std::string_view kCompoundPredicate = "CompoundPredicate";
constinit const std::string_view kSimpleSetPredicate = "SimpleSetPredicate";
// An empty element that matches every record, often used for the root of a tree. It is not the
// boolean text, which is kTrueText.
constinit const std::string_view kTrue = "True";
constinit const std::string_view kFalse = "False";
constinit const std::string_view kBooleanOperator = "booleanOperator";
constinit const std::string_view kOr = "or";
constinit const std::string_view kAnd = "and";
constinit const std::string_view kXor = "xor";
// Unlike and, or and xor, this depends on the order of the children: the first is evaluated, and
// each later one is tried just when those before it are unknown.
constinit const std::string_view kSurrogate = "surrogate";
constinit const std::string_view kOperator = "operator";
// This operator and isNotMissing take no value attribute. They yield true or false for a missing
// field, where the comparisons below yield unknown.
constinit const std::string_view kIsMissing = "isMissing";
constinit const std::string_view kIsNotMissing = "isNotMissing";
constinit const std::string_view kEqual = "equal";
constinit const std::string_view kNotEqual = "notEqual";
constinit const std::string_view kLessThan = "lessThan";
// Differs from kLessThan at the boundary alone: for a split at 5, an input of 5 passes this test
// and fails the other. Swapping the two sends records equal to the threshold down the wrong
// branch.
constinit const std::string_view kLessOrEqual = "lessOrEqual";
constinit const std::string_view kGreaterThan = "greaterThan";
constinit const std::string_view kGreaterOrEqual = "greaterOrEqual";
// Gives the number of entries in the array of a set predicate. It is the same text as kN, held in
// a separate object.
constinit const std::string_view kPredicateN = "n";

// Lists the constants by address in the order they are defined above, so no view is copied. The
// addresses are constants because the objects have static storage, which lets constinit hold here
// too. Too many entries for kStringCount fail to compile, but too few compile and leave null
// pointers at the end, which a loop would then dereference. Adding or removing a string means
// changing its definition, this list and the count together. Texts such as name, targetField,
// median, threshold and n occur twice, so the entries are not unique by content.
constinit const std::array<const std::string_view*, kStringCount> kAllStrings =
    {&kPMML,
     &kVersion,
     &kVersion43,
     &kXmlns,
     &kXmlnsXsi,
     &kXsiSchemaLocation,
     &kNamespace43,
     &kXsiNamespace,
     &kSchemaLocation43,
     &kVersion32,
     &kVersion40,
     &kVersion41,
     &kNamespace32,
     &kNamespace40,
     &kNamespace41,
     &kSchemaLocation32,
     &kSchemaLocation40,
     &kSchemaLocation41,
     &kHeader,
     &kCopyright,
     &kDefaultCopyright,
     &kApplication,
     &kName,
     &kTimestamp,
     &kDescription,
     &kAnnotation,
     &kMiningBuildTask,
     &kDataDictionary,
     &kNumberOfFields,
     &kDataField,
     &kDisplayName,
     &kOptype,
     &kCategorical,
     &kContinuous,
     &kOrdinal,
     &kValueElement,
     &kValue,
     &kDisplayValue,
     &kDataType,
     &kString,
     &kDouble,
     &kInteger,
     &kDateDaysSince1970,
     &kTimeSeconds,
     &kDateTimeSecondsSince1970,
     &kProperty,
     &kMissing,
     &kValid,
     &kExtension,
     &kExtender,
     &kExtenderDomain,
     &kNoSpaceTrim,
     &kTrueText,
     &kFloat,
     &kDate,
     &kTime,
     &kDateTime,
     &kInvalid,
     &kXStorageType,
     &kMeasure,
     &kXMeasure,
     &kMissingInterval,
     &kInvalidRangeLower,
     &kInvalidRangeUpper,
     &kFlagTypeTrueValue,
     &kRSquared,
     &kAdjRSquared,
     &kSumSquaredError,
     &kMeanAbsoluteError,
     &kSumSquaredRegression,
     &kNumOfRecords,
     &kNumOfRecordsWeighted,
     &kNumOfPredictors,
     &kFStatistic,
     &kAIC,
     &kBIC,
     &kAICc,
     &kConfusionMatrix,
     &kClassLabels,
     &kModelExplanation,
     &kPredictiveModelQuality,
     &kTargetField,
     &kLiftData,
     &kModelLiftGraph,
     &kLiftGraph,
     &kXCoordinates,
     &kYCoordinates,
     &kBoundaryValues,
     &kBoundaryValueMeans,
     &kTargetFieldValue,
     &kTargetFieldDisplayValue,
     &kField,
     &kInterval,
     &kClosure,
     &kOpenOpen,
     &kOpenClosed,
     &kClosedOpen,
     &kClosedClosed,
     &kLeftMargin,
     &kRightMargin,
     &kTransformationDictionary,
     &kLocalTransformations,
     &kNormContinuous,
     &kNormDiscrete,
     &kMapValues,
     &kLinearNorm,
     &kOrig,
     &kNorm,
     &kApply,
     &kFunction,
     &kDerivedField,
     &kDerivedFields,
     &kFieldRef,
     &kDiscretize,
     &kDiscretizeBin,
     &kBinValue,
     &kFunctionName,
     &kClassification,
     &kRegression,
     &kAlgorithmName,
     &kAssociationModel,
     &kClusteringModel,
     &kGeneralRegressionModel,
     &kMiningModel,
     &kNaiveBayesModel,
     &kNeuralNetwork,
     &kRegressionModel,
     &kRuleSetModel,
     &kSequenceModel,
     &kSupportVectorMachineModel,
     &kTextModel,
     &kTimeSeriesModel,
     &kTreeModel,
     &kBayesNetModel,
     &kNearestNeighborModel,
     &kSegmentation,
     &kSegment,
     &kId,
     &kMultipleModelMethod,
     &kMajorityVote,
     &kWeightedMajorityVote,
     &kAverage,
     &kWeightedAverage,
     &kMedian,
     &kMax,
     &kSum,
     &kSelectFirst,
     &kSelectAll,
     &kWeightedMedian,
     &kModelID,
     &kActiveModelID,
     &kIsScorable,
     &kModelName,
     &kFieldName,
     &kMiningSchema,
     &kMiningField,
     &kMiningName,
     &kUsageType,
     &kActive,
     &kPredicted,
     &kTarget,
     &kMissingValueReplacement,
     &kMissingValueTreatment,
     &kAsIs,
     &kAsValue,
     &kAsMean,
     &kAsMode,
     &kOutliers,
     &kAsMissingValues,
     &kAsExtremeValues,
     &kLowValue,
     &kHighValue,
     &kImportance,
     &kOutput,
     &kOutputField,
     &kFeature,
     &kEntityId,
     &kPredictedValue,
     &kProbability,
     &kResidual,
     &kStandardError,
     &kOutputTargetField,
     &kRuleFeature,
     &kAntecedent,
     &kConsequent,
     &kRule,
     &kRuleId,
     &kConfidence,
     &kSupport,
     &kLift,
     &kAlgorithm,
     &kRecommendation,
     &kExclusiveRecommendation,
     &kRuleAssociation,
     &kRankBasis,
     &kRankOrder,
     &kDescending,
     &kAscending,
     &kIsMultiValued,
     &kModelStats,
     &kTotalFreq,
     &kInvalidFreq,
     &kMissingFreq,
     &kMinimum,
     &kMaximum,
     &kMean,
     &kAnova,
     &kAnovaRow,
     &kSumOfSquares,
     &kDegreesOfFreedom,
     &kMeanOfSquares,
     &kFValue,
     &kPValue,
     &kUnivariateStats,
     &kArray,
     &kN,
     &kType,
     &kReal,
     &kInt,
     &kMatrix,
     &kKind,
     &kDiagonal,
     &kCovariances,
     &kPartition,
     &kPartitionFieldStats,
     &kUpperN,
     &kCounts,
     &kCardinality,
     &kDiscrStats,
     &kNumericInfo,
     &kStandardDeviation,
     &kStatsMedian,
     &kContStats,
     &kMultivariateStats,
     &kMultivariateStat,
     &kIsIntercept,
     &kStdError,
     &kTValue,
     &kDF,
     &kPValueFinal,
     &kConfidenceLowerBound,
     &kConfidenceUpperBound,
     &kContainerModel,
     &kParameterList,
     &kParameter,
     &kLabel,
     &kFactorList,
     &kPredictor,
     &kCovariateList,
     &kPPMatrix,
     &kPPCell,
     &kPredictorName,
     &kParameterName,
     &kTargetCategory,
     &kPCovMatrix,
     &kModel,
     &kRobust,
     &kModelDF,
     &kTargetReferenceCategory,
     &kModelType,
     &kGeneralLinear,
     &kMultinomialLogistic,
     &kOrdinalMultinomial,
     &kGeneralizedLinear,
     &kCoxRegression,
     &kPCovCell,
     &kTRow,
     &kTCol,
     &kPRow,
     &kPCol,
     &kParamMatrix,
     &kPCell,
     &kBeta,
     &kLowerDf,
     &kActivationFunction,
     &kRadialBasis,
     &kClustering,
     &kNeuralInputs,
     &kNeuralInput,
     &kNeuralLayer,
     &kNumberOfNeurons,
     &kNormalizationMethod,
     &kSimplemax,
     &kSoftmax,
     &kNeuron,
     &kWidth,
     &kBias,
     &kTanh,
     &kIdentity,
     &kNumberOfLayers,
     &kLogistic,
     &kCon,
     &kWeight,
     &kNeuralOutputs,
     &kNeuralOutput,
     &kOutputNeuron,
     &kXKohonenXDimension,
     &kXKohonenYDimension,
     &kKohonenXDimension,
     &kKohonenYDimension,
     &kThreshold,
     &kNeuronThreshold,
     &kExponential,
     &kReciprocal,
     &kSquare,
     &kGauss,
     &kSine,
     &kCosine,
     &kElliott,
     &kArctan,
     &kRectifier,
     &kFrom,
     &kMapMissingTo,
     &kFieldColumnPair,
     &kDefaultValue,
     &kInlineTable,
     &kRow,
     &kIn,
     &kOut,
     &kSimplePredicate,
     &kCompoundPredicate,
     &kSimpleSetPredicate,
     &kTrue,
     &kFalse,
     &kBooleanOperator,
     &kOr,
     &kAnd,
     &kXor,
     &kSurrogate,
     &kOperator,
     &kIsMissing,
     &kIsNotMissing,
     &kEqual,
     &kNotEqual,
     &kLessThan,
     &kLessOrEqual,
     &kGreaterThan,
     &kGreaterOrEqual,
     &kPredicateN};

}  // namespace TreeOut_800::pmml_strings
