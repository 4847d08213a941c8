// A number attribute of a node as both writers write it: in the text that
// reads back as the same double when the document asks for exact numbers,
// else as number text (15 digits). Internal to the library.
#ifndef TREEOUT_TREEOUT_SHARED_NUMBER_ATTRIBUTE_H_
#define TREEOUT_TREEOUT_SHARED_NUMBER_ATTRIBUTE_H_

#include <utility>

#include "common/round_trip_number_text.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_name.h"

namespace TreeOut_800 {

inline void AddNumberAttribute(xmlu_800::XMLElement& element,
                               xmlu_800::XMLName name, double value,
                               bool exact) {
  if (!exact) {
    element.AddAttribute(std::move(name), value);
    return;
  }
  // Number text needs no escaping.
  element.AddPlainAttribute(std::move(name),
                            KnTree_800::RoundTripNumberText(value));
}

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_SHARED_NUMBER_ATTRIBUTE_H_
