// Tests of the loader's error messages on hostile input: every message is
// one short line whatever the file holds, and a NUL byte anywhere is an
// error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host/message_text.h"
#include "host/model_loader.h"
#include "support/base_model.h"

namespace host {
namespace {

using Json = nlohmann::json;
using namespace std::string_literals;

// Parses the shared text anew on each call, so a test can put a fault into its own copy without
// touching the copy of another.
Json BaseModel() { return Json::parse(treeout_test::kBaseModelJson); }

// Loads under the name "m.json", which is why expected messages begin with "m.json: ". The check
// is not fatal: a text that loads after all fails the test here, and the caller still gets
// whatever `error` holds.
std::string ErrorOf(std::string_view text) {
  LoadedModel model;
  std::string error;
  EXPECT_FALSE(LoadModel(text, "m.json", &model, &error));
  return error;
}

TEST(MessageTextTest, EscapesControlsAndStrayBytesAndCutsLongText) {
  struct Case {
    std::string input;
    Cut cut;
    std::string expected;
  };
  // With 78 letters the cut after character 77 falls just before the last 'a', next to the first
  // two-byte character; 78 + 4 characters make 82, over the limit of 80.
  const std::string a78(78, 'a');
  // Lengths count characters, not bytes. A middle cut keeps 38 from the start and 39 from the end,
  // with the three dots 80 in all; in the last row the two-byte and the three-byte character count
  // as one each. The literal after \x9B is split because the hex escape would otherwise take the 2
  // as another digit.
  const Case kCases[] = {
      {"plain \"text\" \\", Cut::kEnd, "plain \"text\" \\"},
      {"\x1b[31m\t\n\x7f", Cut::kEnd, "\\u001b[31m\\t\\n\\u007f"},
      // C1 controls are escaped, other characters pass whole.
      {"\xC2\x9B"
       "2J \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       Cut::kEnd, "\\u009b2J \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      // Bytes that are not UTF-8: a stray continuation, a lead byte cut
      // short, an overlong form and a surrogate.
      {"\x80 \xE2\x82 \xC0\xAF \xED\xA0\x80", Cut::kEnd,
       "\\x80 \\xE2\\x82 \\xC0\\xAF \\xED\\xA0\\x80"},
      // 80 characters stay; 81 are cut to 77 and "...".
      {std::string(80, 'x'), Cut::kEnd, std::string(80, 'x')},
      {std::string(81, 'x'), Cut::kEnd, std::string(77, 'x') + "..."},
      {std::string(38, 's') + std::string(100, 'm') + std::string(39, 'e'),
       Cut::kMiddle, std::string(38, 's') + "..." + std::string(39, 'e')},
      // A cut never splits a character.
      {a78 + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", Cut::kEnd,
       std::string(77, 'a') + "..."},
      {"\xC3\xA9" + std::string(100, 'm') + "\xE2\x82\xAC", Cut::kMiddle,
       "\xC3\xA9" + std::string(37, 'm') + "..." + std::string(38, 'm') +
           "\xE2\x82\xAC"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(EscapeInput(c.input, c.cut), c.expected) << c.input;
  }
  // Quotes and backslashes are escaped here, unlike in EscapeInput, which leaves both as they are.
  EXPECT_EQ(QuoteJsonString("say \"hi\"\\\n"), "\"say \\\"hi\\\"\\\\\\n\"");
  // Of 200 characters 80 stay, and the dots follow the closing quote, so they cannot be read as
  // part of the string.
  std::string cut(80, 'q');
  cut.insert(0, 1, '"');
  EXPECT_EQ(QuoteJsonString(std::string(200, 'q')), cut + "\"...");
}

TEST(ModelLoaderErrorsTest, NulByteAnywhereIsAnError) {
  // A whole model on one line that loads by itself, so the NUL byte is the only reason for the
  // first two rows to fail.
  const std::string model = BaseModel().dump();
  struct Case {
    std::string text;
    const char* expected;
  };
  // The s suffix keeps the text behind each NUL byte; a plain literal would end there on its way
  // into std::string. Lines and columns count from 1: in the third row the key, colon, space and
  // opening quote fill columns 1 to 18, 'a' is 19 and the NUL byte 20.
  const Case kCases[] = {
      // The parser alone would stop at the NUL byte and load the model.
      {model + "\n\0garbage {{{"s, "line 2, column 1"},
      {"\0"s + model, "line 1, column 1"},
      {"{\"treeoutModel\": \"a\0b\"}"s, "line 1, column 20"},
      {"{\"treeoutModel\": 1,\n  \0"s, "line 2, column 3"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ErrorOf(c.text), std::string("m.json: parse error at ") +
                                   c.expected +
                                   ": a NUL byte, which a model file may "
                                   "not hold")
        << c.expected;
  }
}

// A chain of `depth` nodes whose deepest node holds an unknown key.
std::string DeepChainWithUnknownKey(int depth) {
  // What the nodes have in common after their id; the closing brace belongs to cls, so the node
  // itself is still open.
  const std::string node =
      R"("count": 1, "cls": {"predicted": 0, "frequency": [1]})";
  std::string text =
      R"({"treeoutModel": 1, "metadata": {"predictors": [{"name": "a", "level": "nominal"}], "target": {"name": "t", "level": "nominal"}}, "tree": {"classification": true, "settings": {"algorithm": 3, "choices": [0]}, "root": )";
  // Each turn leaves its node and its children array open for the next level. The split has one
  // branch to match the single child.
  for (int i = 0; i < depth - 1; ++i) {
    text +=
        "{\"id\": " + std::to_string(i) + ", " + node +
        R"(, "splits": [{"predictor": 0, "type": "nominal", "branches": [[0]]}], "children": [)";
  }
  // The deepest node closes itself, so only the depth - 1 nodes above it are left to close.
  text += "{\"id\": " + std::to_string(depth - 1) + ", " + node +
          ", \"colour\": 1}";
  // One "]}" for each level opened above: the children array, then its node. The final "}}" closes
  // the tree and the document.
  for (int i = 0; i < depth - 1; ++i) text += "]}";
  return text + "}}";
}

TEST(ModelLoaderErrorsTest, MessagesAreOneShortLine) {
  Json escapeKey = BaseModel();
  escapeKey["metadata"]["predictors"][0]["\x1b]0;owned\x07"] = 1;
  Json longKey = BaseModel();
  longKey["tree"][std::string(1000, 'k')] = 1;
  Json longValue = BaseModel();
  longValue["metadata"]["target"]["level"] =
      "\x1b[2J" + std::string(100000, 'x');
  // A place keeps three levels below the root and the last five. The deepest of 3000 nodes lies
  // 2999 levels below the root, and 2999 - 3 - 5 gives the 2991 left out.
  const std::string c3 = "children[0].children[0].children[0]";
  const std::string c5 = c3 + ".children[0].children[0]";
  struct Case {
    const char* label;
    std::string text;
    std::string expected;  // after "m.json: "
  };
  // Parse error columns can be worked out from the text. In the first row 18 characters come
  // before the 10,000,000 letters, and the end of input is one further, at 10000019. The long
  // number starts at column 7 and has 501 digits and "e400", so it ends at 511.
  const Case kCases[] = {
      {"unterminated long string",
       "{\"treeoutModel\": \"" + std::string(10'000'000, 'a'),
       "parse error at line 1, column 10000019: syntax error while parsing "
       "value - invalid string: missing closing quote; last read: '\"" +
           std::string(37, 'a') + "..." + std::string(39, 'a') + "'"},
      {"long number", "{\"x\": 1" + std::string(500, '1') + "e400}",
       "parse error at line 1, column 511: number overflow parsing '" +
           std::string(38, '1') + "..." + std::string(35, '1') + "e400'"},
      {"stray byte", "{\"treeoutModel\": \"\xff\x1b\"}",
       "parse error at line 1, column 19: syntax error while parsing value - "
       "invalid string: ill-formed UTF-8 byte; last read: '\"\\xFF'"},
      {"escape sequence in a key", escapeKey.dump(),
       "metadata.predictors[0].\\u001b]0;owned\\u0007: unknown key"},
      {"long key", longKey.dump(),
       "tree." + std::string(77, 'k') + "...: unknown key"},
      {"long string value", longValue.dump(),
       "metadata.target.level: expected \"nominal\", \"ordinal\", "
       "\"continuous\" or an integer, found \"\\u001b[2J" +
           std::string(76, 'x') + "\"..."},
      {"deep place", DeepChainWithUnknownKey(3000),
       "tree.root." + c3 + ".(2991 levels left out)." + c5 +
           ".colour: "
           "unknown key"},
  };
  for (const Case& c : kCases) {
    const std::string error = ErrorOf(c.text);
    EXPECT_EQ(error, "m.json: " + c.expected) << c.label;
    // The bound covers the whole message, file name included, however long the input was.
    EXPECT_LT(error.size(), 240u) << c.label;
  }
}

}  // namespace
}  // namespace host
