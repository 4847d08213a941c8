// The PMML adapter: its handle, its settings and lifecycle, the generate
// sequence and the document frame. A document reads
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
#include <sstream>
#include <string>

#include "common/kn_status.h"
#include "common/transcoder.h"
#include "metadata/model_metadata.h"
#include "tree/alg_settings.h"
#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/shared/document_sink.h"
#include "treeout/xml/category_index.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_output.h"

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
void PMMLOutputAdapter::SetExactSplitValues(bool on) {
  imp_->SetExactSplitValues(on);
}
void PMMLOutputAdapter::SetDeclaredCategories(bool on) {
  imp_->SetDeclaredCategories(on);
}
void PMMLOutputAdapter::SetUnnamedCategoryAsMissing(bool on) {
  imp_->SetUnnamedCategoryAsMissing(on);
}
void PMMLOutputAdapter::SetLastPrediction(bool on) {
  imp_->SetLastPrediction(on);
}
void PMMLOutputAdapter::SetOmitUnknownStatistics(bool on) {
  imp_->SetOmitUnknownStatistics(on);
}

// ---------------------------------------------------------------------------
// The implementation.

PMMLOutputAdapterImp::PMMLOutputAdapterImp() = default;

PMMLOutputAdapterImp::PMMLOutputAdapterImp(const PMMLOutputAdapterImp& other)
    : tree_(other.tree_),
      settings_(CloneOrNull(other.settings_)),
      metadata_(other.metadata_),
      usedPredictors_(other.usedPredictors_),
      categoryIndex_(other.categoryIndex_),
      transcoder_(other.transcoder_),
      randomNumberSet_(other.randomNumberSet_),
      randomNumber_(other.randomNumber_),
      algorithmName_(other.algorithmName_),
      applicationVersion_(other.applicationVersion_),
      applicationName_(other.applicationName_),
      copyright_(other.copyright_),
      copyrightSet_(other.copyrightSet_),
      scoring_(other.scoring_) {}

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
  transcoder_ = other.transcoder_;
  randomNumberSet_ = other.randomNumberSet_;
  randomNumber_ = other.randomNumber_;
  algorithmName_ = other.algorithmName_;
  applicationVersion_ = other.applicationVersion_;
  applicationName_ = other.applicationName_;
  copyright_ = other.copyright_;
  copyrightSet_ = other.copyrightSet_;
  scoring_ = other.scoring_;
  return *this;
}

PMMLOutputAdapterImp::~PMMLOutputAdapterImp() { delete settings_; }

void PMMLOutputAdapterImp::SetCopyRight(const std::string& copyright) {
  copyright_ = copyright;
  copyrightSet_ = true;
}

void PMMLOutputAdapterImp::SetRandomNumber(long number) {
  // Kept as a signed 32-bit number: larger values wrap.
  randomNumber_ = static_cast<std::int32_t>(number);
  randomNumberSet_ = true;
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
  usedPredictors_.clear();
  const KnTree_800::KnStatus status =
      BuildCategoryIndex(tree, *metadata, categoryIndex_);
  // The cache lives for this call only.
  DecodeCache decodeCache;
  const DecodeCacheScope cacheScope(decodeCache_, decodeCache);

  XMLElement root(xmlu_800::XMLName::Constant(S::kPMML));
  pmml::SetAttribute(root, S::kVersion, S::kVersion43);
  pmml::SetAttribute(root, S::kXmlns, S::kNamespace43);
  pmml::SetAttribute(root, S::kXmlnsXsi, S::kXsiNamespace);
  pmml::SetAttribute(root, S::kXsiSchemaLocation, S::kSchemaLocation43);

  XMLFormat format;
  format.pretty = true;
  xmlu_800::XMLOutput output(&out);
  // A transcoder takes the whole text; without one the document is streamed
  // in converted pieces like the Tree XML.
  DocumentSink streamed(output, kDocumentChunkSize);
  DocumentSink collected;
  DocumentSink& sink = transcoder_ != nullptr ? collected : streamed;
  if (status.IsError()) {
    // No root: the bare PMML element.
    root.Serialize(sink.text(), format);
  } else {
    AddHeader(root);
    AddDataDictionary(root);
    // The TreeModel and its node tree are streamed between the root's tags.
    root.SerializeOpen(sink.text(), format);
    AddTreeModel(sample, format, sink);
    root.SerializeClose(sink.text(), format);
  }
  if (transcoder_ == nullptr) {
    sink.Finish();
    return;
  }
  WriteDocument(out, sink.text());
}

void PMMLOutputAdapterImp::WriteDocument(std::ostream& out,
                                         const std::string& text) const {
  xmlu_800::XMLOutput output(&out);
  if (transcoder_ == nullptr) {
    output.WriteConverted(text);
    return;
  }
  std::string bytes;
  transcoder_->Transcode(text, bytes);
  output.WriteRaw(bytes);
}

void PMMLOutputAdapterImp::AddHeader(XMLElement& root) {
  XMLElement* header = pmml::AppendElement(root, S::kHeader);
  pmml::SetAttribute(*header, S::kCopyright,
                     copyrightSet_ ? copyright_ : S::kDefaultCopyright);
  AddApplication(*header);
  pmml::AppendElement(*header, S::kTimestamp);
}

void PMMLOutputAdapterImp::AddApplication(XMLElement& header) {
  XMLElement* application = pmml::AppendElement(header, S::kApplication);
  pmml::SetAttribute(*application, S::kName, applicationName_);
  pmml::SetAttribute(*application, S::kVersion, applicationVersion_);
}

void PMMLOutputAdapterImp::AddModelIDExtension(
    const std::string& /*functionName*/, XMLElement& treeModel) {
  XMLElement* extension = pmml::AppendElement(treeModel, S::kExtension);
  pmml::SetAttribute(*extension, S::kExtender, S::kExtenderDomain);
  pmml::SetAttribute(*extension, S::kName, pmml_texts::kModelID);
  pmml::SetAttribute(*extension, S::kValue, GetStrRandomNumber());
}

std::string PMMLOutputAdapterImp::GetStrRandomNumber() const {
  // The classic locale: a host's locale with digit grouping must not change
  // the identifier the host stored.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::dec << randomNumber_;
  std::string number = std::move(text).str();
  if (const std::size_t comma = number.find(','); comma != std::string::npos) {
    number[comma] = '.';
  }
  return number;
}

}  // namespace TreeOut_800
