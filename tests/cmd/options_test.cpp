// The command line parser and the help text made from the option table.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/command_options.h"
#include "tests/support/file_text.h"

namespace {

using cmd::CommandOptions;

// Runs the parser on arguments as main would receive them. The program name goes first because the
// parser is handed a whole argv, whose first entry is not an argument: {"--check", "m"} becomes an
// argv of three. No closing null pointer is added, so the count passed along is what bounds the
// array.
bool Parse(std::vector<std::string> args, CommandOptions* options,
           std::string* error) {
  std::vector<const char*> argv{"treeout"};
  // The pointers borrow the strings of args, the function's own copy, which is not changed after
  // this and lives until the parser returns. The loop variable has to be a reference: a copy would
  // be destroyed each time round and leave its pointer dangling.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return cmd::ParseCommandLine(static_cast<int>(argv.size()), argv.data(),
                               options, error);
}

TEST(CommandOptionsTest, ValuesInEitherFormAndPlace) {
  struct Case {
    std::vector<std::string> args;
    std::string model;
    std::string xml;
  };
  // Both ways of giving a value, before and after the MODEL, must fill the same two fields. In the
  // last case "--" ends the options, so "--xml" becomes the MODEL and the XML file stays empty.
  const Case kCases[] = {
      {{"--xml", "a.xml", "m.json"}, "m.json", "a.xml"},
      {{"m.json", "--xml=a.xml"}, "m.json", "a.xml"},
      {{"--xml", "-", "-"}, "-", "-"},
      // A value may look like an option; "--" makes a MODEL of "-x".
      {{"--xml", "--check", "m.json"}, "m.json", "--check"},
      {{"--xml", "a.xml", "--", "-x"}, "-x", "a.xml"},
      {{"--", "--xml"}, "--xml", ""},
  };
  for (const Case& c : kCases) {
    CommandOptions options;
    std::string error;
    EXPECT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.model, c.model) << c.args[0];
    EXPECT_EQ(options.xmlFile, c.xml) << c.args[0];
    // This matters for the case where "--check" is the value of --xml: the word is used up as a
    // file name and must not set the flag as well.
    EXPECT_FALSE(options.check);
  }
}

TEST(CommandOptionsTest, FlagsAndAliases) {
  CommandOptions options;
  std::string error;
  // The parser accepts flags together that no single run would need; which combinations can run is
  // judged separately by ValidateCommandOptions.
  ASSERT_TRUE(Parse({"-h", "--check", "--version", "m"}, &options, &error));
  EXPECT_TRUE(options.help);
  EXPECT_TRUE(options.check);
  EXPECT_TRUE(options.version);
  EXPECT_FALSE(options.scoring.exactSplitValues);
}

// Driven by host::kScoringOptions itself, so a row added there is tested without a change here.
// Each row gives the flag's spelling and a pointer to the member it sets; the test ties both to
// the parser and to the help text.
TEST(CommandOptionsTest, EachDocumentOptionOfTheTableSetsItsFieldAlone) {
  const std::string help = cmd::HelpText();
  for (const host::ScoringOption& row : host::kScoringOptions) {
    CommandOptions options;
    std::string error;
    ASSERT_TRUE(Parse({row.flag, "m"}, &options, &error)) << error;
    for (const host::ScoringOption& other : host::kScoringOptions) {
      // Comparing addresses tells whether both loops stand on the same row, so the expected value
      // is true for the flag just parsed and false for the others. Both loops must iterate by
      // reference, or the addresses would be those of copies and never match.
      EXPECT_EQ(options.scoring.*other.field, &other == &row)
          << row.flag << ": " << other.flag;
    }
    EXPECT_FALSE(
        Parse({std::string(row.flag) + "=yes", "m"}, &options, &error));
    EXPECT_EQ(error, std::string(row.flag) + " takes no value");
    // The line break and indent before the flag and the space after it match an entry of its own,
    // not a mention inside another description or the beginning of a longer flag.
    EXPECT_NE(help.find("\n  " + std::string(row.flag) + " "),
              std::string::npos)
        << row.flag;
  }
}

