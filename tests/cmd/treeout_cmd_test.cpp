// End-to-end tests of the treeout command: the built binary is run with
// posix_spawn and its exit status, standard output, standard error and
// files are compared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/base_model.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Result {
  int status = -1;  // exit status, or -1 when the command did not exit
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

constexpr char kProlog[] = "<?xml ";

// The shared small model (see support/base_model.h).
Json BaseModel() { return Json::parse(treeout_test::kBaseModelJson); }

class TreeoutCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "treeout_cmd_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs the command with `args` and standard input from `input`. With
  // `writableStdout` false, standard output is open for reading only, so
  // every write to it fails. `locale`, when not empty, is set as LANG and
  // LC_ALL of the command.
  Result Run(const std::vector<std::string>& args,
             const std::string& input = "/dev/null", bool writableStdout = true,
             const std::string& locale = std::string()) const {
    const std::string outPath = Path(".stdout").string();
    const std::string errPath = Path(".stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, outPath.c_str(),
        writableStdout ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY | O_CREAT,
        0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argvStrings{TREEOUT_CMD_PATH};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const bool localeEntry =
          StartsWith(entry, "LANG=") || StartsWith(entry, "LC_");
      if (locale.empty() || !localeEntry) envStrings.push_back(entry);
    }
    if (!locale.empty()) {
      envStrings.push_back("LANG=" + locale);
      envStrings.push_back("LC_ALL=" + locale);
    }
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Result result;
    const int spawned = posix_spawn(&pid, TREEOUT_CMD_PATH, &actions, nullptr,
                                    argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
  }

  // The names in the test directory.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// ---------------------------------------------------------------------------
// Bad model files: each gives exit 2, a message naming the file and the
// place, and no output file.

struct BadPatch {
  const char* label;
  const char* patch;  // a JSON patch applied to BaseModel()
  const char* place;  // expected after "bad.json: "
};

const BadPatch kBadPatches[] = {
    {"unknown key",
     R"([{"op": "add", "path": "/tree/root/children/1/colour", "value": 1}])",
     "tree.root.children[1].colour: unknown key"},
    {"unknown top-level key",
     R"([{"op": "add", "path": "/extra", "value": 1}])", "extra: unknown key"},
    {"format number",
     R"([{"op": "replace", "path": "/treeoutModel", "value": 2}])",
     "treeoutModel: must be 1"},
    {"format number given 1.0",
     R"([{"op": "replace", "path": "/treeoutModel", "value": 1.0}])",
     "treeoutModel: must be 1, found 1.0"},
    {"required key",
     R"([{"op": "remove", "path": "/tree/root/children/0/id"}])",
     "tree.root.children[0].id: required key is missing"},
    {"required root key", R"([{"op": "remove", "path": "/tree/root"}])",
     "tree.root: required key is missing"},
    {"required key given null",
     R"([{"op": "replace", "path": "/metadata/target", "value": null}])",
     "metadata.target: required key is missing"},
    {"integer given 1.0",
     R"([{"op": "replace", "path": "/tree/settings/algorithm", "value": 3.0}])",
     "tree.settings.algorithm: expected an integer, found the number 3.0"},
    {"integer given true",
     R"([{"op": "replace", "path": "/tree/root/cls/predicted", "value": true}])",
     "tree.root.cls.predicted: expected an integer, found true"},
    {"int32 range",
     R"([{"op": "replace", "path": "/tree/settings/algorithm", "value": 2147483648}])",
     "tree.settings.algorithm: 2147483648 is outside the range"},
    {"node id range",
     R"([{"op": "replace", "path": "/tree/root/children/0/id", "value": 4294967296}])",
     "tree.root.children[0].id: 4294967296 is outside the range 0 .. "
     "4294967295"},
    {"negative node id",
     R"([{"op": "replace", "path": "/tree/root/id", "value": -1}])",
     "tree.root.id: -1 is outside"},
    {"severity range",
     R"([{"op": "add", "path": "/tree/risk", "value": [{"method": 0, "risk": 1, "stdError": 1, "severity": 32768}]}])",
     "tree.risk[0].severity: 32768 is outside the range -32768 .. 32767"},
    {"long range",
     R"([{"op": "add", "path": "/metadata/predictors/0/values", "value": [{"long": 9223372036854775808}]}])",
     "metadata.predictors[0].values[0].long: 9223372036854775808 is outside"},
    {"split predictor",
     R"([{"op": "replace", "path": "/tree/root/splits/0/predictor", "value": 2}])",
     "tree.root.splits[0].predictor: 2 is not a predictor index"},
    {"surrogate predictor",
     R"([{"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": -1, "type": "nominal"}]}])",
     "tree.root.surrogates[0].predictor: -1 is not a predictor index"},
    {"minMax predictor",
     R"([{"op": "add", "path": "/tree/root/children/0/minMax", "value": [[5, 0, 1]]}])",
     "tree.root.children[0].minMax[0][0]: 5 is not a predictor index"},
    {"minMax entry",
     R"([{"op": "add", "path": "/tree/root/minMax", "value": [[0, 1]]}])",
     "tree.root.minMax[0]: expected an array of 3 entries"},
    {"importance predictor",
     R"([{"op": "add", "path": "/tree/importance", "value": [null, {"predictor": 9, "importance": 1}]}])",
     "tree.importance[1].predictor: 9 is not a predictor index"},
    {"choices length",
     R"([{"op": "add", "path": "/tree/settings/choices", "value": [0]}])",
     "tree.settings.choices: has 1 entry, but the model has 2 predictors"},
    {"priors of code 2",
     R"([{"op": "replace", "path": "/tree/settings", "value": {"algorithm": 2, "priors": [0.5, 0.5]}}])",
     "tree.settings.priors: settings of algorithm 2 carry no priors"},
    {"children without split",
     R"([{"op": "remove", "path": "/tree/root/splits"}])",
     "tree.root.splits: a node with children needs a primary split"},
    {"node id twice",
     R"([{"op": "replace", "path": "/tree/root/children/1/id", "value": 2}])",
     "tree.root.children[1].id: node id 2 is used twice"},
    {"cls missing",
     R"([{"op": "remove", "path": "/tree/root/children/0/cls"}])",
     "tree.root.children[0].cls: every node of a classification tree needs "
     "cls"},
    {"cls of sample 0 null",
     R"([{"op": "replace", "path": "/tree/root/cls", "value": [null, {"predicted": 0, "frequency": [1]}]}])",
     "tree.root.cls: every node of a classification tree needs cls"},
    {"reg missing",
     R"([{"op": "replace", "path": "/tree/classification", "value": false}])",
     "tree.root.reg: every node of a regression tree needs reg"},
    {"proportion length",
     R"([{"op": "add", "path": "/tree/root/cls/proportion", "value": [1]}])",
     "tree.root.cls.proportion: has 1 entry, but frequency has 2"},
    {"probability length",
     R"([{"op": "add", "path": "/tree/root/children/1/cls/probability", "value": [0, 0, 1]}])",
     "tree.root.children[1].cls.probability: has 3 entries"},
    {"interval items",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[0, [{"type": "interval", "items": [1]}]]]}}])",
     "metadata.predictors[1].encoder.decode[0][1][0].items: an interval has "
     "exactly two items"},
    {"set type",
     R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"missing": [{"type": "range", "items": []}]}}])",
     "metadata.target.encoder.missing[0].type: expected \"discrete\""},
    {"item without value",
     R"([{"op": "add", "path": "/metadata/target/encoder", "value": {"missing": [{"type": "discrete", "items": [{"inclusive": false}]}]}}])",
     "metadata.target.encoder.missing[0].items[0].value: required key is "
     "missing"},
    {"fractional code without encodedValues",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[0, []], [1.5, []]]}}])",
     "metadata.predictors[1].encoder.decode[1][0]: code 1.5 is not a whole "
     "int32 number"},
    {"code beyond int32 without encodedValues",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"decode": [[3000000000, []]]}}])",
     "metadata.predictors[1].encoder.decode[0][0]: code 3000000000 is not a "
     "whole int32 number"},
    {"encodedValues with plain",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"kind": "plain", "encodedValues": [0]}}])",
     "metadata.predictors[1].encoder.encodedValues: a \"plain\" encoder has no "
     "encodedValues"},
    {"encodedValues entry",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"encodedValues": [1.5]}}])",
     "metadata.predictors[1].encoder.encodedValues[0]: expected an integer"},
    {"encoder kind",
     R"([{"op": "add", "path": "/metadata/predictors/1/encoder", "value": {"kind": "hash"}}])",
     "metadata.predictors[1].encoder.kind: expected \"map\", \"plain\" or "
     "\"identity\", found \"hash\""},
    {"refused interval",
     R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "intervals": [{"upper": 5}, {"upper": 3}]}}])",
     "tree.root.splits[0].intervals[1]: the interval (-inf, 3] does not fit"},
    {"both nominal forms",
     R"([{"op": "add", "path": "/tree/root/splits/0/map", "value": [0, 1]}])",
     "tree.root.splits[0].map: give one of \"branches\" and \"map\""},
    {"both ordinal forms",
     R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "intervals": [], "topBranch": 1}}])",
     "tree.root.splits[0].topBranch: give one of"},
    {"ordinal key in nominal split",
     R"([{"op": "add", "path": "/tree/root/splits/0/missingCode", "value": 0}])",
     "tree.root.splits[0].missingCode: a key of ordinal splits"},
    {"nominal key in ordinal split",
     R"([{"op": "replace", "path": "/tree/root/splits/0/type", "value": "ordinal"}])",
     "tree.root.splits[0].branches: a key of nominal splits"},
    {"split type",
     R"([{"op": "replace", "path": "/tree/root/splits/0/type", "value": "scale"}])",
     "tree.root.splits[0].type: expected \"nominal\" or \"ordinal\""},
    {"statistic name",
     R"([{"op": "add", "path": "/tree/root/splits/0/statistics", "value": [["gain", 1]]}])",
     "tree.root.splits[0].statistics[0][0]: unknown statistic \"gain\""},
    {"huge category code",
     R"([{"op": "replace", "path": "/tree/root/splits/0/branches", "value": [[0], [2000000000]]}])",
     "tree.root.splits[0].branches[1][0]: category code 2000000000 makes the "
     "branch maps"},
    {"largest missing branch",
     R"([{"op": "add", "path": "/tree/root/splits/0/missingBranch", "value": 2147483647}])",
     "tree.root.splits[0].missingBranch: branch 2147483647 makes the split "
     "rules of the model too large"},
    {"huge branch in a map",
     R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 1, "type": "nominal", "map": [0, 2000000000]}}])",
     "tree.root.splits[0].map[1]: branch 2000000000 makes the split rules"},
    {"huge cut branch",
     R"([{"op": "replace", "path": "/tree/root/splits/0", "value": {"predictor": 0, "type": "ordinal", "cuts": [{"value": 1, "branch": 0}, {"value": 2, "branch": 1073741823}]}}])",
     "tree.root.splits[0].cuts[1].branch: branch 1073741823 makes the split "
     "rules"},
    {"huge top branch",
     R"([{"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 0, "type": "ordinal", "topBranch": 2147483647}]}])",
     "tree.root.surrogates[0].topBranch: branch 2147483647 makes the split "
     "rules"},
    {"branches beyond the allowance in all",
     R"([{"op": "add", "path": "/tree/root/splits/0/missingBranch", "value": 10000000},
         {"op": "add", "path": "/tree/root/surrogates", "value": [{"predictor": 1, "type": "nominal", "missingBranch": 10000000}]}])",
     "tree.root.surrogates[0].missingBranch: branch 10000000 makes the split "
     "rules"},
    {"number string",
     R"([{"op": "replace", "path": "/tree/root/count", "value": "infinity"}])",
     "tree.root.count: expected a number, \"inf\""},
    {"number given a boolean",
     R"([{"op": "replace", "path": "/tree/root/children/0/count", "value": [1, false]}])",
     "tree.root.children[0].count[1]: expected a number"},
    {"variant given a boolean",
     R"([{"op": "add", "path": "/metadata/predictors/0/values", "value": [true]}])",
     "metadata.predictors[0].values[0]: expected a value"},
    {"variant with two forms",
     R"([{"op": "add", "path": "/metadata/predictors/0/values", "value": [{"double": 1, "long": 1}]}])",
     "metadata.predictors[0].values[0]: give one of \"double\" and \"long\""},
    {"value label pair",
     R"([{"op": "add", "path": "/metadata/target/valueLabels", "value": [[1]]}])",
     "metadata.target.valueLabels[0]: expected an array of 2 entries"},
    {"level",
     R"([{"op": "replace", "path": "/metadata/target/level", "value": "interval"}])",
     "metadata.target.level: expected \"nominal\", \"ordinal\", "
     "\"continuous\""},
    {"version length",
     R"([{"op": "add", "path": "/metadata/version", "value": [1, 0]}])",
     "metadata.version: expected an array of 3 entries"},
    {"name not a string",
     R"([{"op": "replace", "path": "/metadata/predictors/0/name", "value": 7}])",
     "metadata.predictors[0].name: expected a string"},
    {"node not an object",
     R"([{"op": "replace", "path": "/tree/root/children/0", "value": 5}])",
     "tree.root.children[0]: expected an object, found the number 5"},
    {"boolean given a number",
     R"([{"op": "replace", "path": "/tree/classification", "value": 1}])",
     "tree.classification: expected true or false"},
};

