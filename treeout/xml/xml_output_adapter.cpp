// The Tree XML adapter: the generate sequence, the document frame and the
// adapter's lifecycle. A document reads
//   <?xml version="1.0" encoding="UTF-8" ?>
//   <!DOCTYPE Tree>
//
//   <Tree CreationInfo="..." Algorithm="..." Name="" TargetName="...">
//   <VersionInfo Major="1" Minor="1"/>
//   <Dictionary>...</Dictionary>
//   <ClsTree>...</ClsTree>            (or <RegTree>...</RegTree>)
//   </Tree>
#include "treeout/xml_output_adapter.h"

#include <cstdio>
#include <string>
#include <utility>

#include "treeout/common/kn_version.h"
#include "treeout/metadata/model_metadata.h"
#include "treeout/metadata/variable.h"
#include "treeout/shared/decode_cache.h"
#include "treeout/shared/document_frame.h"
#include "treeout/tree/alg_settings.h"
#include "treeout/tree/tree_model.h"
#include "treeout/xml/category_index.h"
#include "xmlu/xml_doc_type.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_storage.h"

namespace TreeOut_800 {

namespace {

constexpr std::size_t kCreationTextSize = 512;
constexpr char kCreationTextFormat[] =
    "Document created by %s version %d.%d.%d, metadata version %d.%d.%d, "
    "xml export manager version %d.%d.%d";

tree_800::AlgSettings* CloneOrNull(const tree_800::AlgSettings* settings) {
  return settings != nullptr ? settings->Clone() : nullptr;
}

}  // namespace

XMLOutputAdapter::XMLOutputAdapter() = default;

// The copy is one assignment to a default adapter, so that what is copied is
// written once.
XMLOutputAdapter::XMLOutputAdapter(const XMLOutputAdapter& other) {
  *this = other;
}

XMLOutputAdapter& XMLOutputAdapter::operator=(const XMLOutputAdapter& other) {
  // Clone before deleting, so that assigning an adapter to itself keeps its
  // settings.
  tree_800::AlgSettings* settings = CloneOrNull(other.settings_);
  delete settings_;
  settings_ = settings;
  tree_ = other.tree_;
  metadata_ = other.metadata_;
  categoryIndex_ = other.categoryIndex_;
  options_ = other.options_;
  return *this;
}

XMLOutputAdapter::~XMLOutputAdapter() { delete settings_; }

const KnTree_800::KnVersion& XMLOutputAdapter::GetVersion() const {
  return KnTree_800::LibraryVersion();
}

void XMLOutputAdapter::GenerateXML(std::ostream& out,
                                   const tree_800::TreeAlgorithmBase& tree,
                                   const mdt_800::ModelMetadata* metadata) {
  // Every part of the document reads the metadata and the root.
  if (metadata == nullptr || tree.GetRoot() == nullptr) return;

  tree_ = &tree;
  tree_800::AlgSettings* settings = tree.CloneAlgSettings();
  delete settings_;
  settings_ = settings;
  metadata_ = metadata;
  BuildCategoryIndex(tree, *metadata, categoryIndex_);
  // The cache lives for this call only.
  DecodeCache decodeCache;
  const DecodeCacheScope cacheScope(decodeCache_, decodeCache);

  xmlu_800::XMLDocType docType("Tree", "Tree.dtd", 0);
  // The document's elements before the node tree, given up with the call.
  xmlu_800::XMLStorage storage;
  XMLElement& root = *storage.NewElement("Tree");
  SetAttributes_Tree(root);
  AddVersionInfo(root);

  XMLFormat prologFormat;
  std::string prolog;
  docType.Serialize(prolog, prologFormat);
  prolog += ">\n";
  // The dictionary and the node tree are streamed between the root's start
  // and end tags, one variable and one node element at a time, rather than
  // kept whole as elements.
  WriteDocumentFrame(out, nullptr, std::move(prolog), root,
                     [this](XMLFormat& format, DocumentSink& sink) {
                       AddDictionary(sink, format);
                       AddTree(sink, format);
                     });
}

const char* XMLOutputAdapter::GetAlgorithmName(
    const tree_800::TreeAlgorithmBase& /*tree*/) const {
  return settings_ != nullptr
             ? tree_800::AlgorithmName(settings_->GetAlgorithm())
             : tree_800::AlgorithmName(-1);
}

void XMLOutputAdapter::SetAttributes_Tree(XMLElement& tree) {
  const KnTree_800::KnVersion& treeVersion = tree_->GetVersion();
  const KnTree_800::KnVersion& metadataVersion = metadata_->GetVersion();
  const KnTree_800::KnVersion& ownVersion = GetVersion();
  char creation[kCreationTextSize];
  std::snprintf(creation, sizeof creation, kCreationTextFormat,
                GetAlgorithmName(*tree_), treeVersion.GetMajor(),
                treeVersion.GetMinor(), treeVersion.GetRevision(),
                metadataVersion.GetMajor(), metadataVersion.GetMinor(),
                metadataVersion.GetRevision(), ownVersion.GetMajor(),
                ownVersion.GetMinor(), ownVersion.GetRevision());

  tree.AddAttribute("CreationInfo", std::string(creation));
  tree.AddAttribute("Algorithm", std::string(GetAlgorithmName(*tree_)));
  tree.AddAttribute("Name", std::string());
  tree.AddAttribute("TargetName", metadata_->GetTargetVariable()->GetName());
  if (const mdt_800::Variable* weight =
          metadata_->GetFrequencyWeightVariable()) {
    tree.AddAttribute("FrequencyWeightName", weight->GetName());
  }
  if (const mdt_800::Variable* weight = metadata_->GetCaseWeightVariable()) {
    tree.AddAttribute("CaseWeightName", weight->GetName());
  }
}

void XMLOutputAdapter::AddVersionInfo(XMLElement& parent) {
  XMLElement* info = parent.AddNewChild("VersionInfo");
  info->AddAttribute("Major", std::string("1"));
  info->AddAttribute("Minor", std::string("1"));
}

}  // namespace TreeOut_800