// The list's order and repeats do not matter: "percent,prediction,percent" shows just those two
// lines. "none" still gives a value, with every line off, which stays distinct from the option not
// being given.
TEST(CommandOptionsTest, GraphStatisticsAreAListOfLines) {
  struct Case {
    const char* list;
    cmd::GraphStatistics shown;
  };
  const Case kCases[] = {
      {"id", {true, false, false, false, false}},
      {"percent,prediction,percent", {false, true, false, false, true}},
      {"id,prediction,distribution,count,percent",
       {true, true, true, true, true}},
      {"none", {false, false, false, false, false}},
  };
  for (const Case& c : kCases) {
    CommandOptions options;
    std::string error;
    // The depth rides along in each case to show that an explicit plus sign is accepted: "+2" is
    // read as 2.
    ASSERT_TRUE(
        Parse({"--dot-stats", c.list, "--dot-depth=+2", "m"}, &options, &error))
        << error;
    // An assertion that stops the test, since the next line dereferences the optional.
    ASSERT_TRUE(options.dotStatistics.has_value());
    const cmd::GraphStatistics& shown = *options.dotStatistics;
    EXPECT_EQ(shown.id, c.shown.id) << c.list;
    EXPECT_EQ(shown.prediction, c.shown.prediction) << c.list;
    EXPECT_EQ(shown.distribution, c.shown.distribution) << c.list;
    EXPECT_EQ(shown.count, c.shown.count) << c.list;
    EXPECT_EQ(shown.percent, c.shown.percent) << c.list;
    EXPECT_EQ(options.dotDepth, 2);
  }
}

