// The PMML vocabulary: every element name, attribute name and fixed value
// the PMML writers may write, in two tables. The string table holds named
// string views of literals, constant-initialised (nothing runs when the
// library is loaded, so nothing can fail for lack of memory before a
// host's first call); it covers much more of the PMML standard than a tree
// model needs (other model kinds, transformations, regression and
// neural-network elements), so that every name has one spelling in one place.
// The text table holds plain character constants fixed at build time. A name in
// both tables is spelled alike in each, so a writer may take it from either
// (the vocabulary's test checks it, and that kAllStrings lists every constant
// of the string table once). Internal to the library.
#ifndef TREEOUT_TREEOUT_PMML_PMML_VOCABULARY_H_
#define TREEOUT_TREEOUT_PMML_PMML_VOCABULARY_H_

#include <array>
#include <cstddef>
#include <string_view>

// The string table.
namespace TreeOut_800::pmml_strings {

// Root and version.
extern const std::string_view kPMML;
extern const std::string_view kVersion;
extern const std::string_view kVersion43;
extern const std::string_view kXmlns;
extern const std::string_view kXmlnsXsi;
extern const std::string_view kXsiSchemaLocation;
extern const std::string_view kNamespace43;
extern const std::string_view kXsiNamespace;
extern const std::string_view kSchemaLocation43;
extern const std::string_view kVersion32;
extern const std::string_view kVersion40;
extern const std::string_view kVersion41;
extern const std::string_view kNamespace32;
extern const std::string_view kNamespace40;
extern const std::string_view kNamespace41;
extern const std::string_view kSchemaLocation32;
extern const std::string_view kSchemaLocation40;
extern const std::string_view kSchemaLocation41;

// Header.
extern const std::string_view kHeader;
extern const std::string_view kCopyright;
extern const std::string_view kDefaultCopyright;
extern const std::string_view kApplication;
extern const std::string_view kName;
extern const std::string_view kTimestamp;
extern const std::string_view kDescription;
extern const std::string_view kAnnotation;
extern const std::string_view kMiningBuildTask;

// Data dictionary.
extern const std::string_view kDataDictionary;
extern const std::string_view kNumberOfFields;
extern const std::string_view kDataField;
extern const std::string_view kDisplayName;
extern const std::string_view kOptype;
extern const std::string_view kCategorical;
extern const std::string_view kContinuous;
extern const std::string_view kOrdinal;
extern const std::string_view kValueElement;
extern const std::string_view kValue;
extern const std::string_view kDisplayValue;
extern const std::string_view kDataType;
extern const std::string_view kString;
extern const std::string_view kDouble;
extern const std::string_view kInteger;
extern const std::string_view kDateDaysSince1970;
extern const std::string_view kTimeSeconds;
extern const std::string_view kDateTimeSecondsSince1970;
extern const std::string_view kProperty;
extern const std::string_view kMissing;
extern const std::string_view kValid;
extern const std::string_view kExtension;
extern const std::string_view kExtender;
extern const std::string_view kExtenderDomain;
extern const std::string_view kNoSpaceTrim;
extern const std::string_view kTrueText;
extern const std::string_view kFloat;
extern const std::string_view kDate;
extern const std::string_view kTime;
extern const std::string_view kDateTime;
extern const std::string_view kInvalid;
extern const std::string_view kXStorageType;
extern const std::string_view kMeasure;
extern const std::string_view kXMeasure;
extern const std::string_view kMissingInterval;
extern const std::string_view kInvalidRangeLower;
extern const std::string_view kInvalidRangeUpper;
extern const std::string_view kFlagTypeTrueValue;

// Model quality and explanation.
extern const std::string_view kRSquared;
extern const std::string_view kAdjRSquared;
extern const std::string_view kSumSquaredError;
extern const std::string_view kMeanAbsoluteError;
extern const std::string_view kSumSquaredRegression;
extern const std::string_view kNumOfRecords;
extern const std::string_view kNumOfRecordsWeighted;
extern const std::string_view kNumOfPredictors;
extern const std::string_view kFStatistic;
extern const std::string_view kAIC;
extern const std::string_view kBIC;
extern const std::string_view kAICc;
extern const std::string_view kConfusionMatrix;
extern const std::string_view kClassLabels;
extern const std::string_view kModelExplanation;
extern const std::string_view kPredictiveModelQuality;
extern const std::string_view kTargetField;
extern const std::string_view kLiftData;
extern const std::string_view kModelLiftGraph;
extern const std::string_view kLiftGraph;
extern const std::string_view kXCoordinates;
extern const std::string_view kYCoordinates;
extern const std::string_view kBoundaryValues;
extern const std::string_view kBoundaryValueMeans;
extern const std::string_view kTargetFieldValue;
extern const std::string_view kTargetFieldDisplayValue;

// Transformations and intervals.
extern const std::string_view kField;
extern const std::string_view kInterval;
extern const std::string_view kClosure;
extern const std::string_view kOpenOpen;
extern const std::string_view kOpenClosed;
extern const std::string_view kClosedOpen;
extern const std::string_view kClosedClosed;
extern const std::string_view kLeftMargin;
extern const std::string_view kRightMargin;
extern const std::string_view kTransformationDictionary;
extern const std::string_view kLocalTransformations;
extern const std::string_view kNormContinuous;
extern const std::string_view kNormDiscrete;
extern const std::string_view kMapValues;
extern const std::string_view kLinearNorm;
extern const std::string_view kOrig;
extern const std::string_view kNorm;
extern const std::string_view kApply;
extern const std::string_view kFunction;
extern const std::string_view kDerivedField;
extern const std::string_view kDerivedFields;
extern const std::string_view kFieldRef;
extern const std::string_view kDiscretize;
extern const std::string_view kDiscretizeBin;
extern const std::string_view kBinValue;

// Model kinds, ensembles and model attributes.
extern const std::string_view kFunctionName;
extern const std::string_view kClassification;
extern const std::string_view kRegression;
extern const std::string_view kAlgorithmName;
extern const std::string_view kAssociationModel;
extern const std::string_view kClusteringModel;
extern const std::string_view kGeneralRegressionModel;
extern const std::string_view kMiningModel;
extern const std::string_view kNaiveBayesModel;
extern const std::string_view kNeuralNetwork;
extern const std::string_view kRegressionModel;
extern const std::string_view kRuleSetModel;
extern const std::string_view kSequenceModel;
extern const std::string_view kSupportVectorMachineModel;
extern const std::string_view kTextModel;
extern const std::string_view kTimeSeriesModel;
extern const std::string_view kTreeModel;
extern const std::string_view kBayesNetModel;
extern const std::string_view kNearestNeighborModel;
extern const std::string_view kSegmentation;
extern const std::string_view kSegment;
extern const std::string_view kId;
extern const std::string_view kMultipleModelMethod;
extern const std::string_view kMajorityVote;
extern const std::string_view kWeightedMajorityVote;
extern const std::string_view kAverage;
extern const std::string_view kWeightedAverage;
extern const std::string_view kMedian;
extern const std::string_view kMax;
extern const std::string_view kSum;
extern const std::string_view kSelectFirst;
extern const std::string_view kSelectAll;
extern const std::string_view kWeightedMedian;
extern const std::string_view kModelID;
extern const std::string_view kActiveModelID;
extern const std::string_view kIsScorable;
extern const std::string_view kModelName;
extern const std::string_view kFieldName;

// Mining schema.
extern const std::string_view kMiningSchema;
extern const std::string_view kMiningField;
extern const std::string_view kMiningName;
extern const std::string_view kUsageType;
extern const std::string_view kActive;
extern const std::string_view kPredicted;
extern const std::string_view kTarget;
extern const std::string_view kMissingValueReplacement;
extern const std::string_view kMissingValueTreatment;
extern const std::string_view kAsIs;
extern const std::string_view kAsValue;
extern const std::string_view kAsMean;
extern const std::string_view kAsMode;
extern const std::string_view kOutliers;
extern const std::string_view kAsMissingValues;
extern const std::string_view kAsExtremeValues;
extern const std::string_view kLowValue;
extern const std::string_view kHighValue;
extern const std::string_view kImportance;

// Output.
extern const std::string_view kOutput;
extern const std::string_view kOutputField;
extern const std::string_view kFeature;
extern const std::string_view kEntityId;
extern const std::string_view kPredictedValue;
extern const std::string_view kProbability;
extern const std::string_view kResidual;
extern const std::string_view kStandardError;
extern const std::string_view kOutputTargetField;
extern const std::string_view kRuleFeature;
extern const std::string_view kAntecedent;
extern const std::string_view kConsequent;
extern const std::string_view kRule;
extern const std::string_view kRuleId;
extern const std::string_view kConfidence;
extern const std::string_view kSupport;
extern const std::string_view kLift;
extern const std::string_view kAlgorithm;
extern const std::string_view kRecommendation;
extern const std::string_view kExclusiveRecommendation;
extern const std::string_view kRuleAssociation;
extern const std::string_view kRankBasis;
extern const std::string_view kRankOrder;
extern const std::string_view kDescending;
extern const std::string_view kAscending;
extern const std::string_view kIsMultiValued;

// Model statistics.
extern const std::string_view kModelStats;
extern const std::string_view kTotalFreq;
extern const std::string_view kInvalidFreq;
extern const std::string_view kMissingFreq;
extern const std::string_view kMinimum;
extern const std::string_view kMaximum;
extern const std::string_view kMean;
extern const std::string_view kAnova;
extern const std::string_view kAnovaRow;
extern const std::string_view kSumOfSquares;
extern const std::string_view kDegreesOfFreedom;
extern const std::string_view kMeanOfSquares;
extern const std::string_view kFValue;
extern const std::string_view kPValue;
extern const std::string_view kUnivariateStats;
extern const std::string_view kArray;
extern const std::string_view kN;
extern const std::string_view kType;
extern const std::string_view kReal;
extern const std::string_view kInt;
extern const std::string_view kMatrix;
extern const std::string_view kKind;
extern const std::string_view kDiagonal;
extern const std::string_view kCovariances;
extern const std::string_view kPartition;
extern const std::string_view kPartitionFieldStats;
extern const std::string_view kUpperN;
extern const std::string_view kCounts;
extern const std::string_view kCardinality;
extern const std::string_view kDiscrStats;
extern const std::string_view kNumericInfo;
extern const std::string_view kStandardDeviation;
extern const std::string_view kStatsMedian;
extern const std::string_view kContStats;

// General regression.
extern const std::string_view kMultivariateStats;
extern const std::string_view kMultivariateStat;
extern const std::string_view kIsIntercept;
extern const std::string_view kStdError;
extern const std::string_view kTValue;
extern const std::string_view kDF;
extern const std::string_view kPValueFinal;
extern const std::string_view kConfidenceLowerBound;
extern const std::string_view kConfidenceUpperBound;
extern const std::string_view kContainerModel;
extern const std::string_view kParameterList;
extern const std::string_view kParameter;
extern const std::string_view kLabel;
extern const std::string_view kFactorList;
extern const std::string_view kPredictor;
extern const std::string_view kCovariateList;
extern const std::string_view kPPMatrix;
extern const std::string_view kPPCell;
extern const std::string_view kPredictorName;
extern const std::string_view kParameterName;
extern const std::string_view kTargetCategory;
extern const std::string_view kPCovMatrix;
extern const std::string_view kModel;
extern const std::string_view kRobust;
extern const std::string_view kModelDF;
extern const std::string_view kTargetReferenceCategory;
extern const std::string_view kModelType;
extern const std::string_view kGeneralLinear;
extern const std::string_view kMultinomialLogistic;
extern const std::string_view kOrdinalMultinomial;
extern const std::string_view kGeneralizedLinear;
extern const std::string_view kCoxRegression;
extern const std::string_view kPCovCell;
extern const std::string_view kTRow;
extern const std::string_view kTCol;
extern const std::string_view kPRow;
extern const std::string_view kPCol;
extern const std::string_view kParamMatrix;
extern const std::string_view kPCell;
extern const std::string_view kBeta;
extern const std::string_view kLowerDf;

// Neural networks.
extern const std::string_view kActivationFunction;
extern const std::string_view kRadialBasis;
extern const std::string_view kClustering;
extern const std::string_view kNeuralInputs;
extern const std::string_view kNeuralInput;
extern const std::string_view kNeuralLayer;
extern const std::string_view kNumberOfNeurons;
extern const std::string_view kNormalizationMethod;
extern const std::string_view kSimplemax;
extern const std::string_view kSoftmax;
extern const std::string_view kNeuron;
extern const std::string_view kWidth;
extern const std::string_view kBias;
extern const std::string_view kTanh;
extern const std::string_view kIdentity;
extern const std::string_view kNumberOfLayers;
extern const std::string_view kLogistic;
extern const std::string_view kCon;
extern const std::string_view kWeight;
extern const std::string_view kNeuralOutputs;
extern const std::string_view kNeuralOutput;
extern const std::string_view kOutputNeuron;
extern const std::string_view kXKohonenXDimension;
extern const std::string_view kXKohonenYDimension;
extern const std::string_view kKohonenXDimension;
extern const std::string_view kKohonenYDimension;
extern const std::string_view kThreshold;
extern const std::string_view kNeuronThreshold;
extern const std::string_view kExponential;
extern const std::string_view kReciprocal;
extern const std::string_view kSquare;
extern const std::string_view kGauss;
extern const std::string_view kSine;
extern const std::string_view kCosine;
extern const std::string_view kElliott;
extern const std::string_view kArctan;
extern const std::string_view kRectifier;

// Value mapping.
extern const std::string_view kFrom;
extern const std::string_view kMapMissingTo;
extern const std::string_view kFieldColumnPair;
extern const std::string_view kDefaultValue;
extern const std::string_view kInlineTable;
extern const std::string_view kRow;
extern const std::string_view kIn;
extern const std::string_view kOut;

// Predicates.
extern const std::string_view kSimplePredicate;
extern const std::string_view kCompoundPredicate;
extern const std::string_view kSimpleSetPredicate;
extern const std::string_view kTrue;
extern const std::string_view kFalse;
extern const std::string_view kBooleanOperator;
extern const std::string_view kOr;
extern const std::string_view kAnd;
extern const std::string_view kXor;
extern const std::string_view kSurrogate;
extern const std::string_view kOperator;
extern const std::string_view kIsMissing;
extern const std::string_view kIsNotMissing;
extern const std::string_view kEqual;
extern const std::string_view kNotEqual;
extern const std::string_view kLessThan;
extern const std::string_view kLessOrEqual;
extern const std::string_view kGreaterThan;
extern const std::string_view kGreaterOrEqual;
extern const std::string_view kPredicateN;

// The number of constants of the string table, and each of them in the
// order above.
inline constexpr std::size_t kStringCount = 339;
extern const std::array<const std::string_view*, kStringCount> kAllStrings;

}  // namespace TreeOut_800::pmml_strings

