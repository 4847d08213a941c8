// End-to-end tests of the treeout command: the built binary is run with
// posix_spawn and its exit status, standard output, standard error and
// files are compared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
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
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

// Feeds model files and options to the treeout command and holds it to a fixed contract: exit 0
// for success, 2 for a bad model or a usage error, 1 for output that cannot be written. A typical
// test edits a fresh copy of the base model, writes it into the fixture's folder and passes its
// path to Run, which spawns the command, waits for it and returns a Result. Run keeps its two
// capture files in that same folder and deletes them before returning, so a later Listing shows
// just what the test and the command left there. Tests that call Run repeatedly overwrite or
// remove earlier files, so the order of runs and checks inside a test matters.
extern char** environ;

namespace {

using treeout_test::ReadFile;
using treeout_test::StartsWith;
using treeout_test::WriteFile;

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The starting status of -1 matches no exit status the tests expect, so a failed spawn or a death
// by signal fails the status check of the test.
struct Result {
  int status = -1;  // exit status, or -1 when the command did not exit
  std::string out;
  std::string err;
};

// Marks the start of a document that carries an XML declaration. Tree XML begins with it; PMML and
// StatXML begin with a newline and their root element unless --encoding is given.
constexpr char kProlog[] = "<?xml ";

// The shared small model (see support/base_model.h).
Json BaseModel() { return Json::parse(treeout_test::kBaseModelJson); }

// Gives each test the folder dir_ from TempFolderTest, and Run and Listing to work on it. Both are
// const: what changes between runs is the folder's contents, not the fixture.
class TreeoutCommandTest : public treeout_test::TempFolderTest {
 protected:
  TreeoutCommandTest() : TempFolderTest("treeout_cmd") {}

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs the command with `args` and standard input from `input`. With
  // `writableStdout` false, standard output is open for reading only, so
  // every write to it fails. `locale`, when not empty, is set as LANG and
  // LC_ALL of the command.
  Result Run(const std::vector<std::string>& args,
             const std::string& input = "/dev/null", bool writableStdout = true,
             const std::string& locale = std::string()) const {
    // Output goes to files rather than pipes, so the command cannot block on a full pipe while Run
    // waits for it to exit.
    const std::string outPath = Path(".stdout").string();
    const std::string errPath = Path(".stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(),
                                     O_RDONLY, 0);
    // O_CREAT stays in the read-only case so that the open itself succeeds and the command starts.
    // Its writes then fail with EBADF, which is the "Bad file descriptor" text the write-failure
    // test expects.
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, outPath.c_str(),
        writableStdout ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY | O_CREAT,
        0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The first argument is the program's own path, as argv[0] is by convention; the options of
    // the test start at index 1.
    std::vector<std::string> argvStrings{TREEOUT_CMD_PATH};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // The pointers refer into argvStrings, so that vector must be complete before this point and
    // must outlive the spawn. Growing it later could move the strings and leave the pointers
    // dangling. The null pointer at the end is how the command finds the end of its arguments.
    std::vector<char*> argv;
    for (std::string& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    // Copies the test's own environment. When a locale is asked for, inherited LANG and LC_
    // entries are left out, so the two added below are the only such settings and an inherited
    // LC_NUMERIC, for example, does not reach the command.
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
    // The same rule as for argv: envStrings is finished before pointers into it are taken, and the
    // list ends with a null pointer.
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Result result;
    // posix_spawn returns an error number instead of setting errno, so zero means success. The
    // path is used as given, without a search of PATH.
    const int spawned = posix_spawn(&pid, TREEOUT_CMD_PATH, &actions, nullptr,
                                    argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    // Without a child there is nothing to wait for; the Result goes back with status -1 and empty
    // texts.
    if (spawned != 0) return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit. A command killed by a signal keeps the
    // -1, so a crash cannot pass for an exit status.
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    // Removed before returning because Listing reads the same folder; tests compare its names
    // exactly and do not expect the capture files.
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
  }

  // The names in the test directory.
  std::vector<std::string> Listing() const {
    // Tests compare this with exact lists in alphabetical order, so a leftover temporary file
    // fails them just as an unwanted output file does.
    return treeout_test::FileNames(dir_);
  }
};

// ---------------------------------------------------------------------------
// Bad model files: each gives exit 2, a message naming the file and the
// place, and no output file.

struct BadPatch {
  const char* label;
  const char* patch;  // a JSON patch applied to BaseModel()
  const char* place;  // expected after "bad.json: "
};

// A few rows end to end; every message of the loader is tested over
// LoadModel in tests/loader/model_loader_errors_test.cpp.
const BadPatch kBadPatches[] = {
    {"unknown key",
     R"([{"op": "add", "path": "/tree/root/children/1/colour", "value": 1}])",
     "tree.root.children[1].colour: unknown key"},
    {"split predictor",
     R"([{"op": "replace", "path": "/tree/root/splits/0/predictor", "value": 2}])",
     "tree.root.splits[0].predictor: 2 is not a predictor index (the model "
     "has 2 predictors)"},
    {"node id twice",
     R"([{"op": "replace", "path": "/tree/root/children/1/id", "value": 2}])",
     "tree.root.children[1].id: node id 2 is used twice"},
};

struct BadText {
  const char* label;
  std::string text;
  const char* message;  // expected after "bad.json: "
};

const BadText kBadTexts[] = {
    {"syntax", "{\n  \"treeoutModel\": 1,\n  x\n}",
     "parse error at line 3, column 3"},
    {"NUL byte", std::string("{}\0", 3),
     "parse error at line 1, column 3: a NUL byte"},
    {"not an object", "[]", "(top level): expected an object, found an array"},
};

// Uses EXPECT checks, which do not end the test, so one run reports every failing row of a table;
// the label tells the rows apart. Standard output must be empty because the message belongs on
// standard error.
void ExpectRejected(const Result& result, const std::string& expected,
                    const std::string& label) {
  EXPECT_EQ(result.status, 2) << label << "\n" << result.err;
  EXPECT_NE(result.err.find("bad.json: " + expected), std::string::npos)
      << label << ": stderr is\n"
      << result.err;
  EXPECT_EQ(result.out, "") << label;
}

// The first loop puts --xml before the model and the second puts it after, so both argument orders
// are covered along the way.
TEST_F(TreeoutCommandTest, BadModelsExitTwoNameThePlaceAndWriteNothing) {
  for (const BadPatch& bad : kBadPatches) {
    // patch returns a changed copy, and BaseModel parses anew on each call, so no row sees the
    // edit of another. A patch that does not fit the model throws and fails the test.
    const Json model = BaseModel().patch(Json::parse(bad.patch));
    WriteFile(Path("bad.json"), model.dump(2));
    const Result result =
        Run({"--xml", Path("out.xml").string(), Path("bad.json").string()});
    ExpectRejected(result, bad.place, bad.label);
    // The file named by --xml must be absent: a rejected model leaves neither a partial document
    // nor a temporary file.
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

// The control for the table of patches: the unpatched base model loads, so each rejection there
// comes from its patch and not from a fault already in the base.
TEST_F(TreeoutCommandTest, BaseModelOfTheBadTableLoads) {
  WriteFile(Path("good.json"), BaseModel().dump());
  const Result result = Run({"--check", Path("good.json").string()});
  EXPECT_EQ(result.status, 0) << result.err;
}

// Names an output file that already exists. The model has its version key and nothing else, so
// loading fails, and the old contents must survive: the file may not be truncated before the model
// is accepted.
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
  // 0640 differs from the 0644 that a newly created file gets under a common umask, so a
  // replacement made without copying the mode would show. chmod is not subject to the umask, so
  // the starting mode is exact.
  ASSERT_EQ(::chmod(Path("out.xml").c_str(), 0640), 0);
  const Result result =
      Run({Path("good.json").string(), "--xml=" + Path("out.xml").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(StartsWith(ReadFile(Path("out.xml")), kProlog));
  struct stat info;
  ASSERT_EQ(::stat(Path("out.xml").c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and keeps the permission bits along with
  // set-user-ID, set-group-ID and sticky.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"good.json", "out.xml"}));
}

// Every shipped example writes all three documents, without a warning.
TEST_F(TreeoutCommandTest, EveryExampleExports) {
  // Counted so that an empty or wrong directory cannot make the loop, and with it the test, pass
  // without running anything.
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(TREEOUT_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ++examples;
    const std::string name = entry.path().filename().string();
    // With --strict a warning becomes exit 2, so status 0 here also shows that the example loads
    // without warnings.
    const Result result = Run({"--xml", Path("out.xml").string(), "--pmml",
                               Path("out.pmml").string(), "--statxml",
                               Path("out.statxml").string(), "--param", "k=v",
                               "--strict", entry.path().string()});
    EXPECT_EQ(result.status, 0) << name << "\n" << result.err;
    EXPECT_EQ(result.err, "") << name;
    EXPECT_TRUE(StartsWith(ReadFile(Path("out.xml")), kProlog)) << name;
    EXPECT_TRUE(StartsWith(ReadFile(Path("out.pmml")), "\n<PMML version="))
        << name;
    const std::string statXML = ReadFile(Path("out.statxml"));
    EXPECT_TRUE(StartsWith(statXML, "\n<StatXML ")) << name;
    EXPECT_NE(statXML.find("<Parameter name=\"k\" value=\"v\"/>"),
              std::string::npos)
        << name;
    // Deleted after each example, so a document the next run fails to write cannot be mistaken for
    // one left by this run.
    for (const char* file : {"out.xml", "out.pmml", "out.statxml"}) {
      fs::remove(Path(file));
    }
  }
  EXPECT_GE(examples, 3);
}

TEST_F(TreeoutCommandTest, PMMLGoesToStandardOutputByDefault) {
  // Joined by literal concatenation, so TREEOUT_EXAMPLES_DIR has to be defined as a string
  // literal.
  const std::string model = TREEOUT_EXAMPLES_DIR "/chaid_credit.json";
  const Result byDefault = Run({model});
  EXPECT_EQ(byDefault.status, 0) << byDefault.err;
  const Result named = Run({"--pmml", "-", model});
  EXPECT_TRUE(StartsWith(byDefault.out, "\n<PMML version=\"4.3\""));
  EXPECT_EQ(byDefault.out, named.out);
  // Several documents to standard output: Tree XML, PMML, StatXML.
  const Result all =
      Run({"--statxml", "-", "--pmml", "-", "--xml", "-", model});
  EXPECT_EQ(all.status, 0) << all.err;
  const std::size_t pmml = all.out.find("\n<PMML ");
  const std::size_t statXML = all.out.find("\n<StatXML ");
  EXPECT_TRUE(StartsWith(all.out, kProlog));
  EXPECT_NE(pmml, std::string::npos);
  EXPECT_LT(pmml, statXML);
  // The text from the PMML root up to the StatXML root must equal the PMML written alone, byte for
  // byte: sharing the stream adds no separator and changes nothing.
  EXPECT_EQ(all.out.substr(pmml, statXML - pmml), byDefault.out);
}

// Mixes the "--name value" and "--name=value" forms. --param=a=1 is split at the first equals sign
// after the option name and then again inside the value, giving key a and value 1.
TEST_F(TreeoutCommandTest, SettingsReachThePMMLAndStatXMLDocuments) {
  const std::string model = TREEOUT_EXAMPLES_DIR "/chaid_credit.json";
  const Result result = Run(
      {"--pmml", Path("out.pmml").string(), "--statxml=-", "--application-name",
       "host", "--application-version", "2.1", "--copyright", "",
       "--algorithm-name", "CHAID", "--random-number", "-4294967297", "--param",
       "b=2", "--param=a=1", "--param", "a=3", model});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string pmml = ReadFile(Path("out.pmml"));
  EXPECT_NE(pmml.find("<Header copyright=\"\">\n<Application name=\"host\" "
                      "version=\"2.1\"/>"),
            std::string::npos);
  EXPECT_NE(pmml.find("<TreeModel algorithmName=\"CHAID\" "
                      "functionName=\"classification\">\n<Extension "
                      "extender=\"treeout.org\" name=\"modelID\" "
                      "value=\"-1\"/>"),
            std::string::npos);
  // The last value of a key wins; keys come in order.
  EXPECT_NE(result.out.find("<BuildSettings count=\"2\">\n<Parameter "
                            "name=\"a\" value=\"3\"/>\n<Parameter name=\"b\" "
                            "value=\"2\"/>"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("modelID=\"-1\""), std::string::npos);
  EXPECT_NE(result.out.find("algorithmName=\"CHAID\""), std::string::npos);
  // The PMML document of the run counts four predictors.
  EXPECT_NE(result.out.find("name=\"predictors\" value=\"4\""),
            std::string::npos);
  // StatXML alone: the PMML document is made and discarded.
  const Result alone = Run({"--statxml", "-", model});
  EXPECT_NE(alone.out.find("name=\"predictors\" value=\"4\""),
            std::string::npos);
}

// Each Header text and the algorithm name comes from its option, else from
// the model file's "pmml" object, else from the command's default.
TEST_F(TreeoutCommandTest, HeaderFromOptionsThenTheModelFileThenDefaults) {
  struct Case {
    int algorithm;
    const char* pmml;  // the model's "pmml" object, or null for none
    std::vector<std::string> options;
    // Null skips the header check, for rows that are about the algorithm name alone.
    const char* header;         // the Header and its Application
    const char* algorithmName;  // as the TreeModel and StatXML write it
  };
  // The names are expected as they stand in the XML, so escaped: algorithm 0 gives C&RT, written
  // as C&amp;RT, and the option x<y becomes x&lt;y. Code 7 shows that a number without a name of
  // its own gives "Unknown" and not an error.
  const Case kCases[] = {
      {3,
       nullptr,
       {},
       "<Header copyright=\"\">\n<Application name=\"treeout\" "
       "version=\"0.9.0\"/>",
       "CHAID"},
      {0, nullptr, {}, nullptr, "C&amp;RT"},
      {4, nullptr, {}, nullptr, "QUEST"},
      {7, nullptr, {}, nullptr, "Unknown"},
      {3,
       R"({"applicationName": "rpart", "applicationVersion": "4.1.19",
           "copyright": "(c) me", "algorithmName": "CART"})",
       {},
       "<Header copyright=\"(c) me\">\n<Application name=\"rpart\" "
       "version=\"4.1.19\"/>",
       "CART"},
      // Options win, an empty one too; keys the file leaves out default.
      {3,
       R"({"applicationName": "rpart", "algorithmName": "CART"})",
       {"--application-name", "", "--copyright", "mine"},
       "<Header copyright=\"mine\">\n<Application name=\"\" "
       "version=\"0.9.0\"/>",
       "CART"},
      {3,
       R"({"algorithmName": "CART"})",
       {"--algorithm-name=x<y"},
       nullptr,
       "x&lt;y"},
  };
  for (const Case& c : kCases) {
    Json model = BaseModel();
    model["tree"]["settings"]["algorithm"] = c.algorithm;
    // A null entry leaves the "pmml" key out altogether, which is the case where the command's
    // defaults apply.
    if (c.pmml != nullptr) model["pmml"] = Json::parse(c.pmml);
    WriteFile(Path("m.json"), model.dump());
    std::vector<std::string> args = {"--pmml", Path("out.pmml").string(),
                                     "--statxml", "-"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(Path("m.json").string());
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string pmml = ReadFile(Path("out.pmml"));
    if (c.header != nullptr) {
      EXPECT_NE(pmml.find(c.header), std::string::npos) << pmml;
    }
    // The closing quote is part of the search text, so a longer name that merely starts with the
    // expected one does not match.
    const std::string name =
        std::string("algorithmName=\"") + c.algorithmName + "\"";
    // Searching for the element name and the attribute together also requires algorithmName to be
    // the first attribute of TreeModel.
    EXPECT_NE(pmml.find("<TreeModel " + name), std::string::npos) << pmml;
    EXPECT_NE(result.out.find(name), std::string::npos) << result.out;
  }
}

TEST_F(TreeoutCommandTest, StrictMakesAWarningAModelError) {
  // The base model's nominal split on "b" meets a scale choice.
  Json model = BaseModel();
  // One entry per predictor, in predictor order; 2 stands for scale, as the warning text tested
  // further down says.
  model["tree"]["settings"]["choices"] = {2, 2};
  WriteFile(Path("warned.json"), model.dump());
  WriteFile(Path("out.pmml"), "old contents");
  const Result result =
      Run({"--strict", "--xml", Path("out.xml").string(), "--pmml",
           Path("out.pmml").string(), Path("warned.json").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find(": tree.root.splits[0]: warning: "),
            std::string::npos);
  EXPECT_NE(result.err.find(": --strict: the model has warnings, so nothing "
                            "is written\n"),
            std::string::npos)
      << result.err;
  // Two outputs were asked for: the existing one keeps its contents and the new one is not
  // created, so the warnings are judged before either file is touched.
  EXPECT_EQ(ReadFile(Path("out.pmml")), "old contents");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"out.pmml", "warned.json"}));
}

// The document of another character set declares it, and a parser reads it
// back to the same names; what the set cannot hold is a reference.
TEST_F(TreeoutCommandTest, EncodingWritesADeclaredDocumentInTheCharacterSet) {
  Json model = BaseModel();
  model["tree"]["settings"]["choices"] = {2, 0};
  // The literal is broken before the e because a hex escape takes every hex digit that follows:
  // \x9Fe would be read as one number that is too large for a char.
  model["metadata"]["predictors"][0]["name"] =
      "Gr\xC3\xB6\xC3\x9F"
      "e";
  // The first three bytes are U+65E5, decimal 26085, which ISO-8859-1 lacks, so it is expected as
  // &#26085;. The control character U+0001 is not allowed in XML 1.0 even as a reference, so the
  // replacement character U+FFFD, decimal 65533, takes its place.
  model["metadata"]["predictors"][1]["name"] = "\xE6\x97\xA5\x01";
  WriteFile(Path("m.json"), model.dump());
  const Result result =
      Run({"--encoding", "ISO-8859-1", "--pmml", Path("out.pmml").string(),
           Path("m.json").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string document = ReadFile(Path("out.pmml"));
  EXPECT_TRUE(StartsWith(document,
                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                         "<PMML "));
  // In ISO-8859-1 each of the two letters is one byte, F6 and DF, where UTF-8 needs two.
  EXPECT_NE(document.find("name=\"Gr\xF6\xDF"
                          "e\""),
            std::string::npos);
  EXPECT_NE(document.find("name=\"&#26085;&#65533;\""), std::string::npos);
  // The parser decodes by the declaration inside the document and hands back UTF-8, so a
  // declaration that did not match the bytes would give other names. XML_PARSE_NONET keeps it off
  // the network.
  xmlDocPtr parsed =
      xmlReadMemory(document.data(), static_cast<int>(document.size()),
                    "out.pmml", nullptr, XML_PARSE_NONET);
  // Has to be an ASSERT: the loop below dereferences the root element.
  ASSERT_NE(parsed, nullptr);
  std::vector<std::string> names;
  // The newlines between elements appear as text nodes, so both loops pass over nodes that are not
  // elements before they look at names or attributes.
  for (xmlNode* node = xmlDocGetRootElement(parsed)->children; node != nullptr;
       node = node->next) {
    if (node->type != XML_ELEMENT_NODE ||
        std::string(reinterpret_cast<const char*>(node->name)) !=
            "DataDictionary") {
      continue;
    }
    for (xmlNode* field = node->children; field != nullptr;
         field = field->next) {
      if (field->type != XML_ELEMENT_NODE) continue;
      // xmlGetProp returns a copy that the caller owns. emplace_back copies the text into a
      // std::string first, and then the copy is freed with xmlFree.
      xmlChar* name = xmlGetProp(field, BAD_CAST "name");
      names.emplace_back(reinterpret_cast<const char*>(name));
      xmlFree(name);
    }
  }
  // Freed ahead of the ASSERT below, which returns from the test when it fails. The collected
  // names are separate strings and stay valid.
  xmlFreeDoc(parsed);
  // Guards the two index accesses that follow. The upper bound is left open because the dictionary
  // may list more fields than these two predictors.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0],
            "Gr\xC3\xB6\xC3\x9F"
            "e");
  // U+FFFD comes back as EF BF BD. The control character does not survive the round trip, while
  // the character before it does.
  EXPECT_EQ(names[1], "\xE6\x97\xA5\xEF\xBF\xBD");
}

// Through the command: a set with a byte-order mark writes it once, a
// character that reads back as another becomes a reference, and a set
// with shift states is refused before anything is written.
TEST_F(TreeoutCommandTest, EncodingConvertsCharacterByCharacter) {
  Json model = BaseModel();
  // The backslash is byte 5C, and C2 A3 is the pound sign, which SHIFT_JIS holds as 81 92. The
  // name thus has one character that needs a reference there and one that converts directly.
  model["metadata"]["predictors"][0]["name"] = "back\\slash \xC2\xA3";
  WriteFile(Path("m.json"), model.dump());
  // Writes both documents in the given set but returns the PMML only. The StatXML stays on disk
  // until the next call overwrites it, so it must be read in between. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  const auto pmmlIn = [&](const std::string& charset) {
    const Result result = Run(
        {"--encoding", charset, "--pmml", Path("out.pmml").string(),
         "--statxml", Path("out.statxml").string(), Path("m.json").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    return ReadFile(Path("out.pmml"));
  };
  const std::string utf16 = pmmlIn("UTF-16");
  // FF FE is the little-endian byte-order mark, followed by '<', '?' and 'x' with a zero byte
  // each: 8 bytes in all. The length is given because the literal contains NUL bytes.
  EXPECT_TRUE(StartsWith(utf16, std::string("\xFF\xFE<\0?\0x\0", 8)));
  // The search starts behind the first mark; converting piece by piece could otherwise repeat the
  // mark with each piece.
  EXPECT_EQ(utf16.find("\xFF\xFE", 2), std::string::npos);
  // The second document of the same run needs a mark of its own, so the converter's start state
  // must not be carried over from the PMML.
  EXPECT_TRUE(
      StartsWith(ReadFile(Path("out.statxml")), std::string("\xFF\xFE<\0", 4)));
  // SHIFT_JIS reads 0x5C back as a yen sign.
  const std::string shiftJIS = pmmlIn("SHIFT_JIS");
  EXPECT_NE(shiftJIS.find("name=\"back&#92;slash \x81\x92\""),
            std::string::npos);

  // Clears what the earlier runs wrote, so that the final Listing speaks for the refused run
  // alone.
  fs::remove(Path("out.pmml"));
  fs::remove(Path("out.statxml"));
  const Result refused =
      Run({"--encoding", "ISO-2022-KR", "--pmml", Path("out.pmml").string(),
           Path("m.json").string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("the character set \"ISO-2022-KR\" cannot be "
                             "used"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Listing(), std::vector<std::string>{"m.json"});
}

TEST_F(TreeoutCommandTest, DashReadsStandardInputAndWritesStandardOutput) {
  WriteFile(Path("good.json"), BaseModel().dump());
  // The document written to a file is the reference for the piped run: the two must be equal byte
  // for byte.
  const Result viaFile =
      Run({"--xml", Path("out.xml").string(), Path("good.json").string()});
  ASSERT_EQ(viaFile.status, 0) << viaFile.err;
  // The first dash is the value of --xml and means standard output, the second is the model and
  // means standard input. Run opens the file given as its second argument as that input.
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

// --check writes one summary line and no file; the warnings go to standard
// error as ever.
TEST_F(TreeoutCommandTest, CheckLoadsAndWritesNothing) {
  const Json model = BaseModel();
  Json warned = BaseModel();
  // The nested braces build a JSON object with the key mean. A classification tree ignores reg and
  // warns about it, so this model still loads.
  warned["tree"]["root"]["reg"] = {{"mean", 1}};
  // Turns the second child into an inner node with leaves 4 and 5. Three nodes become five, two
  // leaves become three (one lost, two gained) and the depth goes from 1 to 2. The new split names
  // predictor 1 and its surrogate predictor 0, so 2 of 2 predictors count as used.
  Json deeper = BaseModel();
  deeper["metadata"]["predictors"][0]["level"] = "ordinal";
  deeper["tree"]["root"]["children"][1]["splits"] = Json::parse(
      R"([{"predictor": 1, "type": "nominal", "branches": [[0], [1]]}])");
  deeper["tree"]["root"]["children"][1]["surrogates"] = Json::parse(
      R"([{"predictor": 0, "type": "ordinal", "cuts": [{"value": 1, "branch": 0}], "topBranch": 1}])");
  deeper["tree"]["root"]["children"][1]["children"] = Json::parse(
      R"([{"id": 4, "count": 1, "cls": {"predicted": 0, "frequency": [1, 0]}},
          {"id": 5, "count": 3, "cls": {"predicted": 1, "frequency": [0, 3]}}])");
  Json empty = BaseModel();
  empty["tree"]["root"] = nullptr;
  Json leaf = BaseModel();
  // erase with a number removes the array element at that index, erase with a string removes the
  // key of that name. Both splits and children go, which leaves the root a leaf, and the single
  // predictor left brings out the singular forms in the summary.
  leaf["metadata"]["predictors"].erase(1);
  leaf["tree"]["root"].erase("splits");
  leaf["tree"]["root"].erase("children");
  struct Case {
    const char* label;
    Json model;
    const char* summary;  // after the file's name
  };
  const Case kCases[] = {
      {"the base model", model,
       ": 3 nodes, 2 leaves, depth 1, 1 of 2 predictors used, 0 warnings\n"},
      {"a warning", warned,
       ": 3 nodes, 2 leaves, depth 1, 1 of 2 predictors used, 1 warning\n"},
      {"a surrogate two levels down", deeper,
       ": 5 nodes, 3 leaves, depth 2, 2 of 2 predictors used, 0 warnings\n"},
      {"a root alone", leaf,
       ": 1 node, 1 leaf, depth 0, 0 of 1 predictor used, 0 warnings\n"},
      {"no root", empty,
       ": 0 nodes, 0 leaves, depth 0, 0 of 2 predictors used, 1 warning\n"},
  };
  for (const Case& c : kCases) {
    WriteFile(Path("m.json"), c.model.dump());
    const Result result = Run({"--check", Path("m.json").string()});
    EXPECT_EQ(result.status, 0) << c.label << "\n" << result.err;
    EXPECT_EQ(result.out, Path("m.json").string() + c.summary) << c.label;
    // Standard error must be empty exactly when the summary reports no warnings. The space before
    // the 0 keeps a count such as 10 from matching.
    EXPECT_EQ(result.err.empty(),
              std::string(c.summary).find(" 0 warnings") != std::string::npos)
        << c.label << "\n"
        << result.err;
    EXPECT_EQ(Listing(), std::vector<std::string>{"m.json"}) << c.label;
  }
  // With --strict a warning is an error: no summary.
  WriteFile(Path("m.json"), warned.dump());
  const Result strict = Run({"--check", "--strict", Path("m.json").string()});
  EXPECT_EQ(strict.status, 2);
  // The warned model exits 0 with a summary in the table above; --strict alone changes that.
  EXPECT_EQ(strict.out, "");
}

// --sample names a sample the statistics have; a negative one is a usage
// error.
TEST_F(TreeoutCommandTest, SampleWithoutStatisticsIsRefused) {
  Json model = BaseModel();
  WriteFile(Path("m.json"), model.dump());
  Json tested = BaseModel();
  // Two numbers in braces become a JSON array with one entry per sample: 10 records for sample 0
  // and 7 for sample 1. The cls array below follows the same order, so samples 0 and 1 exist and
  // sample 2 is the first one refused.
  tested["tree"]["root"]["count"] = {10, 7};
  tested["tree"]["root"]["children"][1]["cls"] = Json::parse(
      R"([{"predicted": 1, "frequency": [0, 4]}, {"predicted": 0, "frequency": [2, 1]}])");
  WriteFile(Path("tested.json"), tested.dump());
  const std::string name = Path("m.json").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole of standard error
  };
  const Case kCases[] = {
      {{"--sample", "-1", name},
       2,
       "treeout: --sample: -1 is not a data sample (samples are numbered from "
       "0); try 'treeout --help'\n"},
      {{"--sample", "1", name},
       2,
       "treeout: " + name +
           ": the model has no statistics for sample 1 (no node has cls or "
           "reg for it)\n"},
      {{"--check", "--sample=2", Path("tested.json").string()},
       2,
       "treeout: " + Path("tested.json").string() +
           ": the model has no statistics for sample 2 (no node has cls or "
           "reg for it)\n"},
      {{"--sample", "0", name}, 0, ""},
      {{"--sample", "1", Path("tested.json").string()}, 0, ""},
  };
  for (const Case& c : kCases) {
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[1];
    EXPECT_EQ(result.err, c.err) << c.args[1];
    // These runs name no output, so a successful one prints the PMML document to standard output
    // and a refused one prints nothing there.
    EXPECT_EQ(result.out.empty(), c.status != 0) << c.args[1];
  }
  // Sample 1's statistics: the root's count and the second leaf's
  // prediction.
  const Result one = Run({"--sample", "1", Path("tested.json").string()});
  EXPECT_NE(one.out.find("recordCount=\"7\" id=\"1\""), std::string::npos);
  // The score is the prediction of the second cls entry. recordCount is expected as 0 although
  // that entry's frequencies, 2 and 1, add up to 3, so the count is not derived from them.
  EXPECT_NE(one.out.find("<Node score=\"0\" recordCount=\"0\" id=\"3\""),
            std::string::npos)
      << one.out;
}

TEST_F(TreeoutCommandTest, WarningsGoToStandardErrorAndChangeNothing) {
  Json model = BaseModel();
  // The nominal split on "b" is written as an empty scale split.
  model["tree"]["settings"]["choices"] = {2, 2};
  model["tree"]["root"]["reg"] = {{"mean", 1}};
  WriteFile(Path("warned.json"), model.dump());
  const Result warned = Run({"--xml", "-", Path("warned.json").string()});
  EXPECT_EQ(warned.status, 0);
  const std::string name = Path("warned.json").string();
  // Compared as a whole, which fixes the order of the warnings, split before reg, and rules out
  // any further line.
  EXPECT_EQ(warned.err,
            "treeout: " + name +
                ": tree.root.splits[0]: warning: a nominal split on predictor "
                "\"b\", whose choice in settings.choices is 2 (scale), so "
                "the documents show an empty split; the PMML document will "
                "not be valid: its branch conditions have no booleanOperator\n"
                "treeout: " +
                name +
                ": tree.root.reg: warning: a classification tree has no reg; "
                "it is ignored\n");
  // Only reg is taken away; the scale choice and its warning remain. Equal output shows that an
  // ignored reg leaves no trace in the document.
  model["tree"]["root"].erase("reg");
  WriteFile(Path("warned.json"), model.dump());
  EXPECT_EQ(Run({"--xml", "-", Path("warned.json").string()}).out, warned.out);
}

// A null root is valid to load, so --check succeeds; the failure comes only when Tree XML is asked
// for, and it must come before out.xml is created.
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
  // A number with a fraction: formatted under a German locale it could come out as 10,25.
  model["tree"]["root"]["count"] = 10.25;
  WriteFile(Path("good.json"), model.dump());
  const Result plain = Run({"--xml", "-", Path("good.json").string()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("Gr\xC3\xB6\xC3\x9F"), std::string::npos);
  EXPECT_NE(plain.out.find("10.25"), std::string::npos);
  for (const char* locale :
       {"de_DE.ISO-8859-1", "de_DE.UTF-8", "ja_JP.EUC-JP"}) {
    // The locale is the last parameter of Run, so the defaults before it have to be spelled out.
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
  // The whole line is compared, so a change of version or build number has to be made here too;
  // the version also appears in the expected headers of the header test.
  EXPECT_EQ(version.out, "treeout 0.9.0 (build 39)\n");
}

// A line that cannot be written is a failure, as a document is.
TEST_F(TreeoutCommandTest, LinesThatCannotBeWrittenExitOne) {
  WriteFile(Path("good.json"), BaseModel().dump());
  const std::vector<std::string> kCases[] = {
      {"--check", Path("good.json").string()}, {"--version"}, {"--help"}};
  for (const std::vector<std::string>& args : kCases) {
    // Standard output is open but read-only, so the command starts normally and fails when it
    // writes its line.
    const Result result = Run(args, "/dev/null", false);
    EXPECT_EQ(result.status, 1) << args[0] << ": " << result.err;
    EXPECT_EQ(result.err,
              "treeout: standard output: cannot write: Bad file descriptor\n")
        << args[0];
  }
}

TEST_F(TreeoutCommandTest, UsageErrorsExitTwoWithOneLine) {
  WriteFile(Path("good.json"), BaseModel().dump());
  const std::string model = Path("good.json").string();
  const std::string out = Path("out.xml").string();
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The value 9223372036854775808 is 2^63, one more than the largest signed 64-bit integer, and
  // gets a message of its own, apart from text that is no integer at all. An empty value, as in
  // --xml=, counts as a missing one.
  const Case kCases[] = {
      {{}, "no MODEL given"},
      {{"--xml", out}, "no MODEL given"},
      {{"--param", "k", model}, "--param needs KEY=VALUE, not \"k\""},
      {{"--encoding", "NO-SUCH-SET", model},
       "--encoding: unknown character set \"NO-SUCH-SET\""},
      // Names iconv knows that an XML declaration cannot hold.
      {{"--encoding", "ISO-8859-1//TRANSLIT", model},
       "--encoding: the character set \"ISO-8859-1//TRANSLIT\" cannot be "
       "used: an XML declaration cannot name it"},
      {{"--encoding", "437", model},
       "--encoding: the character set \"437\" cannot be used: an XML "
       "declaration cannot name it"},
      {{"--encoding", "EBCDIC-CP-ROECE", model},
       "--encoding: the character set \"EBCDIC-CP-ROECE\" cannot be used: "
       "libxml2 cannot read it"},
      {{"--random-number", "1.5", model},
       "--random-number: \"1.5\" is not an integer"},
      {{"--random-number", "+-3", model},
       "--random-number: \"+-3\" is not an integer"},
      {{"--random-number", "9223372036854775808", model},
       "--random-number: \"9223372036854775808\" is not an integer in "
       "range"},
      {{"--sample", "first", model}, "--sample: \"first\" is not an integer"},
      {{"--pmml", out, "--check", model}, "--check writes nothing"},
      {{"--xml"}, "--xml needs a FILE"},
      {{model, "--xml="}, "--xml needs a FILE"},
      {{"--xml", out, "--xml", out, model}, "--xml given twice"},
      {{"--check=yes", model}, "--check takes no value"},
      {{"--check", "--xml", out, model}, "--check writes nothing"},
      {{"--check", "--html", out, model}, "--check writes nothing"},
      {{"--dot-stats", "id", "--html", out, model},
       "--dot-stats shapes the graph of --dot, which is not asked for"},
      {{"-x", model}, "unknown option -x"},
      {{model, model, "--check"}, "more than one MODEL given"},
  };
  for (const Case& c : kCases) {
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(std::string("treeout: ") + c.message),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("; try 'treeout --help'\n"), std::string::npos)
        << result.err;
    // A usage error gives its message and a pointer to --help, not the full usage text.
    EXPECT_EQ(result.err.find("usage: treeout"), std::string::npos);
    // Several rows name an output file, so this also shows that the command line is checked in
    // full before any file is created.
    EXPECT_EQ(Listing(), std::vector<std::string>{"good.json"}) << c.message;
  }
}

TEST_F(TreeoutCommandTest, UnreadableModelExitsTwo) {
  // A model that cannot be opened counts as a bad model, with exit 2; exit 1 is kept for failures
  // on the output side.
  const Result result = Run({"--check", Path("absent.json").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("absent.json: cannot open"), std::string::npos)
      << result.err;
}

TEST_F(TreeoutCommandTest, WriteFailuresExitOne) {
  WriteFile(Path("good.json"), BaseModel().dump());
  // The model is good and the parent directories of the output do not exist: the command reports
  // this and does not create them.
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
  // The members all nodes share, without the opening brace: the id goes in front, and the splits
  // and children of an inner node go behind.
  const std::string node =
      R"("count": 1, "cls": {"predicted": 0, "frequency": [1]})";
  // Ends right after "root": with two objects still open, the tree and the whole model; the
  // closing braces at the end of the function match them.
  std::string text =
      R"({"treeoutModel": 1, "metadata": {"predictors": [{"name": "a", "level": "nominal"}], "target": {"name": "t", "level": "nominal"}}, "tree": {"classification": true, "settings": {"algorithm": 3, "choices": [0]}, "root": )";
  // Room for 160 characters per node, about 16 MB at 100,000 nodes, spares repeated copying as the
  // text grows. The cast comes before the multiplication so that the product is computed as size_t
  // and not as int.
  text.reserve(text.size() + static_cast<std::size_t>(depth) * 160);
  // Each pass opens one node and its children array and leaves both open; the last node is written
  // separately as a leaf. With depth 3, nodes 0 and 1 are opened here, node 2 is the leaf, and
  // "]}" follows twice. Text is joined in loops, so the nesting costs the test no recursion.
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

// A loader or writer that recursed once per level would risk exhausting the stack on this chain.
// That would end the command by a signal, and Run would report status -1.
TEST_F(TreeoutCommandTest, HundredThousandDeepChainExports) {
  WriteFile(Path("chain.json"), ChainModel(100000));
  const Result result =
      Run({"--xml", Path("out.xml").string(), Path("chain.json").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(StartsWith(ReadFile(Path("out.xml")), kProlog));
}

}  // namespace
