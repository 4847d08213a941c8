// What --strict promises, on random models: a model that loads without
// warnings gives a PMML document that the PMML 4.3 schema accepts, whose
// Values fit their DataFields' dataTypes and whose fields and values a
// consumer can tell apart by their names; every model refused names its
// reason. The models are synthetic trees (tests/support/synthetic_trees.h)
// with random texts, written as model files and then changed by the forms
// that break a document: odd texts, non-finite numbers, missing pieces,
// text values with numeric storage, repeated names and values, cuts out of
// order, values both valid and missing, and more. Each model goes through
// the loader and the PMML writer as the command runs them; every 40th also
// through the built command with --strict --pmml, which must do the same.
// A warning that says the PMML document will not be valid must be right
// too: the document the model gives without --strict fails the schema.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemastypes.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/command_options.h"
#include "cmd/documents.h"
#include "gtest/gtest.h"
#include "support/base_model.h"
#include "tests/cmd/command_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/libxml_attribute.h"
#include "tests/support/random_texts.h"
#include "tests/support/synthetic_trees.h"
#include "tests/support/temp_folder.h"
#include "tests/treeout/pmml/pmml_test_support.h"
#include "treeout/loader/model_loader.h"
#include "treeout/loader/model_summary.h"
#include "treeout/pmml_output_adapter.h"
#include "treeout/xml_output_adapter.h"

namespace {

using treeout_test::Attribute;

namespace fs = std::filesystem;
using Json = nlohmann::json;
using treeout_synthetic::SyntheticOptions;

// The lower bounds at the end of the main test are fractions of this number: 240 written, 240
// warned and 24 refused models, and 30 runs of the command.
constexpr int kModels = 1200;
constexpr int kCommandEvery = 40;
// A fixed seed makes a failing model come back on the next run. The standard fixes the engine's
// numbers but not the distribution's, so another standard library may give other models.
constexpr std::uint32_t kSeed = 20250301;

// The single source of choices for the forms and options. The models depend on the order of the
// draws, so one more draw in a form changes the models that come after it.
class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  // Gives 0 to bound - 1. The bound must be at least 1, as the distribution needs a range that is
  // not empty.
  int Below(int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(engine_);
  }
  bool OneIn(int n) { return Below(n) == 0; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    // The list must not be empty. The result refers into it, so the list has to outlive its use;
    // the forms pass constants that live as long as the program.
    return items[static_cast<std::size_t>(
        Below(static_cast<int>(items.size())))];
  }

 private:
  std::mt19937 engine_;
};

// ---------------------------------------------------------------------------
// The model file's pieces the forms change.

std::vector<Json*> Nodes(Json& model) {
  // Walks the tree with a stack of its own. The root always comes first, which the form for
  // non-finite numbers relies on when it changes nodes[0]. The pointers lead into the model and
  // hold only until a form replaces or grows what contains them.
  std::vector<Json*> nodes;
  // One form sets the root to null, and forms applied after it must then find no nodes.
  if (model["tree"]["root"].is_null()) return nodes;
  std::vector<Json*> pending{&model["tree"]["root"]};
  while (!pending.empty()) {
    Json* node = pending.back();
    pending.pop_back();
    nodes.push_back(node);
    if (node->contains("children")) {
      for (Json& child : (*node)["children"]) pending.push_back(&child);
    }
  }
  return nodes;
}

// Holds the predictors in file order, then the target, then the weight if there is one. The target
// is always added, so the list is never empty and the forms dereference what PickOr returns for it
// without a check.
std::vector<Json*> Fields(Json& model) {
  std::vector<Json*> fields;
  for (Json& predictor : model["metadata"]["predictors"]) {
    fields.push_back(&predictor);
  }
  fields.push_back(&model["metadata"]["target"]);
  if (model["metadata"].contains("frequencyWeight")) {
    fields.push_back(&model["metadata"]["frequencyWeight"]);
  }
  return fields;
}

// The splits and surrogates of the nodes with children.
std::vector<Json*> Splits(Json& model, const char* type) {
  std::vector<Json*> splits;
  for (Json* node : Nodes(model)) {
    for (const char* key : {"splits", "surrogates"}) {
      // Looks before indexing, because operator[] on a missing key would add a null member and so
      // change the model that is only being searched.
      if (!node->contains(key)) continue;
      for (Json& split : (*node)[key]) {
        if (split["type"] == type) splits.push_back(&split);
      }
    }
  }
  return splits;
}

// An empty list gives null and uses up no random number. Callers that pass nodes or splits check
// for this, since a tree may have no split of the wanted type.
Json* PickOr(Random& random, const std::vector<Json*>& items) {
  return items.empty() ? nullptr
                       : items[static_cast<std::size_t>(
                             random.Below(static_cast<int>(items.size())))];
}

