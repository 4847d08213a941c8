// The string table of the PMML vocabulary. Each constant has an initialiser
// of its own and is destroyed when the library is unloaded, in the reverse
// order of creation; none depends on another.
#include "treeout/pmml/pmml_vocabulary.h"

namespace TreeOut_800::pmml_strings {

// Root and version.
const std::string kPMML = "PMML";
// A const object at namespace scope has internal linkage by default. The extern declaration in the
// included header is what gives this definition and the others below external linkage. A constant
// defined here without a declaration there would stay private to this file, and other files could
// not link to it.
const std::string kVersion = "version";
// The version text has to agree with the namespace and schema location written beside it:
// kVersion43 goes with kNamespace43 and kSchemaLocation43, and kVersion32 with the constants
// ending in 32. Mixing releases gives a root element whose version and namespace contradict each
// other.
const std::string kVersion43 = "4.3";
const std::string kXmlns = "xmlns";
// Binds the xsi prefix to kXsiNamespace. The next name, xsi:schemaLocation, uses that prefix, so
// an element that carries it needs this declaration on itself or on an ancestor; otherwise a
// namespace-aware parser rejects the document.
const std::string kXmlnsXsi = "xmlns:xsi";
const std::string kXsiSchemaLocation = "xsi:schemaLocation";
const std::string kNamespace43 = "http://www.dmg.org/PMML-4_3";
const std::string kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// A schemaLocation value is a list of pairs, first a namespace and then where its schema is found,
// separated by white space. The part before the space must stay identical to kNamespace43, or a
// validator cannot match the schema to the root element. The part after it is a relative file
// name. The constants for the other releases are built the same way.
const std::string kSchemaLocation43 =
    "http://www.dmg.org/PMML-4_3 pmml-4-3.xsd";
const std::string kVersion32 = "3.2";
const std::string kVersion40 = "4.0";
const std::string kVersion41 = "4.1";
const std::string kNamespace32 = "http://www.dmg.org/PMML-3_2";
const std::string kNamespace40 = "http://www.dmg.org/PMML-4_0";
const std::string kNamespace41 = "http://www.dmg.org/PMML-4_1";
const std::string kSchemaLocation32 =
    "http://www.dmg.org/PMML-3_2 pmml-3-2.xsd";
const std::string kSchemaLocation40 =
    "http://www.dmg.org/PMML-4_0 pmml-4-0.xsd";
const std::string kSchemaLocation41 =
    "http://www.dmg.org/PMML-4_1 pmml-4-1.xsd";

// Header.
const std::string kHeader = "Header";
const std::string kCopyright = "copyright";
// Free text for an attribute value and not a PMML name, so rewording it leaves a document valid,
// which does not hold for the names around it.
const std::string kDefaultCopyright = "Copyright (c) The treeout authors";
const std::string kApplication = "Application";
const std::string kName = "name";
const std::string kTimestamp = "Timestamp";
const std::string kDescription = "description";
const std::string kAnnotation = "Annotation";
const std::string kMiningBuildTask = "MiningBuildTask";

// Data dictionary.
const std::string kDataDictionary = "DataDictionary";
// In PMML this attribute states how many DataField elements the dictionary holds, for example 4
// when four are written. The number has to be taken from the fields that really go into the
// document, after any are left out, or it disagrees with the content.
const std::string kNumberOfFields = "numberOfFields";
const std::string kDataField = "DataField";
const std::string kDisplayName = "displayName";
// The optype is independent of the dataType: a field with the integer codes 1, 2 and 3 can still
// be categorical, and then an average of 2 has no meaning. One cannot be derived from the other
// when a field is written.
const std::string kOptype = "optype";
const std::string kCategorical = "categorical";
const std::string kContinuous = "continuous";
const std::string kOrdinal = "ordinal";
const std::string kValueElement = "Value";
const std::string kValue = "value";
const std::string kDisplayValue = "displayValue";
const std::string kDataType = "dataType";
const std::string kString = "string";
const std::string kDouble = "double";
const std::string kInteger = "integer";
// The brackets and the year belong to the type name and are not a placeholder to fill in. Values
// of this type count days from the first day of 1970, which is 0, so the second day of that year
// is 1 and earlier days are negative.
const std::string kDateDaysSince1970 = "dateDaysSince[1970]";
// Values count seconds from midnight and carry no day: 01:01:01 is 3600 + 60 + 1 = 3661.
const std::string kTimeSeconds = "timeSeconds";
// Values count seconds from the start of 1970, so the start of its second day is 86400, where the
// day-based type above gives 1. Changing the type name therefore means converting the values as
// well.
const std::string kDateTimeSecondsSince1970 = "dateTimeSecondsSince[1970]";
const std::string kProperty = "property";
const std::string kMissing = "missing";
const std::string kValid = "valid";
const std::string kExtension = "Extension";
const std::string kExtender = "extender";
const std::string kExtenderDomain = "treeout.org";
const std::string kNoSpaceTrim = "noSpaceTrim";
const std::string kTrueText = "true";
const std::string kFloat = "float";
const std::string kDate = "date";
const std::string kTime = "time";
const std::string kDateTime = "dateTime";
const std::string kInvalid = "invalid";
const std::string kXStorageType = "x-storageType";
const std::string kMeasure = "measure";
const std::string kXMeasure = "x-measure";
const std::string kMissingInterval = "missingInterval";
const std::string kInvalidRangeLower = "invalidRangeLower";
const std::string kInvalidRangeUpper = "invalidRangeUpper";
const std::string kFlagTypeTrueValue = "flagTypeTrueValue";

// Model quality and explanation.
const std::string kRSquared = "r-squared";
// Corrects r-squared for the number of predictors. With r-squared 0.8, 23 records and 2 predictors
// it is 1 - (1 - 0.8) * 22 / 20 = 0.78, so the two attributes differ for the same fit and neither
// can stand in for the other.
const std::string kAdjRSquared = "adj-r-squared";
const std::string kSumSquaredError = "sumSquaredError";
const std::string kMeanAbsoluteError = "meanAbsoluteError";
const std::string kSumSquaredRegression = "sumSquaredRegression";
const std::string kNumOfRecords = "numOfRecords";
// Holds the sum of the record weights, where numOfRecords holds the plain count. Three records
// with weights 1, 2 and 0.5 give 3 for the count and 3.5 here.
const std::string kNumOfRecordsWeighted = "numOfRecordsWeighted";
const std::string kNumOfPredictors = "numOfPredictors";
const std::string kFStatistic = "fStatistic";
const std::string kAIC = "AIC";
const std::string kBIC = "BIC";
// AIC with a correction for small samples, 2k(k + 1) / (n - k - 1). With k = 2 parameters and n =
// 15 records this adds 12 / 12 = 1 to the AIC; the term shrinks as n grows and is undefined when n
// equals k + 1.
const std::string kAICc = "AICc";
const std::string kConfusionMatrix = "ConfusionMatrix";
const std::string kClassLabels = "ClassLabels";
const std::string kModelExplanation = "ModelExplanation";
const std::string kPredictiveModelQuality = "PredictiveModelQuality";
const std::string kTargetField = "targetField";
const std::string kLiftData = "LiftData";
const std::string kModelLiftGraph = "ModelLiftGraph";
const std::string kLiftGraph = "LiftGraph";
// The X and Y coordinates of a lift graph are parallel arrays: the third X value belongs to the
// third Y value. They need equal lengths and the same order.
const std::string kXCoordinates = "XCoordinates";
const std::string kYCoordinates = "YCoordinates";
const std::string kBoundaryValues = "BoundaryValues";
const std::string kBoundaryValueMeans = "BoundaryValueMeans";
const std::string kTargetFieldValue = "targetFieldValue";
const std::string kTargetFieldDisplayValue = "targetFieldDisplayValue";

// Transformations and intervals.
const std::string kField = "field";
const std::string kInterval = "Interval";
const std::string kClosure = "closure";
const std::string kOpenOpen = "openOpen";
// The first word describes the left margin and the second the right one. With margins 0 and 10,
// openClosed leaves out 0 and takes in 10, while closedOpen does the reverse. Neighbouring
// intervals need the same closure: with openClosed, 10 falls into 0 to 10 and not into 10 to 20,
// so no value is counted twice or lost at the shared margin.
const std::string kOpenClosed = "openClosed";
const std::string kClosedOpen = "closedOpen";
const std::string kClosedClosed = "closedClosed";
const std::string kLeftMargin = "leftMargin";
const std::string kRightMargin = "rightMargin";
const std::string kTransformationDictionary = "TransformationDictionary";
const std::string kLocalTransformations = "LocalTransformations";
const std::string kNormContinuous = "NormContinuous";
// Turns one category into an indicator: 1 when the field equals the given value, otherwise 0. A
// field with three categories needs three of these to be fully coded.
const std::string kNormDiscrete = "NormDiscrete";
const std::string kMapValues = "MapValues";
// One point of a piecewise linear mapping, given by an orig and a norm value. With the points (0,
// 0) and (10, 1), an input of 4 maps to 0.4. The points have to be in ascending order of orig,
// since each neighbouring pair bounds one line segment.
const std::string kLinearNorm = "LinearNorm";
const std::string kOrig = "orig";
const std::string kNorm = "norm";
const std::string kApply = "Apply";
const std::string kFunction = "function";
const std::string kDerivedField = "DerivedField";
// Differs from the element name above by its last letter alone, so a slip between the two
// constants still compiles and shows up only in the written document.
const std::string kDerivedFields = "DerivedFields";
const std::string kFieldRef = "FieldRef";
const std::string kDiscretize = "Discretize";
const std::string kDiscretizeBin = "DiscretizeBin";
const std::string kBinValue = "binValue";

// Model kinds, ensembles and model attributes.
const std::string kFunctionName = "functionName";
const std::string kClassification = "classification";
const std::string kRegression = "regression";
const std::string kAlgorithmName = "algorithmName";
const std::string kAssociationModel = "AssociationModel";
const std::string kClusteringModel = "ClusteringModel";
const std::string kGeneralRegressionModel = "GeneralRegressionModel";
const std::string kMiningModel = "MiningModel";
const std::string kNaiveBayesModel = "NaiveBayesModel";
const std::string kNeuralNetwork = "NeuralNetwork";
const std::string kRegressionModel = "RegressionModel";
const std::string kRuleSetModel = "RuleSetModel";
const std::string kSequenceModel = "SequenceModel";
const std::string kSupportVectorMachineModel = "SupportVectorMachineModel";
const std::string kTextModel = "TextModel";
const std::string kTimeSeriesModel = "TimeSeriesModel";
const std::string kTreeModel = "TreeModel";
const std::string kBayesNetModel = "BayesNetModel";
const std::string kNearestNeighborModel = "NearestNeighborModel";
const std::string kSegmentation = "Segmentation";
const std::string kSegment = "Segment";
const std::string kId = "id";
const std::string kMultipleModelMethod = "multipleModelMethod";
const std::string kMajorityVote = "majorityVote";
// Adds up the segment weights behind each category instead of counting segments. With votes A, A,
// B and weights 1, 1, 3, majorityVote gives A by 2 to 1, and this method gives B by 3 to 2.
const std::string kWeightedMajorityVote = "weightedMajorityVote";
const std::string kAverage = "average";
// Divides the weighted sum by the sum of the weights. Predictions 10 and 20 with weights 1 and 3
// give (10 + 60) / 4 = 17.5, where the plain average gives 15.
const std::string kWeightedAverage = "weightedAverage";
const std::string kMedian = "median";
const std::string kMax = "max";
const std::string kSum = "sum";
// Takes the first segment whose predicate is true, so the order in which the Segment elements are
// written is part of the model; sorting them can change the result.
const std::string kSelectFirst = "selectFirst";
const std::string kSelectAll = "selectAll";
const std::string kWeightedMedian = "weightedMedian";
const std::string kModelID = "modelID";
const std::string kActiveModelID = "activeModelID";
const std::string kIsScorable = "isScorable";
const std::string kModelName = "modelName";
const std::string kFieldName = "fieldName";

// Mining schema.
const std::string kMiningSchema = "MiningSchema";
const std::string kMiningField = "MiningField";
const std::string kMiningName = "name";
const std::string kUsageType = "usageType";
const std::string kActive = "active";
const std::string kPredicted = "predicted";
const std::string kTarget = "target";
const std::string kMissingValueReplacement = "missingValueReplacement";
// In PMML this records how the replacement value was found, for example as a mean, and is
// information only. The value that a scorer puts in for a missing one comes from
// missingValueReplacement, so writing the treatment alone replaces nothing.
const std::string kMissingValueTreatment = "missingValueTreatment";
const std::string kAsIs = "asIs";
const std::string kAsValue = "asValue";
const std::string kAsMean = "asMean";
const std::string kAsMode = "asMode";
const std::string kOutliers = "outliers";
// Makes a scorer treat a value outside lowValue and highValue as missing. With limits 0 and 100,
// an input of 120 is then handled by the field's missing value rules and not as a number.
const std::string kAsMissingValues = "asMissingValues";
// Moves an outlying value to the nearer limit: with limits 0 and 100, 120 becomes 100 and -5
// becomes 0. The limits must be written too, since without them there is nothing to move the value
// to.
const std::string kAsExtremeValues = "asExtremeValues";
const std::string kLowValue = "lowValue";
const std::string kHighValue = "highValue";
const std::string kImportance = "importance";

// Output.
const std::string kOutput = "Output";
const std::string kOutputField = "OutputField";
const std::string kFeature = "feature";
const std::string kEntityId = "entityId";
const std::string kPredictedValue = "predictedValue";
const std::string kProbability = "probability";
const std::string kResidual = "residual";
const std::string kStandardError = "standardError";
const std::string kOutputTargetField = "targetField";
const std::string kRuleFeature = "ruleFeature";
const std::string kAntecedent = "antecedent";
const std::string kConsequent = "consequent";
const std::string kRule = "rule";
const std::string kRuleId = "ruleId";
const std::string kConfidence = "confidence";
const std::string kSupport = "support";
// Compares a rule's confidence with how common its consequent is. If 40% of the records hold the
// antecedent and 20% hold both sides, the confidence is 0.2 / 0.4 = 0.5; if 25% hold the
// consequent, the lift is 0.5 / 0.25 = 2.
const std::string kLift = "lift";
const std::string kAlgorithm = "algorithm";
const std::string kRecommendation = "recommendation";
const std::string kExclusiveRecommendation = "exclusiveRecommendation";
const std::string kRuleAssociation = "ruleAssociation";
// Names the measure by which rules are ranked, and rankOrder gives the direction. With confidences
// 0.9 and 0.6, descending puts the 0.9 rule first and ascending the 0.6 rule.
const std::string kRankBasis = "rankBasis";
const std::string kRankOrder = "rankOrder";
const std::string kDescending = "descending";
const std::string kAscending = "ascending";
const std::string kIsMultiValued = "isMultiValued";

// Model statistics.
const std::string kModelStats = "ModelStats";
// Counts all records, including those with missing and invalid values. With a total of 100, 5
// missing and 3 invalid, 92 records are valid, so the three counts have to come from the same set
// of records.
const std::string kTotalFreq = "totalFreq";
const std::string kInvalidFreq = "invalidFreq";
const std::string kMissingFreq = "missingFreq";
const std::string kMinimum = "minimum";
const std::string kMaximum = "maximum";
const std::string kMean = "mean";
const std::string kAnova = "Anova";
const std::string kAnovaRow = "AnovaRow";
const std::string kSumOfSquares = "sumOfSquares";
const std::string kDegreesOfFreedom = "degreesOfFreedom";
// The sum of squares divided by the degrees of freedom of the same row: 12 with 3 degrees gives 4.
// The F value is then the ratio of two of these, so 4 against an error mean square of 2 gives 2.
const std::string kMeanOfSquares = "meanOfSquares";
const std::string kFValue = "fValue";
const std::string kPValue = "pValue";
const std::string kUnivariateStats = "UnivariateStats";
const std::string kArray = "Array";
const std::string kN = "n";
const std::string kType = "type";
const std::string kReal = "real";
const std::string kInt = "int";
const std::string kMatrix = "Matrix";
const std::string kKind = "kind";
// A matrix of this kind stores just its diagonal: a 3 by 3 matrix is written as 3 numbers, not 9.
// The kind and the layout of the content must change together.
const std::string kDiagonal = "diagonal";
const std::string kCovariances = "Covariances";
const std::string kPartition = "Partition";
const std::string kPartitionFieldStats = "PartitionFieldStats";
const std::string kUpperN = "N";
const std::string kCounts = "Counts";
const std::string kCardinality = "cardinality";
const std::string kDiscrStats = "DiscrStats";
const std::string kNumericInfo = "NumericInfo";
const std::string kStandardDeviation = "standardDeviation";
const std::string kStatsMedian = "median";
const std::string kContStats = "ContStats";

// General regression.
const std::string kMultivariateStats = "MultivariateStats";
const std::string kMultivariateStat = "MultivariateStat";
const std::string kIsIntercept = "isIntercept";
const std::string kStdError = "stdError";
const std::string kTValue = "tValue";
const std::string kDF = "dF";
const std::string kPValueFinal = "pValueFinal";
// The bounds lie on both sides of the estimate, at a multiple of its standard error. An estimate
// of 2 with error 0.5 and a factor of 1.96 gives 1.02 here and 2.98 for the upper bound.
const std::string kConfidenceLowerBound = "confidenceLowerBound";
const std::string kConfidenceUpperBound = "confidenceUpperBound";
const std::string kContainerModel = "containerModel";
const std::string kParameterList = "ParameterList";
const std::string kParameter = "Parameter";
const std::string kLabel = "label";
const std::string kFactorList = "FactorList";
const std::string kPredictor = "Predictor";
const std::string kCovariateList = "CovariateList";
const std::string kPPMatrix = "PPMatrix";
// One cell ties a predictor to a parameter by their names, so both names must match entries
// written elsewhere in the model. A parameter with no cell at all does not depend on a predictor,
// which is how an intercept appears.
const std::string kPPCell = "PPCell";
const std::string kPredictorName = "predictorName";
const std::string kParameterName = "parameterName";
const std::string kTargetCategory = "targetCategory";
const std::string kPCovMatrix = "PCovMatrix";
const std::string kModel = "model";
const std::string kRobust = "robust";
const std::string kModelDF = "modelDF";
const std::string kTargetReferenceCategory = "targetReferenceCategory";
const std::string kModelType = "modelType";
const std::string kGeneralLinear = "generalLinear";
const std::string kMultinomialLogistic = "multinomialLogistic";
const std::string kOrdinalMultinomial = "ordinalMultinomial";
const std::string kGeneralizedLinear = "generalizedLinear";
const std::string kCoxRegression = "CoxRegression";
const std::string kPCovCell = "PCovCell";
// The t pair selects target categories and the p pair selects parameters. Swapping tRow with tCol
// and pRow with pCol together names the same covariance, because the matrix is symmetric; swapping
// just one pair may name another value.
const std::string kTRow = "tRow";
const std::string kTCol = "tCol";
const std::string kPRow = "pRow";
const std::string kPCol = "pCol";
const std::string kParamMatrix = "ParamMatrix";
const std::string kPCell = "PCell";
const std::string kBeta = "beta";
const std::string kLowerDf = "df";

// Neural networks.
const std::string kActivationFunction = "activationFunction";
const std::string kRadialBasis = "radialBasis";
const std::string kClustering = "clustering";
const std::string kNeuralInputs = "NeuralInputs";
const std::string kNeuralInput = "NeuralInput";
const std::string kNeuralLayer = "NeuralLayer";
const std::string kNumberOfNeurons = "numberOfNeurons";
const std::string kNormalizationMethod = "normalizationMethod";
// Divides each output by the sum of the layer's outputs: 1 and 3 become 0.25 and 0.75.
const std::string kSimplemax = "simplemax";
// Applies the exponential before dividing by the sum: 0 and 1 become about 0.27 and 0.73. Negative
// outputs therefore still give positive shares, which simplemax does not guarantee.
const std::string kSoftmax = "softmax";
const std::string kNeuron = "Neuron";
const std::string kWidth = "width";
const std::string kBias = "bias";
const std::string kTanh = "tanh";
const std::string kIdentity = "identity";
const std::string kNumberOfLayers = "numberOfLayers";
const std::string kLogistic = "logistic";
// A connection is written inside the receiving neuron and names its source in a "from" attribute,
// whose constant, kFrom, stands in the value mapping group below.
const std::string kCon = "Con";
const std::string kWeight = "weight";
const std::string kNeuralOutputs = "NeuralOutputs";
const std::string kNeuralOutput = "NeuralOutput";
const std::string kOutputNeuron = "outputNeuron";
// The leading x- is a prefix and the inner X is the axis. This name and kohonenXDimension are
// different attributes to an XML reader, so the two spellings cannot be exchanged.
const std::string kXKohonenXDimension = "x-kohonenXDimension";
const std::string kXKohonenYDimension = "x-kohonenYDimension";
const std::string kKohonenXDimension = "kohonenXDimension";
const std::string kKohonenYDimension = "kohonenYDimension";
const std::string kThreshold = "threshold";
const std::string kNeuronThreshold = "threshold";
const std::string kExponential = "exponential";
const std::string kReciprocal = "reciprocal";
const std::string kSquare = "square";
const std::string kGauss = "Gauss";
const std::string kSine = "sine";
const std::string kCosine = "cosine";
// Written with a capital, as Gauss is, while the other activation function names here start with a
// small letter. Lowercasing them for uniformity would give a value PMML does not know.
const std::string kElliott = "Elliott";
const std::string kArctan = "arctan";
// Gives the larger of 0 and the input: -2 becomes 0 and 3 stays 3.
const std::string kRectifier = "rectifier";

// Value mapping.
const std::string kFrom = "from";
// The result for a missing input. It is separate from defaultValue, which applies when the input
// is present but matches no row: with rows for 1 and 2, an input of 7 gets the default and an
// absent input gets this one.
const std::string kMapMissingTo = "mapMissingTo";
const std::string kFieldColumnPair = "FieldColumnPair";
const std::string kDefaultValue = "defaultValue";
const std::string kInlineTable = "InlineTable";
const std::string kRow = "row";
// A column name has to be spelled the same where it is declared and in the cells of the table
// rows, or the lookup finds no matching column.
const std::string kIn = "in";
const std::string kOut = "out";

// Predicates.
const std::string kSimplePredicate = "SimplePredicate";
const std::string kCompoundPredicate = "CompoundPredicate";
const std::string kSimpleSetPredicate = "SimpleSetPredicate";
const std::string kTrue = "True";
const std::string kFalse = "False";
const std::string kBooleanOperator = "booleanOperator";
const std::string kOr = "or";
const std::string kAnd = "and";
const std::string kXor = "xor";
// Tries its child predicates in order and moves on to the next when one is unknown because of a
// missing value. The first child is thus the main split, and reordering the children changes the
// predicate, which is not so for "and" or "or".
const std::string kSurrogate = "surrogate";
const std::string kOperator = "operator";
// This test and isNotMissing need no value to compare with, so a SimplePredicate using them
// carries a field and an operator alone.
const std::string kIsMissing = "isMissing";
const std::string kIsNotMissing = "isNotMissing";
const std::string kEqual = "equal";
const std::string kNotEqual = "notEqual";
const std::string kLessThan = "lessThan";
// Together with greaterThan on the same value this splits the numbers without gap or overlap: at
// 5, an input of 5 goes to this side and 5.1 to the other. Pairing it with greaterOrEqual would
// put 5 on both sides.
const std::string kLessOrEqual = "lessOrEqual";
const std::string kGreaterThan = "greaterThan";
const std::string kGreaterOrEqual = "greaterOrEqual";
const std::string kPredicateN = "n";

// Holds addresses and not copies, so an entry is the same object a caller reaches by name. The
// array size is fixed by kStringCount: one entry too many fails to compile, but one too few
// compiles and leaves a null pointer at the end. The addresses are constants, so the array is
// filled before any string is constructed; an entry may be dereferenced once its string exists.
const std::array<const std::string*, kStringCount> kAllStrings = {
    &kPMML,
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