struct BadText {
  const char* label;
  std::string text;
  const char* message;  // expected after "bad.json: "
};

const BadText kBadTexts[] = {
    {"syntax", "{\n  \"treeoutModel\": 1,\n  x\n}",
     "parse error at line 3, column 3"},
    {"not UTF-8", "{\"treeoutModel\": \"\xC3\x28\"}", "parse error at line 1"},
    {"half a surrogate pair", "{\"treeoutModel\": \"\\ud800\"}",
     "parse error at line 1, column 25: syntax error while parsing value - "
     "invalid string: surrogate"},
    {"empty file", "", "parse error at line 1, column 1"},
    {"number overflow", "{\"treeoutModel\": 1,\n \"x\": 1e400}",
     "parse error at line 2, column 11: number overflow parsing '1e400'"},
    {"trailing text", "{} {}", "parse error"},
    {"not an object", "[]", "(top level): expected an object, found an array"},
};

void ExpectRejected(const Result& result, const std::string& expected,
                    const std::string& label) {
  EXPECT_EQ(result.status, 2) << label << "\n" << result.err;
  EXPECT_NE(result.err.find("bad.json: " + expected), std::string::npos)
      << label << ": stderr is\n"
      << result.err;
  EXPECT_EQ(result.out, "") << label;
}