// The decode table of a field's encoder; null when it has none (a form may
// have taken it away).
Json* DecodeOf(Json& field) {
  // An empty table counts as none, so callers can pick an entry by Below(size). In entry k,
  // [k][1][0]["items"][0] is the first item decoded for that code, which is the place the forms
  // rewrite.
  if (!field.contains("encoder") || !field["encoder"].contains("decode") ||
      field["encoder"]["decode"].empty()) {
    return nullptr;
  }
  return &field["encoder"]["decode"];
}

// Blank and empty texts, control characters that XML 1.0 cannot carry, markup characters, white
// space that attribute reading may alter, and texts that read as numbers or dates. Each must be
// valid UTF-8, because dump() throws on other bytes when the model is written out.
const std::vector<std::string> kOddTexts = {"",
                                            " ",
                                            "a\u0001",
                                            "a\u0002",
                                            "\xEF\xBF\xBE",
                                            "\xEF\xBF\xBD",
                                            "x<y>&\"",
                                            "trail ",
                                            "tab\t",
                                            "line\n",
                                            "$R-t",
                                            "\xF0\x9F\x8C\xB3",
                                            "1",
                                            "1e+15",
                                            "nan",
                                            "2024-01-31"};

// JSON has no such numbers, so model files spell them as strings. This is why forms that calculate
// with a cut's value first ask whether it is a number.
const std::vector<Json> kNonFinite = {"nan", "inf", "-inf"};

// A form that breaks, or may break, a document: it changes a model file.
struct Form {
  // Also the key under which uses are counted, so two forms of one name would share a count and
  // one could go untried unnoticed.
  const char* name;
  // Up to three forms change one model in turn, so each must cope with what the others leave: a
  // null root, an encoder without its table, statistics turned into arrays.
  std::function<void(Json&, Random&)> apply;
};

