// The PMML vocabulary: every element name, attribute name and fixed value
// the PMML writers may write, in two tables. The string table holds named
// string objects, made when the library is loaded and destroyed when it is
// unloaded; it covers much more of the PMML standard than a tree model needs
// (other model kinds, transformations, regression and neural-network
// elements), so that every name has one spelling in one place. The text
// table holds plain character constants fixed at build time. A name in both
// tables is spelled alike in each, so a writer may take it from either (the
// vocabulary's test checks it, and that kAllStrings lists every constant of
// the string table once). Internal to the library.
#ifndef TREEOUT_TREEOUT_PMML_PMML_VOCABULARY_H_
#define TREEOUT_TREEOUT_PMML_PMML_VOCABULARY_H_

#include <array>
#include <cstddef>
#include <string>

// The string table.
namespace TreeOut_800::pmml_strings {

// Root and version.
extern const std::string kPMML;
extern const std::string kVersion;
extern const std::string kVersion43;
extern const std::string kXmlns;
extern const std::string kXmlnsXsi;
extern const std::string kXsiSchemaLocation;
extern const std::string kNamespace43;
extern const std::string kXsiNamespace;
extern const std::string kSchemaLocation43;
extern const std::string kVersion32;
extern const std::string kVersion40;
extern const std::string kVersion41;
extern const std::string kNamespace32;
extern const std::string kNamespace40;
extern const std::string kNamespace41;
extern const std::string kSchemaLocation32;
extern const std::string kSchemaLocation40;
extern const std::string kSchemaLocation41;

// Header.
extern const std::string kHeader;
extern const std::string kCopyright;
extern const std::string kDefaultCopyright;
extern const std::string kApplication;
extern const std::string kName;
extern const std::string kTimestamp;
extern const std::string kDescription;
extern const std::string kAnnotation;
extern const std::string kMiningBuildTask;

// Data dictionary.
extern const std::string kDataDictionary;
extern const std::string kNumberOfFields;
extern const std::string kDataField;
extern const std::string kDisplayName;
extern const std::string kOptype;
extern const std::string kCategorical;
extern const std::string kContinuous;
extern const std::string kOrdinal;
extern const std::string kValueElement;
extern const std::string kValue;
extern const std::string kDisplayValue;
extern const std::string kDataType;
extern const std::string kString;
extern const std::string kDouble;
extern const std::string kInteger;
extern const std::string kDateDaysSince1970;
extern const std::string kTimeSeconds;
extern const std::string kDateTimeSecondsSince1970;
extern const std::string kProperty;
extern const std::string kMissing;
extern const std::string kValid;
extern const std::string kExtension;
extern const std::string kExtender;
extern const std::string kExtenderDomain;
extern const std::string kNoSpaceTrim;
extern const std::string kTrueText;
extern const std::string kFloat;
extern const std::string kDate;
extern const std::string kTime;
extern const std::string kDateTime;
extern const std::string kInvalid;
extern const std::string kXStorageType;
extern const std::string kMeasure;
extern const std::string kXMeasure;
extern const std::string kMissingInterval;
extern const std::string kInvalidRangeLower;
extern const std::string kInvalidRangeUpper;
extern const std::string kFlagTypeTrueValue;

// Model quality and explanation.
extern const std::string kRSquared;
extern const std::string kAdjRSquared;
extern const std::string kSumSquaredError;
extern const std::string kMeanAbsoluteError;
extern const std::string kSumSquaredRegression;
extern const std::string kNumOfRecords;
extern const std::string kNumOfRecordsWeighted;
extern const std::string kNumOfPredictors;
extern const std::string kFStatistic;
extern const std::string kAIC;
extern const std::string kBIC;
extern const std::string kAICc;
extern const std::string kConfusionMatrix;
extern const std::string kClassLabels;
extern const std::string kModelExplanation;
extern const std::string kPredictiveModelQuality;
extern const std::string kTargetField;
extern const std::string kLiftData;
extern const std::string kModelLiftGraph;
extern const std::string kLiftGraph;
extern const std::string kXCoordinates;
extern const std::string kYCoordinates;
extern const std::string kBoundaryValues;
extern const std::string kBoundaryValueMeans;
extern const std::string kTargetFieldValue;
extern const std::string kTargetFieldDisplayValue;

// Transformations and intervals.
extern const std::string kField;
extern const std::string kInterval;
extern const std::string kClosure;
extern const std::string kOpenOpen;
extern const std::string kOpenClosed;
extern const std::string kClosedOpen;
extern const std::string kClosedClosed;
extern const std::string kLeftMargin;
extern const std::string kRightMargin;
extern const std::string kTransformationDictionary;
extern const std::string kLocalTransformations;
extern const std::string kNormContinuous;
extern const std::string kNormDiscrete;
extern const std::string kMapValues;
extern const std::string kLinearNorm;
extern const std::string kOrig;
extern const std::string kNorm;
extern const std::string kApply;
extern const std::string kFunction;
extern const std::string kDerivedField;
extern const std::string kDerivedFields;
extern const std::string kFieldRef;
extern const std::string kDiscretize;
extern const std::string kDiscretizeBin;
extern const std::string kBinValue;

// Model kinds, ensembles and model attributes.
extern const std::string kFunctionName;
extern const std::string kClassification;
extern const std::string kRegression;
extern const std::string kAlgorithmName;
extern const std::string kAssociationModel;
extern const std::string kClusteringModel;
extern const std::string kGeneralRegressionModel;
extern const std::string kMiningModel;
extern const std::string kNaiveBayesModel;
extern const std::string kNeuralNetwork;
extern const std::string kRegressionModel;
extern const std::string kRuleSetModel;
extern const std::string kSequenceModel;
extern const std::string kSupportVectorMachineModel;
extern const std::string kTextModel;
extern const std::string kTimeSeriesModel;
extern const std::string kTreeModel;
extern const std::string kBayesNetModel;
extern const std::string kNearestNeighborModel;
extern const std::string kSegmentation;
extern const std::string kSegment;
extern const std::string kId;
extern const std::string kMultipleModelMethod;
extern const std::string kMajorityVote;
extern const std::string kWeightedMajorityVote;
extern const std::string kAverage;
extern const std::string kWeightedAverage;
extern const std::string kMedian;
extern const std::string kMax;
extern const std::string kSum;
extern const std::string kSelectFirst;
extern const std::string kSelectAll;
extern const std::string kWeightedMedian;
extern const std::string kModelID;
extern const std::string kActiveModelID;
extern const std::string kIsScorable;
extern const std::string kModelName;
extern const std::string kFieldName;

// Mining schema.
extern const std::string kMiningSchema;
extern const std::string kMiningField;
extern const std::string kMiningName;
extern const std::string kUsageType;
extern const std::string kActive;
extern const std::string kPredicted;
extern const std::string kTarget;
extern const std::string kMissingValueReplacement;
extern const std::string kMissingValueTreatment;
extern const std::string kAsIs;
extern const std::string kAsValue;
extern const std::string kAsMean;
extern const std::string kAsMode;
extern const std::string kOutliers;
extern const std::string kAsMissingValues;
extern const std::string kAsExtremeValues;
extern const std::string kLowValue;
extern const std::string kHighValue;
extern const std::string kImportance;

// Output.
extern const std::string kOutput;
extern const std::string kOutputField;
extern const std::string kFeature;
extern const std::string kEntityId;
extern const std::string kPredictedValue;
extern const std::string kProbability;
extern const std::string kResidual;
extern const std::string kStandardError;
extern const std::string kOutputTargetField;
extern const std::string kRuleFeature;
extern const std::string kAntecedent;
extern const std::string kConsequent;
extern const std::string kRule;
extern const std::string kRuleId;
extern const std::string kConfidence;
extern const std::string kSupport;
extern const std::string kLift;
extern const std::string kAlgorithm;
extern const std::string kRecommendation;
extern const std::string kExclusiveRecommendation;
extern const std::string kRuleAssociation;
extern const std::string kRankBasis;
extern const std::string kRankOrder;
extern const std::string kDescending;
extern const std::string kAscending;
extern const std::string kIsMultiValued;

// Model statistics.
extern const std::string kModelStats;
extern const std::string kTotalFreq;
extern const std::string kInvalidFreq;
extern const std::string kMissingFreq;
extern const std::string kMinimum;
extern const std::string kMaximum;
extern const std::string kMean;
extern const std::string kAnova;
extern const std::string kAnovaRow;
extern const std::string kSumOfSquares;
extern const std::string kDegreesOfFreedom;
extern const std::string kMeanOfSquares;
extern const std::string kFValue;
extern const std::string kPValue;
extern const std::string kUnivariateStats;
extern const std::string kArray;
extern const std::string kN;
extern const std::string kType;
extern const std::string kReal;
extern const std::string kInt;
extern const std::string kMatrix;
extern const std::string kKind;
extern const std::string kDiagonal;
extern const std::string kCovariances;
extern const std::string kPartition;
extern const std::string kPartitionFieldStats;
extern const std::string kUpperN;
extern const std::string kCounts;
extern const std::string kCardinality;
extern const std::string kDiscrStats;
extern const std::string kNumericInfo;
extern const std::string kStandardDeviation;
extern const std::string kStatsMedian;
extern const std::string kContStats;

// General regression.
extern const std::string kMultivariateStats;
extern const std::string kMultivariateStat;
extern const std::string kIsIntercept;
extern const std::string kStdError;
extern const std::string kTValue;
extern const std::string kDF;
extern const std::string kPValueFinal;
extern const std::string kConfidenceLowerBound;
extern const std::string kConfidenceUpperBound;
extern const std::string kContainerModel;
extern const std::string kParameterList;
extern const std::string kParameter;
extern const std::string kLabel;
extern const std::string kFactorList;
extern const std::string kPredictor;
extern const std::string kCovariateList;
extern const std::string kPPMatrix;
extern const std::string kPPCell;
extern const std::string kPredictorName;
extern const std::string kParameterName;
extern const std::string kTargetCategory;
extern const std::string kPCovMatrix;
extern const std::string kModel;
extern const std::string kRobust;
extern const std::string kModelDF;
extern const std::string kTargetReferenceCategory;
extern const std::string kModelType;
extern const std::string kGeneralLinear;
extern const std::string kMultinomialLogistic;
extern const std::string kOrdinalMultinomial;
extern const std::string kGeneralizedLinear;
extern const std::string kCoxRegression;
extern const std::string kPCovCell;
extern const std::string kTRow;
extern const std::string kTCol;
extern const std::string kPRow;
extern const std::string kPCol;
extern const std::string kParamMatrix;
extern const std::string kPCell;
extern const std::string kBeta;
extern const std::string kLowerDf;

// Neural networks.
extern const std::string kActivationFunction;
extern const std::string kRadialBasis;
extern const std::string kClustering;
extern const std::string kNeuralInputs;
extern const std::string kNeuralInput;
extern const std::string kNeuralLayer;
extern const std::string kNumberOfNeurons;
extern const std::string kNormalizationMethod;
extern const std::string kSimplemax;
extern const std::string kSoftmax;
extern const std::string kNeuron;
extern const std::string kWidth;
extern const std::string kBias;
extern const std::string kTanh;
extern const std::string kIdentity;
extern const std::string kNumberOfLayers;
extern const std::string kLogistic;
extern const std::string kCon;
extern const std::string kWeight;
extern const std::string kNeuralOutputs;
extern const std::string kNeuralOutput;
extern const std::string kOutputNeuron;
extern const std::string kXKohonenXDimension;
extern const std::string kXKohonenYDimension;
extern const std::string kKohonenXDimension;
extern const std::string kKohonenYDimension;
extern const std::string kThreshold;
extern const std::string kNeuronThreshold;
extern const std::string kExponential;
extern const std::string kReciprocal;
extern const std::string kSquare;
extern const std::string kGauss;
extern const std::string kSine;
extern const std::string kCosine;
extern const std::string kElliott;
extern const std::string kArctan;
extern const std::string kRectifier;

// Value mapping.
extern const std::string kFrom;
extern const std::string kMapMissingTo;
extern const std::string kFieldColumnPair;
extern const std::string kDefaultValue;
extern const std::string kInlineTable;
extern const std::string kRow;
extern const std::string kIn;
extern const std::string kOut;

// Predicates.
extern const std::string kSimplePredicate;
extern const std::string kCompoundPredicate;
extern const std::string kSimpleSetPredicate;
extern const std::string kTrue;
extern const std::string kFalse;
extern const std::string kBooleanOperator;
extern const std::string kOr;
extern const std::string kAnd;
extern const std::string kXor;
extern const std::string kSurrogate;
extern const std::string kOperator;
extern const std::string kIsMissing;
extern const std::string kIsNotMissing;
extern const std::string kEqual;
extern const std::string kNotEqual;
extern const std::string kLessThan;
extern const std::string kLessOrEqual;
extern const std::string kGreaterThan;
extern const std::string kGreaterOrEqual;
extern const std::string kPredicateN;

// The number of constants of the string table, and each of them in the
// order above.
inline constexpr std::size_t kStringCount = 339;
extern const std::array<const std::string*, kStringCount> kAllStrings;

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
inline constexpr char kDiscrStats[] = "DiscrStats";
inline constexpr char kHighValue[] = "highValue";
inline constexpr char kLowValue[] = "lowValue";
inline constexpr char kModalValue[] = "modalValue";
inline constexpr char kTotalValuesSum[] = "totalValuesSum";
inline constexpr char kTotalSquaresSum[] = "totalSquaresSum";
inline constexpr char kLowerXStorageType[] = "x-storageType";
inline constexpr char kLowerXRisk[] = "x-risk";
inline constexpr char kLowerXSeOfRisk[] = "x-seOfRisk";
inline constexpr char kLowerXNodeId[] = "x-nodeId";
inline constexpr char kSupplementary[] = "supplementary";
inline constexpr char kAsIs[] = "asIs";
inline constexpr char kAsMissingValues[] = "asMissingValues";
inline constexpr char kAsExtremeValues[] = "asExtremeValues";
inline constexpr char kStandardDeviationText[] = "Standard Deviation";
inline constexpr char kStandardDeviationTitle[] = "Standard Deviation";
inline constexpr char kStdDevTitle[] = "StdDev";
inline constexpr char kStorageTypeText[] = "Storage Type";
inline constexpr char kStorageTypeTitle[] = "Storage Type";
inline constexpr char kORVA[] = "ORVA";
inline constexpr char kNodeId[] = "NodeId";
inline constexpr char kXor[] = "xor";
inline constexpr char kNotEqual[] = "notEqual";

}  // namespace TreeOut_800::pmml_texts

#endif  // TREEOUT_TREEOUT_PMML_PMML_VOCABULARY_H_
