// Tests of the document prolog.
#include "xmlu/xml_doc_type.h"

#include <gtest/gtest.h>

#include <string>

namespace xmlu_800 {
namespace {

TEST(XMLDocTypeTest, WritesPrologAndLeavesTheDocTypeOpen) {
  XMLDocType docType("PMML", "ignored.dtd", 7);
  XMLFormat format;
  format.pretty = false;
  // Starts non-empty, so the comparison below also shows that Serialize appends.
  std::string out = ">";
  EXPECT_EQ(0, docType.Serialize(out, format));
  // The newline is written even with pretty off, while the DTD name and flags stay out of the
  // text.
  EXPECT_EQ("><?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE PMML",
            out);
  EXPECT_FALSE(format.pretty);
  EXPECT_EQ("ignored.dtd", docType.dtdFile());
  EXPECT_EQ(7, docType.flags());
}

}  // namespace
}  // namespace xmlu_800