std::vector<Form> Forms() {
  return {
      {"choices removed",
       [](Json& m, Random&) { m["tree"]["settings"].erase("choices"); }},
      {"a level changed",
       [](Json& m, Random& r) {
         // A level may be given by name or by number, so both ways are tried.
         static const std::vector<Json> kLevels = {"nominal", "ordinal",
                                                   "continuous", 3};
         (*PickOr(r, Fields(m)))["level"] = r.Pick(kLevels);
         // Half of the time the choices go too, so the new level is tried both with and without
         // them.
         if (r.OneIn(2)) m["tree"]["settings"].erase("choices");
       }},
      {"numeric storage",
       [](Json& m, Random& r) {
         Json& field = r.OneIn(2)
                           ? m["metadata"]["target"]
                           : m["metadata"]["predictors"][r.OneIn(2) ? 0 : 3];
         // Only the storage entry goes. The texts in the decode table stay, which leaves text
         // values in a field no longer declared to store text.
         field.erase("storage");
       }},
      {"an odd text",
       [](Json& m, Random& r) {
         Json& field = *PickOr(r, Fields(m));
         const std::string text = r.Pick(kOddTexts);
         // Name, label and category text are equally likely. A picked field without a decode table
         // leaves the model unchanged in the last case, though the form still counts as applied.
         switch (r.Below(3)) {
           case 0:
             field["name"] = text;
             break;
           case 1:
             field["label"] = text;
             break;
           default:
             if (Json* decode = DecodeOf(field)) {
               (*decode)[static_cast<std::size_t>(r.Below(
                   static_cast<int>(decode->size())))][1][0]["items"][0] = text;
             }
         }
       }},
      {"a name repeated",
       [](Json& m, Random& r) {
         const std::vector<Json*> fields = Fields(m);
         // Both picks may hit the same field, in which case the first branch changes nothing and
         // the second only renames that field.
         Json& a = *PickOr(r, fields);
         Json& b = *PickOr(r, fields);
         if (r.OneIn(2)) {
           a["name"] = b["name"];
         } else {
           // Names that differ only in what the documents replace.
           a["name"] = "n\u0001";
           b["name"] = "n\u0002";
         }
       }},
      {"a non-finite number",
       [](Json& m, Random& r) {
         // A copy, because it is put into several places below.
         const Json value = r.Pick(kNonFinite);
         std::vector<Json*> nodes = Nodes(m);
         if (nodes.empty()) return;
         Json& node = *PickOr(r, nodes);
         switch (r.Below(6)) {
           case 0:
             node["count"] = value;
             break;
           case 1:
             // The "samples" form turns cls and reg into arrays with one entry per sample. Those
             // are left alone here, since indexing an array by a key would throw.
             if (node.contains("cls") && node["cls"].is_object()) {
               node["cls"]["frequency"][0] = value;
             }
             break;
           case 2:
             if (node.contains("cls") && node["cls"].is_object()) {
               // The list is kept as long as the frequencies, so that only the value is wrong and
               // not the length. Three categories give [nan, 0.25, 0.25].
               Json probability = Json::array();
               for (std::size_t i = 0; i < node["cls"]["frequency"].size();
                    ++i) {
                 probability.push_back(i == 0 ? value : Json(0.25));
               }
               node["cls"]["probability"] = probability;
             }
             break;
           case 3:
             if (node.contains("reg") && node["reg"].is_object()) {
               node["reg"]["distribution"] = {1, value};
             }
             break;
           // Changes the root, which Nodes lists first. Each minMax entry is a predictor index, a
           // lower and an upper end: predictor 2 gets the bad end and predictor 1 the ordinary
           // range 1 to 8.
           case 4:
             (*nodes[0])["minMax"] = {{2, value, 5}, {1, 1, 8}};
             (*nodes[0])["totalFrequency"] = r.OneIn(2) ? value : Json(3);
             break;
           default:
             if (Json* split = PickOr(r, Splits(m, "ordinal"))) {
               (*split)["cuts"][0]["value"] = value;
             }
         }
       }},
      {"samples",
       [](Json& m, Random& r) {
         // About a third of the nodes get statistics for a second sample. A count of 40 becomes
         // [40, 2], and cls and reg are doubled along with it, so that all of them describe two
         // samples.
         for (Json* node : Nodes(m)) {
           if (!r.OneIn(3) || !node->contains("count")) continue;
           node->at("count") = {node->at("count"),
                                r.OneIn(4) ? r.Pick(kNonFinite) : Json(2)};
           for (const char* key : {"cls", "reg"}) {
             if (node->contains(key)) {
               (*node)[key] = {(*node)[key], (*node)[key]};
             }
           }
         }
       }},
      {"categories written alike",
       [](Json& m, Random& r) {
         // Predictors 0 and 3 are the ones whose decode tables the forms change.
         Json* decode =
             DecodeOf(m["metadata"]["predictors"][r.OneIn(2) ? 0 : 3]);
         if (decode != nullptr) {
           (*decode)[1][1][0]["items"][0] = (*decode)[0][1][0]["items"][0];
         }
         if (r.OneIn(2)) {
           Json& target = m["metadata"]["target"];
           if (DecodeOf(target) != nullptr) {
             // Without text storage the labels are numbers. 1e15 and 1000000000000001 are
             // different doubles, but with 15 significant digits both are written 1e+15, so two
             // categories would get one Value.
             target.erase("storage");
             target["encoder"]["decode"][0][1][0]["items"][0] = 1e15;
             target["encoder"]["decode"][1][1][0]["items"][0] =
                 1000000000000001.0;
           }
         }
       }},
      {"a user-missing category",
       [](Json& m, Random& r) {
         Json& field = m["metadata"]["predictors"][r.OneIn(2) ? 0 : 3];
         Json* decode = DecodeOf(field);
         // An encoder may have lost its missing sets to the form "a piece missing".
         if (decode == nullptr || !field["encoder"].contains("missing")) return;
         // Adds the first item of a random category to the user-missing set, so that one value is
         // declared both valid and missing.
         field["encoder"]["missing"][0]["items"].push_back(
             (*decode)[static_cast<std::size_t>(
                 r.Below(static_cast<int>(decode->size())))][1][0]["items"][0]);
       }},
      {"cuts out of order",
       [](Json& m, Random& r) {
         Json* split = PickOr(r, Splits(m, "ordinal"));
         if (split == nullptr) return;
         Json& cuts = (*split)["cuts"];
         // A copy and not a reference, since push_back may move the array's elements.
         const Json first = cuts[0];
         Json below = first;
         // A cut may already be "nan" or have no usable number; fixed values then stand in,
         // because get<double>() throws on a string.
         below["value"] = first["value"].is_number()
                              ? Json(first["value"].get<double>() - 1)
                              : Json(0);
         below["branch"] = r.OneIn(2) ? first["branch"] : (*split)["topBranch"];
         // With one cut at 5, the first way appends a cut at 4 behind it. The second appends 6 for
         // the top branch and 7 for the first branch, so the first branch owns the values up to 5
         // and those between 6 and 7, with the top branch in between.
         if (r.OneIn(2)) {
           cuts.push_back(below);  // out of order
         } else {
           below["value"] = first["value"].is_number()
                                ? Json(first["value"].get<double>() + 1)
                                : Json(9);
           below["branch"] = (*split)["topBranch"];
           cuts.push_back(below);
           Json again = first;
           again["value"] = below["value"].get<double>() + 1;
           cuts.push_back(again);  // a branch in two ranges
         }
       }},
      {"a branch without values",
       [](Json& m, Random& r) {
         Json* split = PickOr(r, Splits(m, "nominal"));
         if (split == nullptr) return;
         // The map gives a branch for each category. [0, 1, 1] becomes [0, 0, 0], so no category
         // leads to branch 1 any more.
         for (Json& branch : (*split)["map"]) {
           if (branch == 1) branch = 0;
         }
         // Half of the time missing values go to branch 0 as well, which leaves branch 1 with
         // nothing at all.
         if (r.OneIn(2)) (*split)["missingBranch"] = 0;
       }},
      {"a split of the other kind",
       [](Json& m, Random& r) {
         // Puts an interval split on a predictor that has categories. The old split is overwritten
         // in place, so its node and children stay as they are.
         Json* split = PickOr(r, Splits(m, "nominal"));
         if (split == nullptr) return;
         *split = Json::parse(
             R"({"type": "ordinal", "cuts": [{"value": 1, "branch": 0}], "topBranch": 1})");
         (*split)["predictor"] = r.OneIn(2) ? 0 : 3;
       }},
      {"an unassigned cut",
       [](Json& m, Random& r) {
         if (Json* split = PickOr(r, Splits(m, "ordinal"))) {
           // Either the values below the first cut or those above the last one are left without a
           // branch.
           if (r.OneIn(2)) {
             (*split)["cuts"][0].erase("branch");
           } else {
             split->erase("topBranch");
           }
         }
       }},
      {"a piece missing",
       [](Json& m, Random& r) {
         std::vector<Json*> nodes = Nodes(m);
         // One piece goes at a time. Cases that need a node do nothing for a tree whose root is
         // null.
         switch (r.Below(8)) {
           case 0:
             if (!nodes.empty()) PickOr(r, nodes)->erase("cls");
             break;
           case 1:
             if (!nodes.empty()) PickOr(r, nodes)->erase("splits");
             break;
           case 2:
             m["metadata"]["predictors"][0].erase("encoder");
             break;
           case 3:
             // Asks first, since indexing a missing encoder would create a null one, which is a
             // different change.
             if (m["metadata"]["predictors"][3].contains("encoder")) {
               m["metadata"]["predictors"][3]["encoder"].erase("missing");
             }
             break;
           case 4:
             // From here on Nodes and Splits return nothing for this model, and the forms that
             // follow must accept that.
             m["tree"]["root"] = nullptr;
             break;
           case 5:
             m["metadata"].erase("frequencyWeight");
             break;
           case 6:
             if (!nodes.empty()) PickOr(r, nodes)->erase("id");
             break;
           default:
             m["metadata"]["target"].erase("encoder");
         }
       }},
      {"a code listed twice",
       [](Json& m, Random& r) {
         Json& region = m["metadata"]["predictors"][0];
         if (DecodeOf(region) == nullptr) return;
         Json& encoder = region["encoder"];
         encoder["kind"] = "map";
         // The repeated code stands either in the list of encoded values, where 5 appears twice,
         // or in the decode table, where the third entry is appended again.
         if (r.OneIn(2)) {
           encoder["encodedValues"] = {0, 1, 2, 3, 4, 5, 5};
         } else {
           encoder["decode"].push_back(encoder["decode"][2]);
         }
       }},
      {"an integer field",
       [](Json& m, Random& r) {
         Json& age = m["metadata"]["predictors"][1];
         age["isInteger"] = true;
         if (r.OneIn(2)) {
           if (Json* split = PickOr(r, Splits(m, "ordinal"))) {
             // Only a cut on predictor 1 is moved, the field just declared an integer. A cut at 40
             // becomes 40.5, a bound that no integer value equals.
             if ((*split)["predictor"] == 1 &&
                 (*split)["cuts"][0]["value"].is_number()) {
               (*split)["cuts"][0]["value"] =
                   (*split)["cuts"][0]["value"].get<double>() + 0.5;
             }
           }
         }
       }},
      {"a date field",
       [](Json& m, Random& r) {
         // Any field may be picked, also the target or one with text categories, so dates meet
         // values that are not dates.
         Json& field = *PickOr(r, Fields(m));
         field[r.OneIn(2) ? "isDate" : "isStandardDate"] = true;
       }},
      {"an OutputField's name",
       [](Json& m, Random& r) {
         Json& target = m["metadata"]["target"];
         // The predicted value's OutputField is called $R- and the target's name. One half gives a
         // predictor that name, for example $R-t for a target t. The other half gives the target's
         // first category the target's own name.
         if (r.OneIn(2)) {
           m["metadata"]["predictors"][r.Below(4)]["name"] =
               "$R-" + target["name"].get<std::string>();
         } else if (Json* decode = DecodeOf(target)) {
           (*decode)[0][1][0]["items"][0] = target["name"];
         }
       }},
      {"a misspelt key",
       [](Json& m, Random& r) {
         std::vector<Json*> nodes = Nodes(m);
         if (nodes.empty()) return;
         Json& node = *PickOr(r, nodes);
         // The wrong key is added beside the right ones, so nothing the loader needs is missing
         // and the extra key is the only change.
         node[r.OneIn(2) ? "Count" : "chidlren"] = 1;
       }},
      {"long labels",
       [](Json& m, Random& r) {
         Json& target = m["metadata"]["target"];
         Json* decode = DecodeOf(target);
         if (decode == nullptr) return;
         target.erase("storage");
         // Integer and other numeric targets are both tried with 64-bit labels.
         target["isInteger"] = r.OneIn(2);
         // Each entry draws its own base, so large and small labels mix. Entry 1 becomes
         // 1000000000000001 or 8; adding the index keeps the labels apart, even where 15 digits
         // would not tell them apart.
         for (std::size_t i = 0; i < decode->size(); ++i) {
           (*decode)[i][1][0]["items"][0] = {
               {"long", (r.OneIn(2) ? 1000000000000000 : 7) +
                            static_cast<std::int64_t>(i)}};
         }
       }},
      {"a weight's user-missing text",
       [](Json& m, Random& r) {
         // Replaces the weight, or brings it back after another form removed it. Its missing
         // values are 0 and either -1 or the text "none", which is no number although a weight is
         // numeric.
         m["metadata"]["frequencyWeight"] = {
             {"name", "w"},
             {"encoder",
              {{"kind", "identity"},
               {"missing",
                {{{"type", "discrete"},
                  {"items", {0, r.OneIn(2) ? Json("none") : Json(-1)}}}}}}}};
       }},
      {"a missing-value branch off the children",
       [](Json& m, Random& r) {
         // Gives 2, 3 or 4, so missing values are sent past branches 0 and 1.
         if (Json* split = PickOr(r, Splits(m, "nominal"))) {
           (*split)["missingBranch"] = 2 + r.Below(3);
         }
       }},
      {"scoring forms",
       [](Json& m, Random& r) {
         // Each switch is on half of the time. The object is stored even when all are off, and its
         // mere presence makes the main test skip the check of warnings against the schema.
         Json scoring = Json::object();
         for (const char* key :
              {"exactSplitValues", "declaredCategories",
               "unnamedCategoryAsMissing", "lastPrediction",
               "omitUnknownStatistics", "exactNumbers", "definiteMissing"}) {
           if (r.OneIn(2)) scoring[key] = true;
         }
         m["scoring"] = scoring;
       }},
  };
}

