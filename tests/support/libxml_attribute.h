// A node's attribute as a libxml2 reader sees it, for the suites that read
// our documents back through libxml2.
#ifndef TREEOUT_TESTS_SUPPORT_LIBXML_ATTRIBUTE_H_
#define TREEOUT_TESTS_SUPPORT_LIBXML_ATTRIBUTE_H_

#include <libxml/tree.h>

#include <string>

namespace treeout_test {

// The attribute's value; "<none>" when it is absent (no text of ours is
// that, since '<' always comes back as itself).
inline std::string Attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return "<none>";
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

}  // namespace treeout_test

#endif  // TREEOUT_TESTS_SUPPORT_LIBXML_ATTRIBUTE_H_