TEST_F(TreeoutCommandTest, BadModelsExitTwoNameThePlaceAndWriteNothing) {
  for (const BadPatch& bad : kBadPatches) {
    const Json model = BaseModel().patch(Json::parse(bad.patch));
    WriteFile(Path("bad.json"), model.dump(2));
    const Result result =
        Run({"--xml", Path("out.xml").string(), Path("bad.json").string()});
    ExpectRejected(result, bad.place, bad.label);
    EXPECT_EQ(Listing(), std::vector<std::string>{"bad.json"}) << bad.label;
  }
  for (const BadText& bad : kBadTexts) {
    WriteFile(Path("bad.json"), bad.text);
    const Result result =
        Run({Path("bad.json").string(), "--xml", Path("out.xml").string()});
    ExpectRejected(result, bad.message, bad.label);
    EXPECT_EQ(Listing(), std::vector<std::string>{"bad.json"}) << bad.label;
  }
}

TEST_F(TreeoutCommandTest, BaseModelOfTheBadTableLoads) {
  WriteFile(Path("good.json"), BaseModel().dump());
  const Result result = Run({"--check", Path("good.json").string()});
  EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(TreeoutCommandTest, FailedRunLeavesAnExistingFileUntouched) {
  WriteFile(Path("out.xml"), "old contents");
  WriteFile(Path("bad.json"), "{\"treeoutModel\": 1}");
  const Result result =
      Run({"--xml", Path("out.xml").string(), Path("bad.json").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(ReadFile(Path("out.xml")), "old contents");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"bad.json", "out.xml"}));
}