// ---------------------------------------------------------------------------
// What a strict consumer reads of a document.

std::vector<const xmlNode*> Children(const xmlNode* parent, const char* name) {
  // Finds direct children only, by local name, so a prefix or namespace makes no difference. The
  // pointers belong to the document and end with xmlFreeDoc.
  std::vector<const xmlNode*> found;
  for (const xmlNode* n = parent->children; n != nullptr; n = n->next) {
    if (n->type == XML_ELEMENT_NODE &&
        std::string(reinterpret_cast<const char*>(n->name)) == name) {
      found.push_back(n);
    }
  }
  return found;
}

// Whether `text` is a value of `dataType`, as libxml2 reads the XML Schema
// type that stands for it: xs:double, xs:integer for integers and counts of
// days or seconds, xs:date.
bool Fits(const std::string& dataType, const std::string& text) {
  if (dataType == "string") return true;
  // Every type not named below is read as an integer, which covers the counts of days or seconds.
  // "1e+15" therefore fits a double but not an integer, as xs:integer has no exponent.
  xmlSchemaValType type = XML_SCHEMAS_INTEGER;
  if (dataType == "double" || dataType == "float") {
    type = XML_SCHEMAS_DOUBLE;
  } else if (dataType == "date") {
    type = XML_SCHEMAS_DATE;
  }
  // Does nothing once the types are set up, so it can stand before each check.
  xmlSchemaInitTypes();
  return xmlSchemaValidatePredefinedType(
             xmlSchemaGetBuiltInType(type),
             reinterpret_cast<const xmlChar*>(text.c_str()), nullptr) == 0;
}