// Each message must match in full and starts with the option at fault where there is one. An empty
// expected message marks a case that must parse.
TEST(CommandOptionsTest, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Edges worth noting: "--xml=" counts as a missing value, not as an empty file name; an unknown
  // option is named without its "=1"; and the comma ending "id," leaves an empty last item, which
  // is refused like any other unknown word.
  const Case kCases[] = {
      {{"--xml"}, "--xml needs a FILE"},
      {{"--xml="}, "--xml needs a FILE"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--xml=a", "--xml", "b"}, "--xml given twice"},
      {{"--nope=1"}, "unknown option --nope"},
      {{"-"}, ""},  // "-" alone is a MODEL, not an option
      {{"--", "a", "b"}, "more than one MODEL given: \"a\" and \"b\""},
      {{"--html=a", "--html", "b"}, "--html given twice"},
      {{"--dot-depth", "-1"},
       "--dot-depth: -1 is not a depth (the root's is 0)"},
      {{"--dot-depth", "x"}, "--dot-depth: \"x\" is not an integer"},
      {{"--dot-stats", "id,counts"},
       "--dot-stats: \"counts\" is not one of id, prediction, distribution, "
       "count, percent (or none)"},
      {{"--dot-stats", "id,"},
       "--dot-stats: \"\" is not one of id, prediction, distribution, "
       "count, percent (or none)"},
  };
  for (const Case& c : kCases) {
    CommandOptions options;
    std::string error;
    // The expected result is derived from the message: parsing succeeds exactly when no error text
    // is expected, and the next line then checks that none was written.
    EXPECT_EQ(Parse(c.args, &options, &error), *c.error == '\0') << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// Input quoted in a usage error is cut to 80 characters and has its control
// characters and stray bytes escaped, as in the model file's messages, so
// the message stays one readable line.
TEST(CommandOptionsTest, QuotedInputIsBoundedAndEscaped) {
  const std::string longKey(100000, 'k');
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case kCases[] = {
      {{"--param", longKey},
       "--param needs KEY=VALUE, not \"" + std::string(80, 'k') + "\"..."},
      {{"--random-number", "1\n\x1B[31m"},
       "--random-number: \"1\\n\\u001b[31m\" is not an integer"},
      {{"--sample", "\xFF\xC3"}, "--sample: \"\\xFF\\xC3\" is not an integer"},
      {{"--x\ry"}, "unknown option --x\\ry"},
      {{"--" + longKey + "=1"},
       "unknown option --" + std::string(75, 'k') + "..."},
      {{"--", "a\x07", "b"},
       "more than one MODEL given: \"a\\u0007\" and \"b\""},
      {{"--encoding", "NO\tSET"},
       "--encoding: unknown character set \"NO\\tSET\""},
  };
  for (const Case& c : kCases) {
    CommandOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, &options, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_LE(error.size(), 200u);
  }
}

// A character set is tried out while the command line is read, so an unsuitable one is refused
// before any model is loaded. The sets named here must be known to the platform's iconv; an
// unknown one would give a different message.
TEST(CommandOptionsTest, CharacterSetsWithStateAreRefusedByName) {
  struct Case {
    const char* charset;
    const char* reason;  // after "cannot be used: "
  };
  const Case kCases[] = {
      {"ISO-2022-KR", "it writes a signature that is not a byte-order mark"},
      {"UTF-7", "it writes the markup character '<' with a shift state"},
      {"KOI-7", "it cannot hold the markup character 'a'"},
      {"ISO646-DE", "it cannot hold the markup character '['"},
      {"ISO-2022-JP", "it writes the markup differently after a text"},
      {"IBM930", "it writes the markup differently after a text"},
  };
  for (const Case& c : kCases) {
    CommandOptions options;
    std::string error;
    EXPECT_FALSE(Parse({"--encoding", c.charset}, &options, &error));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text. Whatever follows the reason is left open.
    EXPECT_EQ(error.rfind(std::string("--encoding: the character set \"") +
                              c.charset + "\" cannot be used: " + c.reason,
                          0),
              0u)
        << error;
  }
  CommandOptions options;
  std::string error;
  // Usable does not mean ASCII-compatible: IBM037 is an EBCDIC set and UTF-16 uses two bytes or
  // more per character. SHIFT_JIS has characters of several bytes but no shift state.
  for (const char* usable : {"UTF-16", "ISO-8859-1", "IBM037", "SHIFT_JIS"}) {
    EXPECT_TRUE(Parse({"--encoding", usable}, &options, &error)) << error;
    // Opened once, while the command line is read, for the run to use.
    EXPECT_NE(options.transcoder, nullptr) << usable;
  }
}

TEST(CommandOptionsTest, HelpListsEveryOptionAndTheEndOfOptions) {
  const std::string help = cmd::HelpText();
  EXPECT_EQ(help.rfind("usage: treeout [OPTIONS] MODEL\n", 0), 0u);
  // Each pattern is anchored by the line break and indent and closed by a space, so "--dot FILE"
  // cannot be satisfied by the entry of --dot-depth.
  for (const char* line : {"\n  --xml FILE ",
                           "\n  --pmml FILE ",
                           "\n  --statxml FILE ",
                           "\n  --dot FILE ",
                           "\n  --dot-depth N ",
                           "\n  --dot-stats LIST ",
                           "\n  --html FILE ",
                           "\n  --sample N ",
                           "\n  --application-name S ",
                           "\n  --application-version S ",
                           "\n  --copyright S ",
                           "\n  --algorithm-name S ",
                           "\n  --random-number N ",
                           "\n  --param KEY=VALUE ",
                           "\n  --encoding CHARSET ",
                           "\n  --check ",
                           "\n  --strict ",
                           "\n  -h, --help ",
                           "\n  --version ",
                           "\n  -- ",
                           "\n  --exact-split-values ",
                           "\n  --declared-categories ",
                           "\n  --unnamed-category-as-missing ",
                           "\n  --last-prediction ",
                           "\n  --omit-unknown-statistics ",
                           "\n  --exact-numbers ",
                           "\n  --definite-missing "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  // Each line fits a terminal.
  std::size_t start = 0;
  // The condition itself moves end to the next line break, and start then steps past it. The
  // difference is therefore the line's length without its break, at most 79.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

// The manual page (man/treeout.1) has an entry for every option of the
// help: a bold macro line (.B, .BI, .BR) naming it as troff writes a minus
// sign ("\\-\\-xml").
TEST(CommandOptionsTest, ManualPageListsEveryOption) {
  std::set<std::string> entries;
  std::istringstream page(treeout_test::ReadFile(TREEOUT_MAN_PAGE));
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".B", 0) != 0) continue;
    // Quotes become spaces so that a quoted macro argument splits into plain words and an option
    // inside it is stored without the quote. The macro names land in the set too, which is
    // harmless as no option is spelled like them.
    for (char& c : line) c = c == '"' ? ' ' : c;
    std::istringstream words(line);
    for (std::string word; words >> word;) entries.insert(word);
  }
  const std::string help = cmd::HelpText();
  int options = 0;
  // Finds the help lines that begin with an option after a two-space indent; continuation lines
  // indented further do not match. Moving on by one character is enough to avoid finding the same
  // line again.
  for (std::size_t at = 0; (at = help.find("\n  -", at)) != std::string::npos;
       ++at) {
    std::istringstream line(help.substr(at + 3, help.find('\n', at + 1) - at));
    // Reads the names at the head of the entry and stops at the first word without a dash. From
    // "-h, --help" it takes both names, from "--xml FILE" just the first word, and options
    // mentioned later in the description are not reached.
    for (std::string word; line >> word && word[0] == '-';) {
      if (word.back() == ',') word.pop_back();
      if (word == "--") continue;  // the end of the options, not an option
      std::string troff;
      // Every dash is escaped, inner ones included: "--dot-depth" is looked up as
      // "\-\-dot\-depth".
      for (const char c : word) troff += c == '-' ? "\\-" : std::string(1, c);
      EXPECT_EQ(entries.count(troff), 1u)
          << word << " has no entry in " << TREEOUT_MAN_PAGE;
      ++options;
    }
  }
  // Without this the test would pass if the search pattern no longer matched the help's layout and
  // the loop checked nothing.
  EXPECT_GT(options, 20);
}

// One options object is built up step by step, so each check depends on the fields set before it:
// first no MODEL, then a MODEL alone, then --check added.
TEST(CommandOptionsTest, CombinationsThatCannotRun) {
  CommandOptions options;
  std::string error;
  EXPECT_FALSE(cmd::ValidateCommandOptions(options, &error));
  EXPECT_EQ(error, "no MODEL given");
  options.model = "m.json";
  // No document option: the PMML document goes to standard output.
  EXPECT_TRUE(cmd::ValidateCommandOptions(options, &error));
  options.check = true;
  EXPECT_TRUE(cmd::ValidateCommandOptions(options, &error));
  // Each output file is set on a fresh copy, so every one of the five must be refused on its own
  // together with --check. A new output option needs its member added to this list.
  for (std::string CommandOptions::*file :
       {&CommandOptions::xmlFile, &CommandOptions::pmmlFile,
        &CommandOptions::statXMLFile, &CommandOptions::dotFile,
        &CommandOptions::htmlFile}) {
    CommandOptions withFile = options;
    withFile.*file = "a.xml";
    EXPECT_FALSE(cmd::ValidateCommandOptions(withFile, &error));
    EXPECT_EQ(error.rfind("--check writes nothing", 0), 0u);
  }
  // The graph's own options need the graph.
  CommandOptions graph;
  graph.model = "m.json";
  graph.dotDepth = 1;
  EXPECT_FALSE(cmd::ValidateCommandOptions(graph, &error));
  EXPECT_EQ(error,
            "--dot-depth shapes the graph of --dot, which is not asked for");
  // Naming the graph's file is the only change, which shows that the missing --dot was the sole
  // reason for the refusal above.
  graph.dotFile = "t.dot";
  EXPECT_TRUE(cmd::ValidateCommandOptions(graph, &error));
}

}  // namespace