TEST_F(TreeoutCommandTest, SuccessReplacesAFileAndKeepsItsMode) {
  WriteFile(Path("good.json"), BaseModel().dump());
  WriteFile(Path("out.xml"), "old contents");
  ASSERT_EQ(::chmod(Path("out.xml").c_str(), 0640), 0);
  const Result result =
      Run({Path("good.json").string(), "--xml=" + Path("out.xml").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(StartsWith(ReadFile(Path("out.xml")), kProlog));
  struct stat info;
  ASSERT_EQ(::stat(Path("out.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"good.json", "out.xml"}));
}

TEST_F(TreeoutCommandTest, EveryExampleExports) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(TREEOUT_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ++examples;
    const std::string name = entry.path().filename().string();
    const Result result =
        Run({"--xml", Path("out.xml").string(), entry.path().string()});
    EXPECT_EQ(result.status, 0) << name << "\n" << result.err;
    EXPECT_EQ(result.err, "") << name;
    EXPECT_TRUE(StartsWith(ReadFile(Path("out.xml")), kProlog)) << name;
    fs::remove(Path("out.xml"));
  }
  EXPECT_GE(examples, 3);
}

TEST_F(TreeoutCommandTest, DashReadsStandardInputAndWritesStandardOutput) {
  WriteFile(Path("good.json"), BaseModel().dump());
  const Result viaFile =
      Run({"--xml", Path("out.xml").string(), Path("good.json").string()});
  ASSERT_EQ(viaFile.status, 0) << viaFile.err;
  const Result viaDash = Run({"--xml", "-", "-"}, Path("good.json").string());
  EXPECT_EQ(viaDash.status, 0) << viaDash.err;
  EXPECT_TRUE(StartsWith(viaDash.out, kProlog));
  EXPECT_EQ(viaDash.out, ReadFile(Path("out.xml")));

  // Errors in standard input name it.
  WriteFile(Path("bad.json"), "{}");
  const Result bad = Run({"--check", "-"}, Path("bad.json").string());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("<stdin>: treeoutModel: required key is missing"),
            std::string::npos)
      << bad.err;
}

TEST_F(TreeoutCommandTest, CheckLoadsAndWritesNothing) {
  Json model = BaseModel();
  // Splits on "b" as nominal, as its split is: no warning.
  model["tree"]["settings"]["choices"] = {2, 0};
  WriteFile(Path("good.json"), model.dump());
  const Result result = Run({"--check", Path("good.json").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Listing(), std::vector<std::string>{"good.json"});
}

// The base model's nominal split on "b" is written as an empty scale split,
// since its choice defaults to 2 (scale).
TEST_F(TreeoutCommandTest, WarningsGoToStandardErrorAndChangeNothing) {
  Json model = BaseModel();
  model["tree"]["root"]["reg"] = {{"mean", 1}};
  WriteFile(Path("warned.json"), model.dump());
  const Result warned = Run({"--xml", "-", Path("warned.json").string()});
  EXPECT_EQ(warned.status, 0);
  const std::string name = Path("warned.json").string();
  EXPECT_EQ(warned.err,
            "treeout: " + name +
                ": tree.root.splits[0]: warning: a nominal split on predictor "
                "\"b\", whose choice in settings.choices is 2 (scale), so "
                "the documents show an empty split\n"
                "treeout: " +
                name +
                ": tree.root.reg: warning: a classification tree has no reg; "
                "it is ignored\n");
  model["tree"]["root"].erase("reg");
  WriteFile(Path("warned.json"), model.dump());
  EXPECT_EQ(Run({"--xml", "-", Path("warned.json").string()}).out,
            warned.out);
}

TEST_F(TreeoutCommandTest, TreeWithoutRootChecksButHasNoTreeXML) {
  Json model = BaseModel();
  model["tree"]["root"] = nullptr;
  WriteFile(Path("empty.json"), model.dump());
  EXPECT_EQ(Run({"--check", Path("empty.json").string()}).status, 0);
  const Result result =
      Run({"--xml", Path("out.xml").string(), Path("empty.json").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("empty.json: tree.root: the tree has no root"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(Listing(), std::vector<std::string>{"empty.json"});
}

// The command reads UTF-8 and hands the library UTF-8 text whatever the
// locale it runs under: no decimal comma, no conversion from Latin-1.
TEST_F(TreeoutCommandTest, DocumentDoesNotDependOnTheLocale) {
  Json model = BaseModel();
  model["metadata"]["predictors"][1]["label"] = "Gr\u00f6\u00dfe";
  model["metadata"]["predictors"][1]["valueLabels"] =
      Json::parse(R"([[0, "kl\u00e4in"], [1.5, "gro\u00df"]])");
  model["tree"]["root"]["count"] = 10.25;
  WriteFile(Path("good.json"), model.dump());
  const Result plain = Run({"--xml", "-", Path("good.json").string()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("Gr\xC3\xB6\xC3\x9F"), std::string::npos);
  EXPECT_NE(plain.out.find("10.25"), std::string::npos);
  for (const char* locale :
       {"de_DE.ISO-8859-1", "de_DE.UTF-8", "ja_JP.EUC-JP"}) {
    const Result other = Run({"--xml", "-", Path("good.json").string()},
                             "/dev/null", true, locale);
    EXPECT_EQ(other.status, 0) << locale << "\n" << other.err;
    EXPECT_EQ(other.out, plain.out) << locale;
  }
}

TEST_F(TreeoutCommandTest, HelpAndVersion) {
  for (const char* option : {"-h", "--help"}) {
    const Result help = Run({option});
    EXPECT_EQ(help.status, 0) << option;
    EXPECT_TRUE(StartsWith(help.out, "usage: treeout [OPTIONS] MODEL\n"))
        << help.out;
    EXPECT_EQ(help.err, "");
  }
  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "treeout 0.9.0 (build 39)\n");
}

TEST_F(TreeoutCommandTest, UsageErrorsExitTwoWithUsage) {
  WriteFile(Path("good.json"), BaseModel().dump());
  const std::string model = Path("good.json").string();
  const std::string out = Path("out.xml").string();
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case kCases[] = {
      {{}, "no MODEL given"},
      {{"--xml", out}, "no MODEL given"},
      {{model}, "no output option given"},
      {{"--xml"}, "--xml needs a FILE"},
      {{model, "--xml="}, "--xml needs a FILE"},
      {{"--xml", out, "--xml", out, model}, "--xml given twice"},
      {{"--check=yes", model}, "--check takes no value"},
      {{"--check", "--xml", out, model}, "--check writes nothing"},
      {{"--pmml", out, model}, "unknown option --pmml"},
      {{"-x", model}, "unknown option -x"},
      {{model, model, "--check"}, "more than one MODEL given"},
  };
  for (const Case& c : kCases) {
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(std::string("treeout: ") + c.message),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("usage: treeout"), std::string::npos);
    EXPECT_EQ(Listing(), std::vector<std::string>{"good.json"}) << c.message;
  }
}

TEST_F(TreeoutCommandTest, UnreadableModelExitsTwo) {
  const Result result = Run({"--check", Path("absent.json").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("absent.json: cannot open"), std::string::npos)
      << result.err;
}

TEST_F(TreeoutCommandTest, WriteFailuresExitOne) {
  WriteFile(Path("good.json"), BaseModel().dump());
  const Result noDir = Run({"--xml", Path("no/such/dir/out.xml").string(),
                            Path("good.json").string()});
  EXPECT_EQ(noDir.status, 1) << noDir.err;
  EXPECT_NE(noDir.err.find("out.xml: cannot"), std::string::npos) << noDir.err;

  const Result unwritable =
      Run({"--xml", "-", Path("good.json").string()}, "/dev/null", false);
  EXPECT_EQ(unwritable.status, 1) << unwritable.err;
  EXPECT_NE(unwritable.err.find("standard output: cannot write"),
            std::string::npos)
      << unwritable.err;
  EXPECT_EQ(Listing(), std::vector<std::string>{"good.json"});
}

// A chain of 100,000 nodes, each the only child of the one above: the file
// nests 200,000 levels deep.
std::string ChainModel(int depth) {
  const std::string node =
      R"("count": 1, "cls": {"predicted": 0, "frequency": [1]})";
  std::string text =
      R"({"treeoutModel": 1, "metadata": {"predictors": [{"name": "a", "level": "nominal"}], "target": {"name": "t", "level": "nominal"}}, "tree": {"classification": true, "settings": {"algorithm": 3, "choices": [0]}, "root": )";
  text.reserve(text.size() + static_cast<std::size_t>(depth) * 160);
  for (int i = 0; i < depth - 1; ++i) {
    text +=
        "{\"id\": " + std::to_string(i) + ", " + node +
        R"(, "splits": [{"predictor": 0, "type": "nominal", "branches": [[0]]}], "children": [)";
  }
  text += "{\"id\": " + std::to_string(depth - 1) + ", " + node + "}";
  for (int i = 0; i < depth - 1; ++i) text += "]}";
  text += "}}";
  return text;
}

TEST_F(TreeoutCommandTest, HundredThousandDeepChainExports) {
  WriteFile(Path("chain.json"), ChainModel(100000));
  const Result result =
      Run({"--xml", Path("out.xml").string(), Path("chain.json").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(StartsWith(ReadFile(Path("out.xml")), kProlog));
}

}  // namespace