// The faults a strict consumer finds in a document the schema accepts: a
// Value that does not fit its field's dataType, a Value listed twice in a
// field, DataFields or OutputFields of one name, an empty name.
std::vector<std::string> ConsumerFaults(const std::string& document) {
  std::vector<std::string> faults;
  xmlDocPtr parsed =
      xmlReadMemory(document.data(), static_cast<int>(document.size()),
                    "document.pmml", nullptr, XML_PARSE_NONET);
  // Nothing was allocated in this case, so there is no document to free.
  if (parsed == nullptr) return {"the document does not parse"};
  const xmlNode* pmml = xmlDocGetRootElement(parsed);
  std::set<std::string> names;
  for (const xmlNode* dictionary : Children(pmml, "DataDictionary")) {
    for (const xmlNode* field : Children(dictionary, "DataField")) {
      const std::string name = Attribute(field, "name");
      if (name.empty()) faults.push_back("a DataField without a name");
      // insert reports false for a name already in the set. Names are compared as written in the
      // document, after any replacement of characters, because that is all a consumer sees.
      if (!names.insert(name).second) faults.push_back("DataFields " + name);
      const std::string dataType = Attribute(field, "dataType");
      // A new set for each field: the same Value in two fields is no fault. The comparison is by
      // text, so "1" and "1.0" count as different.
      std::set<std::string> values;
      for (const xmlNode* value : Children(field, "Value")) {
        const std::string text = Attribute(value, "value");
        if (!Fits(dataType, text)) {
          faults.push_back(name + ": Value " + text + " is no " + dataType);
        }
        if (!values.insert(text).second) {
          faults.push_back(name + ": Value " + text + " twice");
        }
      }
    }
  }
  std::set<std::string> outputs;
  for (const xmlNode* model : Children(pmml, "TreeModel")) {
    for (const xmlNode* output : Children(model, "Output")) {
      for (const xmlNode* field : Children(output, "OutputField")) {
        const std::string name = Attribute(field, "name");
        // The set of outputs is filled first, then the name is looked up among the DataFields,
        // because both kinds of field share one range of names for a consumer.
        if (!outputs.insert(name).second || names.count(name) != 0) {
          faults.push_back("OutputField " + name + " repeats a name");
        }
      }
    }
  }
  // The names and texts above are copies, so the faults stay valid after the document is gone.
  xmlFreeDoc(parsed);
  return faults;
}

