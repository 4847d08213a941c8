// Uses the installed headers and library: prints the library version and a
// small serialised element.
#include <iostream>
#include <string>

#include "common/number_text.h"
#include "treeout/xml_output_adapter.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"

int main() {
  const TreeOut_800::XMLOutputAdapter adapter;
  const KnTree_800::KnVersion& version = adapter.GetVersion();
  xmlu_800::XMLElement element("Version");
  element.AddAttribute("Value", KnTree_800::NumberToText(version.GetMajor()) +
                                    "." + std::to_string(version.GetMinor()));
  std::string out;
  xmlu_800::XMLFormat format;
  element.Serialize(out, format);
  std::cout << out << "\n";
  return out == "\n<Version Value=\"0.9\"/>" ? 0 : 1;
}
