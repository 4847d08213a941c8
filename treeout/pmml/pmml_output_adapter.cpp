// The PMML adapter: its handle, its settings and lifecycle, and the generate
// sequences of the PMML and StatXML documents. A PMML document reads
//
//   <PMML version="4.3" xmlns="..." xmlns:xsi="..." xsi:schemaLocation="...">
//   <Header copyright="...">
//   <Application name="..." version="..."/>
//   <Timestamp/>
//   </Header>
//   <DataDictionary numberOfFields="...">...</DataDictionary>
//   <TreeModel algorithmName="..." functionName="...">...</TreeModel>
//   </PMML>
//
// without an XML declaration: it starts with the line feed before the root.
#include "treeout/pmml_output_adapter.h"

#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "treeout/common/kn_status.h"
#include "treeout/common/transcoder.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/pmml/category_texts.h"
#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/shared/document_frame.h"
#include "treeout/shared/scoped_pointer.h"
#include "treeout/statxml/statxml_document.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/tree_model.h"
#include "treeout/xml/category_index.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace S = pmml_strings;

namespace {

tree_800::AlgSettings* CloneOrNull(const tree_800::AlgSettings* settings) {
  return settings != nullptr ? settings->Clone() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The handle forwards every call.

PMMLOutputAdapter::PMMLOutputAdapter() : imp_(new PMMLOutputAdapterImp()) {}

PMMLOutputAdapter::~PMMLOutputAdapter() { delete imp_; }

void PMMLOutputAdapter::GeneratePMML(std::ostream& out,
                                     const tree_800::TreeAlgorithmBase& tree,
                                     const mdt_800::ModelMetadata* metadata,
                                     tree_800::DataSample sample) {
  imp_->GeneratePMML(out, tree, metadata, sample);
}

void PMMLOutputAdapter::GenerateStatXML(
    std::ostream& out, const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    const std::map<std::string, std::string>& parameters) {
  imp_->GenerateStatXML(out, tree, metadata, parameters);
}

void PMMLOutputAdapter::SetAlgorithmName(const std::string& name) {
  imp_->SetAlgorithmName(name);
}
void PMMLOutputAdapter::SetApplicationName(const std::string& name) {
  imp_->SetApplicationName(name);
}
void PMMLOutputAdapter::SetApplicationVersion(const std::string& version) {
  imp_->SetApplicationVersion(version);
}
void PMMLOutputAdapter::SetCopyRight(const std::string& copyright) {
  imp_->SetCopyRight(copyright);
}
std::string PMMLOutputAdapter::GetAlgorithmName() const {
  return imp_->GetAlgorithmName();
}
std::string PMMLOutputAdapter::GetApplicationName() const {
  return imp_->GetApplicationName();
}
std::string PMMLOutputAdapter::GetApplicationVersion() const {
  return imp_->GetApplicationVersion();
}
std::string PMMLOutputAdapter::GetCopyRight() const {
  return imp_->GetCopyRight();
}
void PMMLOutputAdapter::SetRandomNumber(long number) {
  imp_->SetRandomNumber(number);
}
void PMMLOutputAdapter::UseTranscoder(
    const KnTree_800::Transcoder* transcoder) {
  imp_->UseTranscoder(transcoder);
}
void PMMLOutputAdapter::SetDocumentOptions(const DocumentOptions& options) {
  imp_->SetDocumentOptions(options);
}
DocumentOptions PMMLOutputAdapter::GetDocumentOptions() const {
  return imp_->GetDocumentOptions();
}

// ---------------------------------------------------------------------------
// The implementation.

PMMLOutputAdapterImp::PMMLOutputAdapterImp() = default;

// The copy is one assignment to a default adapter, so that what is copied is
// written once.
PMMLOutputAdapterImp::PMMLOutputAdapterImp(const PMMLOutputAdapterImp& other) {
  *this = other;
}

PMMLOutputAdapterImp& PMMLOutputAdapterImp::operator=(
    const PMMLOutputAdapterImp& other) {
  // Clone before deleting, so that assigning an adapter to itself keeps its
  // settings.
  tree_800::AlgSettings* settings = CloneOrNull(other.settings_);
  delete settings_;
  settings_ = settings;
  tree_ = other.tree_;
  metadata_ = other.metadata_;
  usedPredictors_ = other.usedPredictors_;
  categoryIndex_ = other.categoryIndex_;
  options_ = other.options_;
  return *this;
}

PMMLOutputAdapterImp::~PMMLOutputAdapterImp() { delete settings_; }

void PMMLOutputAdapterImp::SetAlgorithmName(const std::string& name) {
  options_.algorithmName = name;
}
void PMMLOutputAdapterImp::SetApplicationName(const std::string& name) {
  options_.applicationName = name;
}
void PMMLOutputAdapterImp::SetApplicationVersion(const std::string& version) {
  options_.applicationVersion = version;
}
void PMMLOutputAdapterImp::SetCopyRight(const std::string& copyright) {
  options_.copyright = copyright;
  options_.copyrightSet = true;
}
std::string PMMLOutputAdapterImp::GetAlgorithmName() const {
  return options_.algorithmName;
}
std::string PMMLOutputAdapterImp::GetApplicationName() const {
  return options_.applicationName;
}
std::string PMMLOutputAdapterImp::GetApplicationVersion() const {
  return options_.applicationVersion;
}
std::string PMMLOutputAdapterImp::GetCopyRight() const {
  return options_.copyright;
}

void PMMLOutputAdapterImp::SetRandomNumber(long number) {
  // Kept as a signed 32-bit number: larger values wrap.
  options_.randomNumber = static_cast<std::int32_t>(number);
  options_.randomNumberSet = true;
}

void PMMLOutputAdapterImp::UseTranscoder(
    const KnTree_800::Transcoder* transcoder) {
  options_.transcoder = transcoder;
}

void PMMLOutputAdapterImp::SetDocumentOptions(const DocumentOptions& options) {
  options_.scoring = options;
}
DocumentOptions PMMLOutputAdapterImp::GetDocumentOptions() const {
  return options_.scoring;
}

void PMMLOutputAdapterImp::GeneratePMML(std::ostream& out,
                                        const tree_800::TreeAlgorithmBase& tree,
                                        const mdt_800::ModelMetadata* metadata,
                                        DataSample sample) {
  // Every part of the document reads the metadata.
  if (metadata == nullptr) return;

  tree_ = &tree;
  tree_800::AlgSettings* settings = tree.CloneAlgSettings();
  delete settings_;
  settings_ = settings;
  metadata_ = metadata;
  // One walk gives the category index and the mining schema's predictors.
  const KnTree_800::KnStatus status =
      BuildCategoryIndex(tree, *metadata, categoryIndex_, &usedPredictors_);
  // The cache and the document's elements live for this call only.
  DecodeCache decodeCache;
  const DecodeCacheScope cacheScope(decodeCache_, decodeCache);
  xmlu_800::XMLStorage storage;
  const ScopedPointer<xmlu_800::XMLStorage> storageScope(storage_, storage);
  ListedCategoryCache listedCategories;
  const ScopedPointer<ListedCategoryCache> listedScope(listedCategories_,
                                                       listedCategories);

  XMLElement& root = *NewElement(pmml::Name(S::kPMML));
  pmml::SetAttribute(root, S::kVersion, S::kVersion43);
  pmml::SetAttribute(root, S::kXmlns, S::kNamespace43);
  pmml::SetAttribute(root, S::kXmlnsXsi, S::kXsiNamespace);
  pmml::SetAttribute(root, S::kXsiSchemaLocation, S::kSchemaLocation43);
  if (status.IsError()) {
    // No root: the bare PMML element.
    WriteDocumentFrame(out, options_.transcoder, std::string(), root, {});
    return;
  }
  AddHeader(root);
  // The DataDictionary, the TreeModel and its node tree are streamed
  // between the root's tags.
  WriteDocumentFrame(out, options_.transcoder, std::string(), root,
                     [&](XMLFormat& format, DocumentSink& sink) {
                       AddDataDictionary(format, sink);
                       AddTreeModel(sample, format, sink);
                     });
}

void PMMLOutputAdapterImp::GenerateStatXML(
    std::ostream& out, const tree_800::TreeAlgorithmBase& tree,
    const mdt_800::ModelMetadata* metadata,
    const std::map<std::string, std::string>& parameters) {
  // The document names the target field: without metadata there is none.
  if (metadata == nullptr) return;
  const tree_800::Node* root = tree.GetRoot();
  StatXMLSummary summary;
  summary.modelID = GetStrRandomNumber();
  summary.targetField = metadata->GetTargetVariable()->GetName();
  summary.algorithmName = options_.algorithmName;
  // A tree without a root has no records and no nodes.
  summary.totalFrequency =
      root != nullptr ? root->GetCount(tree_800::kLearningSample) : 0.0;
  // The predictors of the last PMML document.
  summary.predictors = static_cast<double>(usedPredictors_.size());
  summary.modelSize = GetCountOfNodes(tree);
  xmlu_800::XMLStorage storage;
  WriteDocumentFrame(out, options_.transcoder, std::string(),
                     BuildStatXML(summary, parameters, storage), {});
}

std::string PMMLOutputAdapterImp::GetStrRandomNumber() const {
  // The classic locale: a host's locale with digit grouping must not change
  // the identifier the host stored.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::dec << options_.randomNumber;
  std::string number = std::move(text).str();
  if (const std::size_t comma = number.find(','); comma != std::string::npos) {
    number[comma] = '.';
  }
  return number;
}

}  // namespace TreeOut_800