// ---------------------------------------------------------------------------
// One model through the loader and the writer, as the command runs them.

struct Outcome {
  // The values 0 to 2 also index the counts in the main test, so a new kind needs a larger array
  // there. The default is the error, which lets a failed load return at once.
  enum Kind { kError, kWarned, kWritten } kind = kError;
  std::string error;
  host::ModelWarnings warnings;
  std::string document;  // the PMML document of sample 0, --strict or not
  bool hasSampleOne = false;
  std::string sampleOneDocument;
};

std::string Pmml(const host::LoadedModel& model, int sample) {
  // Only the sample is set; the remaining options keep their defaults. A new adapter is made for
  // each document, so nothing of one sample's settings reaches the next.
  cmd::CommandOptions options;
  options.sample = sample;
  TreeOut_800::PMMLOutputAdapter adapter;
  cmd::ConfigureAdapter(options, model, adapter);
  std::ostringstream out;
  adapter.GeneratePMML(out, *model.tree, model.metadata.get(),
                       static_cast<tree_800::DataSample>(sample));
  return out.str();
}

Outcome LoadAndWrite(const std::string& text) {
  Outcome outcome;
  host::LoadedModel model;
  // On failure only the error is filled in, and both documents stay empty.
  if (!host::LoadModel(text, "m.json", &model, &outcome.error)) {
    return outcome;
  }
  outcome.kind = model.warnings.empty() ? Outcome::kWritten : Outcome::kWarned;
  outcome.warnings = model.warnings;
  // The document is written for a model with warnings too, so that a test can check whether the
  // warning was right.
  outcome.document = Pmml(model, 0);
  outcome.hasSampleOne = host::HasSampleStatistics(*model.tree, 1);
  if (outcome.hasSampleOne) outcome.sampleOneDocument = Pmml(model, 1);
  return outcome;
}

SyntheticOptions RandomOptions(Random& random, treeout_test::TextSource& texts,
                               int index) {
  SyntheticOptions options;
  // Four of five models are classification trees, the others regression trees.
  options.classification = !random.OneIn(5);
  options.shape = random.OneIn(4) ? treeout_synthetic::TreeShape::kChain
                                  : treeout_synthetic::TreeShape::kBalanced;
  // A chain gets a size of 1 to 4, a balanced tree an odd size from 1 to 15.
  options.size = options.shape == treeout_synthetic::TreeShape::kChain
                     ? 1 + random.Below(4)
                     : 1 + 2 * random.Below(8);
  // Starts at 1 and differs for each model, so two models with equal options still differ in their
  // contents.
  options.seed = static_cast<std::uint64_t>(index) + 1;
  options.textStorage = !random.OneIn(4);
  options.texts = random.OneIn(2)
                      ? treeout_test::RandomTexts(texts, options.classification)
                      : treeout_synthetic::DefaultTexts(options.classification);
  return options;
}

// A warning says the PMML document of sample 0 will not be valid.
bool SaysInvalid(const host::ModelWarnings& warnings) {
  for (const host::ModelWarning& warning : warnings.listed) {
    const std::string& text = warning.text;
    if (text.find("will not be valid") == std::string::npos) continue;
    const std::size_t sample = text.find("document of sample ");
    // A warning that names no sample counts for every document, so also for that of sample 0. The
    // 20 characters compared are the length of "document of sample 0"; a warning about sample 1
    // alone is passed over, and the search goes on.
    if (sample == std::string::npos ||
        text.compare(sample, 20, "document of sample 0") == 0) {
      return true;
    }
  }
  return false;
}

std::string Listing(const host::ModelWarnings& warnings) {
  std::string text;
  for (const host::ModelWarning& warning : warnings.listed) {
    // Each entry begins with its own line break, so the text can follow a label directly and is
    // empty when there are no warnings.
    text += "\n  " + warning.place + ": " + warning.text;
  }
  return text;
}

class StrictPropertyTest : public treeout_test::TempFolderTest {
 protected:
  StrictPropertyTest() : TempFolderTest("treeout_strict") {}
};

