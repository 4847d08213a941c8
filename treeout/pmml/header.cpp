// The Header of the PMML document, the first child of its root.
//   <Header copyright="Copyright (c) The treeout authors">
//   <Application name="..." version="..."/>
//   <Timestamp/>
//   </Header>
#include <string>

#include "treeout/pmml/pmml_elements.h"
#include "treeout/pmml/pmml_output_adapter_imp.h"
#include "treeout/pmml/pmml_vocabulary.h"
#include "xmlu/xml_element.h"

namespace TreeOut_800 {

namespace S = pmml_strings;

void PMMLOutputAdapterImp::AddHeader(XMLElement& root) {
  XMLElement* header = root.AddNewChild(pmml::Name(S::kHeader));
  pmml::SetAttribute(
      *header, S::kCopyright,
      options_.copyrightSet ? options_.copyright : S::kDefaultCopyright);
  AddApplication(*header);
  header->AddNewChild(pmml::Name(S::kTimestamp));
}

void PMMLOutputAdapterImp::AddApplication(XMLElement& header) {
  XMLElement* application = header.AddNewChild(pmml::Name(S::kApplication));
  pmml::SetAttribute(*application, S::kName, options_.applicationName);
  pmml::SetAttribute(*application, S::kVersion, options_.applicationVersion);
}

}  // namespace TreeOut_800