// The text table.
namespace TreeOut_800::pmml_texts {

// Used by the writers.
inline constexpr char kNumberFormat[] = "%.15g";
inline constexpr char kValueFormat[] = "%.15g";
inline constexpr char kUNKNOWN[] = "UNKNOWN";
inline constexpr char kTreeModel[] = "TreeModel";
inline constexpr char kNode[] = "Node";
inline constexpr char kSimplePredicate[] = "SimplePredicate";
inline constexpr char kCompoundPredicate[] = "CompoundPredicate";
inline constexpr char kTrue[] = "True";
inline constexpr char kFalse[] = "False";
inline constexpr char kScoreDistribution[] = "ScoreDistribution";
inline constexpr char kUnivariateStats[] = "UnivariateStats";
inline constexpr char kCounts[] = "Counts";
inline constexpr char kNumericInfo[] = "NumericInfo";
inline constexpr char kXTreeModel[] = "X-TreeModel";
inline constexpr char kXDataField[] = "X-DataField";
inline constexpr char kXNode[] = "X-Node";
inline constexpr char kXRegInfo[] = "X-RegInfo";
inline constexpr char kXNodeStats[] = "X-NodeStats";
inline constexpr char kXPriors[] = "X-Priors";
inline constexpr char kXPriorValue[] = "X-Prior-Value";
inline constexpr char kXPredictorImportanceList[] = "X-PredictorImportanceList";
inline constexpr char kXPredictorImportance[] = "X-PredictorImportance";
inline constexpr char kIsCyclic[] = "isCyclic";
inline constexpr char kScore[] = "score";
inline constexpr char kRecordCount[] = "recordCount";
inline constexpr char kConfidence[] = "confidence";
inline constexpr char kDefaultChild[] = "defaultChild";
inline constexpr char kOperator[] = "operator";
inline constexpr char kBooleanOperator[] = "booleanOperator";
inline constexpr char kXRisk[] = "X-risk";
inline constexpr char kXSeOfRisk[] = "X-seOfRisk";
inline constexpr char kId[] = "id";
inline constexpr char kPredictorName[] = "predictorName";
inline constexpr char kImportance[] = "importance";
inline constexpr char kTargetCategory[] = "targetCategory";
inline constexpr char kStdDev[] = "stdDev";
inline constexpr char kImprovement[] = "improvement";
inline constexpr char kPValue[] = "pValue";
inline constexpr char kAdjPValue[] = "adjPValue";
inline constexpr char kFStats[] = "fStats";
inline constexpr char kChiSquare[] = "chiSquare";
inline constexpr char kDf1[] = "df1";
inline constexpr char kDf2[] = "df2";
inline constexpr char kLevenesF[] = "levenesF";
inline constexpr char kAssociation[] = "association";
inline constexpr char kProbability[] = "probability";
inline constexpr char kOr[] = "or";
inline constexpr char kAnd[] = "and";
inline constexpr char kSurrogate[] = "surrogate";
inline constexpr char kEqual[] = "equal";
inline constexpr char kLessThan[] = "lessThan";
inline constexpr char kGreaterThan[] = "greaterThan";
inline constexpr char kGreaterOrEqual[] = "greaterOrEqual";
inline constexpr char kLessOrEqual[] = "lessOrEqual";
inline constexpr char kIsMissing[] = "isMissing";
inline constexpr char kDate[] = "date";
// The dataTypes of fields (pmml_data_type.h).
inline constexpr char kString[] = "string";
inline constexpr char kDouble[] = "double";
inline constexpr char kInteger[] = "integer";
inline constexpr char kDateDaysSince1970[] = "dateDaysSince[1970]";
inline constexpr char kTimeSeconds[] = "timeSeconds";
inline constexpr char kDateTimeSecondsSince1970[] =
    "dateTimeSecondsSince[1970]";
inline constexpr char kModelID[] = "modelID";
inline constexpr char kFlagTypeTrueValue[] = "flagTypeTrueValue";

// Defined for completeness; no writer uses them.
inline constexpr char kContStats[] = "ContStats";
// Spelled as in the string table, so an edit here has to be made there as well; the same goes for
// the other names below that occur in both tables.
inline constexpr char kDiscrStats[] = "DiscrStats";
inline constexpr char kHighValue[] = "highValue";
inline constexpr char kLowValue[] = "lowValue";
inline constexpr char kModalValue[] = "modalValue";
inline constexpr char kTotalValuesSum[] = "totalValuesSum";
inline constexpr char kTotalSquaresSum[] = "totalSquaresSum";
inline constexpr char kLowerXStorageType[] = "x-storageType";
inline constexpr char kLowerXRisk[] = "x-risk";
inline constexpr char kLowerXSeOfRisk[] = "x-seOfRisk";
// "x-nodeId" with the prefix and a small n, whereas kNodeId is "NodeId" without a prefix; neither
// can be made from the other by changing case alone.
inline constexpr char kLowerXNodeId[] = "x-nodeId";
inline constexpr char kSupplementary[] = "supplementary";
inline constexpr char kAsIs[] = "asIs";
inline constexpr char kAsMissingValues[] = "asMissingValues";
inline constexpr char kAsExtremeValues[] = "asExtremeValues";
inline constexpr char kStandardDeviationText[] = "Standard Deviation";
// Equal to the constant above but a separate array, so the two may be edited independently and
// their addresses differ. The storage type pair below is arranged in the same way.
inline constexpr char kStandardDeviationTitle[] = "Standard Deviation";
inline constexpr char kStdDevTitle[] = "StdDev";
inline constexpr char kStorageTypeText[] = "Storage Type";
inline constexpr char kStorageTypeTitle[] = "Storage Type";
inline constexpr char kORVA[] = "ORVA";
inline constexpr char kNodeId[] = "NodeId";
// True when an odd number of its operands are true, so with three true operands the result is
// true, unlike a reading of "exactly one".
inline constexpr char kXor[] = "xor";
inline constexpr char kNotEqual[] = "notEqual";

}  // namespace TreeOut_800::pmml_texts

#endif  // TREEOUT_TREEOUT_PMML_PMML_VOCABULARY_H_