// Each form the writers define that the schema refuses, as a model file
// gives it: the model warns that the PMML document will not be valid, and
// the document is not. (An empty category set and a primary split that
// names no predictor come from no model file: a nominal split's branches
// are never empty sets, and a predictor index outside the metadata does not
// load.)
TEST_F(StrictPropertyTest, EachFormTheSchemaRefusesIsAWarning) {
  struct Case {
    const char* label;
    // A "replace" needs an existing path and otherwise throws, while "add" also overwrites a
    // member that is there. A change to the shared model's structure can therefore break these
    // paths.
    const char* patch;  // a JSON patch of the shared small model
  };
  const Case kCases[] = {
      {"a branch with neither values nor missing values",
       R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0, 1], []]}])"},
      {"a surrogate without a branch of a child",
       R"([{"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 1, "type": "nominal", "branches": [[1]]}]}])"},
      {"categories where intervals belong",
       R"([{"op": "add", "path": "/tree/settings/choices", "value": [2, 1]}])"},
      {"an interval where categories belong",
       R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 1, "type": "ordinal", "cuts": [{"value": 0, "branch": 0}], "topBranch": 1}}])"},
      {"optype UNKNOWN",
       R"([{"op": "add", "path": "/metadata/target/level", "value": 5}])"},
      {"a non-finite record count",
       R"([{"op": "replace", "path": "/tree/root/children/1/count", "value": "inf"}])"},
      {"a non-finite frequency",
       R"([{"op": "replace", "path": "/tree/root/cls/frequency", "value": [6, "nan"]}])"},
      {"an infinite probability",
       R"([{"op": "add", "path": "/tree/root/cls/probability", "value": ["inf", 0]}])"},
      {"a non-finite total frequency",
       R"([{"op": "add", "path": "/tree/root/totalFrequency", "value": "-inf"}])"},
      {"a non-finite range",
       R"([{"op": "add", "path": "/tree/root/minMax", "value": [[0, "-inf", 1]]},
           {"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 0.5, "branch": 0}], "topBranch": 1}}])"},
      {"a tree without a root",
       R"([{"op": "replace", "path": "/tree/root", "value": null}])"},
  };
  for (const Case& c : kCases) {
    // The base text is parsed again for each case and patch() returns a changed copy, so no case
    // builds on the one before.
    const Json model =
        Json::parse(treeout_test::kBaseModelJson).patch(Json::parse(c.patch));
    const Outcome outcome = LoadAndWrite(model.dump());
    // The model must load and warn. If it does not load, the outcome is an error and its reason is
    // printed behind the label.
    ASSERT_EQ(outcome.kind, Outcome::kWarned) << c.label << outcome.error;
    EXPECT_TRUE(SaysInvalid(outcome.warnings))
        << c.label << Listing(outcome.warnings);
    // The other half of the promise: a warning for a document that the schema accepts would be
    // wrong as well.
    EXPECT_FALSE(treeout_pmml_test::SchemaErrors(outcome.document).empty())
        << c.label;
  }
}

// The generator writes model files that load to the very models it builds.
TEST_F(StrictPropertyTest, SyntheticModelFilesLoadAsTheModelsAreBuilt) {
  Random random(kSeed);
  treeout_test::TextSource texts(kSeed, true);
  for (int i = 0; i < 24; ++i) {
    const SyntheticOptions options = RandomOptions(random, texts, i);
    SCOPED_TRACE("model " + std::to_string(i));
    // The same options go to the builder and to the file writer, so any difference below comes
    // from the way through the file and the loader.
    const treeout_synthetic::SyntheticModel built =
        treeout_synthetic::BuildSyntheticModel(options);
    host::LoadedModel loaded;
    std::string error;
    ASSERT_TRUE(host::LoadModel(treeout_synthetic::SyntheticModelFile(options),
                                "m.json", &loaded, &error))
        << error;
    std::ostringstream builtPmml;
    std::ostringstream loadedPmml;
    // Both sides use adapters with their default settings, so equal text means that the two models
    // agree in everything the document shows.
    TreeOut_800::PMMLOutputAdapter().GeneratePMML(builtPmml, *built.tree,
                                                  built.metadata.get(),
                                                  tree_800::kLearningSample);
    TreeOut_800::PMMLOutputAdapter().GeneratePMML(loadedPmml, *loaded.tree,
                                                  loaded.metadata.get(),
                                                  tree_800::kLearningSample);
    EXPECT_EQ(loadedPmml.str(), builtPmml.str());
    // The Tree XML is compared too, since a part of the model that PMML does not show could
    // otherwise differ unnoticed.
    std::ostringstream builtXml;
    std::ostringstream loadedXml;
    TreeOut_800::XMLOutputAdapter().GenerateXML(builtXml, *built.tree,
                                                built.metadata.get());
    TreeOut_800::XMLOutputAdapter().GenerateXML(loadedXml, *loaded.tree,
                                                loaded.metadata.get());
    EXPECT_EQ(loadedXml.str(), builtXml.str());
  }
}

TEST_F(StrictPropertyTest, ExitZeroMeansADocumentAStrictConsumerReads) {
  // Another seed than in the test above, so that these models are not a repeat of those.
  Random random(kSeed + 1);
  treeout_test::TextSource texts(kSeed + 1, true);
  const std::vector<Form> forms = Forms();
  std::map<std::string, int> applied;
  int counts[3] = {};
  int commands = 0;
  for (int i = 0; i < kModels; ++i) {
    const SyntheticOptions options = RandomOptions(random, texts, i);
    Json model = Json::parse(treeout_synthetic::SyntheticModelFile(options));
    std::string changes;
    // Zero to three forms, so about a quarter of the models stay as generated. The same form may
    // come twice, and later forms work on what earlier ones left.
    for (int k = random.Below(4); k > 0; --k) {
      const Form& form = forms[static_cast<std::size_t>(
          random.Below(static_cast<int>(forms.size())))];
      form.apply(model, random);
      ++applied[form.name];
      changes += std::string(changes.empty() ? "" : ", ") + form.name;
    }
    // The loader and the command get this same text, which makes their results comparable.
    const std::string text = model.dump();
    // The trace names the forms and shows the start of the model; 4000 characters keep the output
    // of a failure readable.
    SCOPED_TRACE("model " + std::to_string(i) + " (" + changes +
                 "): " + text.substr(0, 4000));
    const Outcome outcome = LoadAndWrite(text);
    ++counts[outcome.kind];
    switch (outcome.kind) {
      case Outcome::kError:
        // One line naming the file, the place and the reason.
        EXPECT_TRUE(treeout_test::StartsWith(outcome.error, "m.json: "))
            << outcome.error;
        EXPECT_EQ(outcome.error.find('\n'), std::string::npos);
        // "m.json: x: y" has 12 characters, the shortest line with a place and a reason, so an
        // error that names only the file is too short.
        EXPECT_GT(outcome.error.size(), std::string("m.json: x: y").size());
        break;
      case Outcome::kWarned:
        for (const host::ModelWarning& warning : outcome.warnings.listed) {
          EXPECT_FALSE(warning.place.empty());
          EXPECT_FALSE(warning.text.empty());
          EXPECT_EQ(warning.text.find('\n'), std::string::npos);
        }
        // A warning of a document that will not be valid is right. It
        // speaks of the standard document: the scoring forms write other
        // conditions.
        if (!model.contains("scoring") && SaysInvalid(outcome.warnings)) {
          EXPECT_FALSE(
              treeout_pmml_test::SchemaErrors(outcome.document).empty())
              << "a warning says the document will not be valid, but it is:"
              << Listing(outcome.warnings);
        }
        break;
      case Outcome::kWritten:
        // The schema alone is not enough, because it accepts repeated names and ill-fitting
        // Values; ConsumerFaults looks for those.
        EXPECT_TRUE(treeout_pmml_test::IsValidPmml(outcome.document));
        EXPECT_EQ(ConsumerFaults(outcome.document), std::vector<std::string>());
        // The document of sample 1 is checked against the schema only, since its fields and Values
        // come from the same metadata.
        if (outcome.hasSampleOne) {
          EXPECT_TRUE(
              treeout_pmml_test::IsValidPmml(outcome.sampleOneDocument));
        }
        break;
    }
    // Starting a process is slow, so only models 0, 40, 80 and so on up to 1160 go through the
    // command, 30 in all.
    if (i % kCommandEvery != 0) continue;
    // The command does what the loader and the writer do.
    ++commands;
    const fs::path path = dir_ / "m.json";
    treeout_test::WriteFile(path, text);
    const treeout_test::CommandResult result = treeout_test::RunCommand(
        TREEOUT_CMD_PATH, {"--strict", "--pmml", "-", path.string()}, dir_);
    // Warned and refused models look the same from outside under --strict: status 2, nothing on
    // standard output and a message that begins with the file. A written model must match the
    // document made above byte for byte.
    if (outcome.kind == Outcome::kWritten) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.out, outcome.document);
    } else {
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(treeout_test::StartsWith(result.err,
                                           "treeout: " + path.string() + ": "))
          << result.err;
    }
    // Ends the run after a failure instead of reporting many models of the same kind. It is
    // reached only for models that went through the command, so a failure in between stops the run
    // at the next multiple of 40.
    if (HasFailure()) return;
  }
  // Every form was tried, and the models fall on every side.
  for (const Form& form : forms) {
    // 1200 models take 1.5 forms on average, about 1800 uses over 23 forms or 78 for each, so 10
    // leaves a wide margin. A form never drawn reads as 0 here.
    EXPECT_GE(applied[form.name], 10) << form.name;
  }
  // Without these bounds a loader that refused or warned about nearly everything would pass, as
  // the strict checks would then hardly run.
  EXPECT_GE(counts[Outcome::kWritten], kModels / 5);
  EXPECT_GE(counts[Outcome::kWarned], kModels / 5);
  EXPECT_GE(counts[Outcome::kError], kModels / 50);
  EXPECT_GE(commands, kModels / kCommandEvery);
}

}  // namespace
