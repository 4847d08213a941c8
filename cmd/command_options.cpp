// The option table of the treeout command and what reads it.
#include "cmd/command_options.h"

#include <charconv>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include "cmd/output/iconv_transcoder.h"
#include "loader/message_text.h"

namespace cmd {
namespace {

// Input quoted in a usage message: at most 80 characters, control
// characters and stray bytes escaped, as the model file's messages quote
// it.
std::string Quote(std::string_view text) { return host::QuoteJsonString(text); }

// An option's name as the user spelt it, escaped the same way.
std::string NameOf(std::string_view name) { return host::EscapeInput(name); }

// Stores an option's value; false with the mistake in `error`.
using ApplyOption = bool (*)(std::string_view name, const std::string& value,
                             CommandOptions* options, std::string* error);

// A row ties an option's spelling to the function that stores it, and serves both reading and
// help. ParseCommandLine looks a name up with FindOption, fetches a value when the row asks for
// one and calls apply; HelpText prints the same rows through Label.
struct OptionSpec {
  const char* name;       // "--xml"
  const char* alias;      // another name ("-h"), or null
  // Decides whether the parser takes a value at all. When set, the next argument may be consumed,
  // and the word itself completes the "needs a" message; when null, --name=value is refused.
  const char* valueName;  // "FILE" for an option with a value, null for a flag
  const char* help;       // one line for --help
  // A plain function pointer, so the lambdas in the tables capture nothing and reach their field
  // through the CommandOptions pointer.
  ApplyOption apply;
};

// Stores a file name that may be given only once. An empty field doubles as the mark for "not
// given", so an empty value has to be refused: if stored, it would look like no option at all and
// a second one would slip through.
bool SetOnce(std::string_view name, const std::string& value,
             std::string* field, std::string* error) {
  if (value.empty()) {
    *error = NameOf(name) + " needs a FILE";
    return false;
  }
  // For --xml a --xml b the second call finds "a" in the field, fails, and leaves "a" there.
  if (!field->empty()) {
    *error = NameOf(name) + " given twice";
    return false;
  }
  *field = value;
  return true;
}

template <typename Field>
bool SetText(std::string_view, const std::string& value, Field* field,
             std::string*) {
  *field = value;
  return true;
}

// A decimal integer with an optional sign, within the range of T.
template <typename T>
bool ParseInteger(std::string_view name, const std::string& value, T* number,
                  std::string* error) {
  std::string_view digits = value;
  // std::from_chars accepts a leading minus but no plus, so the plus is removed here and
  // remembered for the check below.
  const bool plus = !digits.empty() && digits.front() == '+';
  if (plus) digits.remove_prefix(1);
  T parsed = 0;
  // from_chars stops at the first character it cannot use and still reports success: for "12x" it
  // yields 12 with end at the x. Comparing end with the end of the text is what refuses trailing
  // characters.
  const auto [end, code] =
      std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  // The last test refuses a second sign: "+-5" has become "-5" by now and would otherwise pass as
  // -5.
  const bool whole = !digits.empty() && code == std::errc() &&
                     end == digits.data() + digits.size() &&
                     !(plus && digits.front() == '-');
  // The result is written only past this point, so a refused value leaves the caller's variable
  // unchanged.
  if (!whole) {
    *error = NameOf(name) + ": " + Quote(value) + " is not " +
             (code == std::errc::result_out_of_range ? "an integer in range"
                                                     : "an integer");
    return false;
  }
  *number = parsed;
  return true;
}

// Adding an option is adding its row (and its field to CommandOptions); a
// document option is a row of host::kScoringOptions instead.
const OptionSpec kSettingOptions[] = {
    {"--xml", nullptr, "FILE",
     "write the Tree XML document to FILE (\"-\": stdout)",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetOnce(name, value, &o->xmlFile, error);
     }},
    {"--pmml", nullptr, "FILE",
     "write the PMML document to FILE (default: stdout)",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetOnce(name, value, &o->pmmlFile, error);
     }},
    {"--statxml", nullptr, "FILE",
     "write the StatXML summary of the PMML to FILE",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetOnce(name, value, &o->statXMLFile, error);
     }},
    {"--dot", nullptr, "FILE", "write the tree as a Graphviz graph to FILE",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetOnce(name, value, &o->dotFile, error);
     }},
    {"--dot-depth", nullptr, "N", "--dot: leave out nodes below depth N",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       // Parsed into a local because ParseInteger needs a plain integer to fill, while the field
       // is optional and must stay unset when the value is refused. Depth 0 is valid and keeps
       // just the root.
       int depth = 0;
       if (!ParseInteger(name, value, &depth, error)) return false;
       if (depth < 0) {
         *error =
             NameOf(name) + ": " + value + " is not a depth (the root's is 0)";
         return false;
       }
       o->dotDepth = depth;
       return true;
     }},
    {"--dot-stats", nullptr, "LIST",
     "--dot: the lines of a box, e.g. id,prediction,count",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       // The local keeps a rejected list out of the options. ParseGraphStatistics puts its own
       // message in error, which then gets the option's name in front.
       GraphStatistics shown;
       if (!ParseGraphStatistics(value, &shown, error)) {
         *error = NameOf(name) + ": " + *error;
         return false;
       }
       o->dotStatistics = shown;
       return true;
     }},
    {"--html", nullptr, "FILE", "write the tree as a page to browse to FILE",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetOnce(name, value, &o->htmlFile, error);
     }},
    {"--sample", nullptr, "N", "data sample of the PMML node statistics (0)",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       // The number goes straight into the field, so -1 is already stored when the next line
       // refuses it. The options are therefore meaningful only if ParseCommandLine returned true.
       if (!ParseInteger(name, value, &o->sample, error)) return false;
       if (o->sample >= 0) return true;
       *error = NameOf(name) + ": " + value +
                " is not a data sample (samples are numbered from 0)";
       return false;
     }},
    {"--application-name", nullptr, "S",
     "the PMML Header's application name (treeout)",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetText(name, value, &o->applicationName, error);
     }},
    {"--application-version", nullptr, "S",
     "PMML Header's application version (the library's)",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetText(name, value, &o->applicationVersion, error);
     }},
    {"--copyright", nullptr, "S", "the PMML Header's copyright text (empty)",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetText(name, value, &o->copyright, error);
     }},
    {"--algorithm-name", nullptr, "S",
     "algorithm name of PMML and StatXML (the tree's)",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       return SetText(name, value, &o->algorithmName, error);
     }},
    {"--random-number", nullptr, "N",
     "the model identifier of PMML and StatXML",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       // Read as 64 bits whatever the width of long on the platform; ConfigureAdapter does the
       // conversion to long. Negative numbers are accepted.
       std::int64_t number = 0;
       if (!ParseInteger(name, value, &number, error)) return false;
       o->randomNumber = number;
       return true;
     }},
    {"--param", nullptr, "KEY=VALUE", "a StatXML build parameter (repeatable)",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       // The first '=' separates key and value, so the value may contain more of them: a=b=c
       // stores "b=c" under "a". For --param=a=b the parser has already cut at the first '=' and
       // passes only a=b.
       const std::size_t eq = value.find('=');
       if (eq == std::string::npos) {
         *error = NameOf(name) + " needs KEY=VALUE, not " + Quote(value);
         return false;
       }
       o->parameters[value.substr(0, eq)] = value.substr(eq + 1);
       return true;
     }},
    {"--encoding", nullptr, "CHARSET", "write PMML and StatXML in CHARSET",
     [](std::string_view name, const std::string& value, CommandOptions* o,
        std::string* error) {
       CharsetCheck check;
       // Opening the converter here, and not when a document is written, turns an unknown or
       // refused character set into a usage error.
       std::unique_ptr<IconvTranscoder> transcoder =
           IconvTranscoder::Open(value, &check);
       if (check.status == CharsetStatus::kUnknown) {
         *error = NameOf(name) + ": unknown character set " + Quote(value);
         return false;
       }
       if (check.status == CharsetStatus::kRefused) {
         *error = NameOf(name) + ": the character set " + Quote(value) +
                  " cannot be used: " + check.reason;
         return false;
       }
       // Name and converter are stored together once both checks have passed, so a refused
       // character set changes neither. The move hands the converter over to the shared pointer in
       // the options.
       o->encoding = value;
       o->transcoder = std::move(transcoder);
       return true;
     }},
};

// The document options come between the two tables, from their own table
// (treeout/loader/scoring_options.h), which the model file's "scoring"
// object reads too.
const OptionSpec kModeOptions[] = {
    {"--check", nullptr, nullptr,
     "check the model and print a summary; write nothing",
     [](std::string_view, const std::string&, CommandOptions* o, std::string*) {
       // The value of the assignment is also the result: it sets the flag and returns true for
       // success. The other rows of this table do the same.
       return o->check = true;
     }},
    {"--strict", nullptr, nullptr, "make every model warning a model error",
     [](std::string_view, const std::string&, CommandOptions* o, std::string*) {
       return o->strict = true;
     }},
    {"--help", "-h", nullptr, "show this help and exit",
     [](std::string_view, const std::string&, CommandOptions* o, std::string*) {
       return o->help = true;
     }},
    {"--version", nullptr, nullptr, "print the library's version and exit",
     [](std::string_view, const std::string&, CommandOptions* o, std::string*) {
       return o->version = true;
     }},
};

// Matches whole names only, so an abbreviation such as --enc is not found. The result points into
// the static tables and needs no freeing; null means that neither table has the name.
const OptionSpec* FindOption(std::string_view name) {
  // The two arrays differ in length and therefore in type; spans give them one type to loop over.
  for (const std::span<const OptionSpec> table :
       {std::span<const OptionSpec>(kSettingOptions),
        std::span<const OptionSpec>(kModeOptions)}) {
    for (const OptionSpec& spec : table) {
      if (name == spec.name || (spec.alias != nullptr && name == spec.alias)) {
        return &spec;
      }
    }
  }
  return nullptr;
}

// Separate from FindOption because these rows have another type: they name a flag and the member
// it sets, with no value and no apply function.
const host::ScoringOption* FindScoringOption(std::string_view name) {
  for (const host::ScoringOption& option : host::kScoringOptions) {
    if (name == option.flag) return &option;
  }
  return nullptr;
}

// Builds the left column of the help, such as "-h, --help" or "--xml FILE".
std::string Label(const OptionSpec& spec) {
  std::string label;
  if (spec.alias != nullptr) label = std::string(spec.alias) + ", ";
  label += spec.name;
  if (spec.valueName != nullptr) label += std::string(" ") + spec.valueName;
  return label;
}

}  // namespace

// Makes one pass over the arguments and stops at the first mistake, when earlier options are
// already stored. Each argument is taken as MODEL, the "--" mark, a scoring flag or a table
// option, tried in that order. Rules between options are left to ValidateCommandOptions.
bool ParseCommandLine(int argc, const char* const* argv,
                      CommandOptions* options, std::string* error) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" is too short to count as an option and so becomes MODEL, meaning standard input.
    // After "--" an argument such as "-x" is a MODEL too.
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (!options->model.empty()) {
        *error = "more than one MODEL given: " + Quote(options->model) +
                 " and " + Quote(arg);
        return false;
      }
      options->model = std::string(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::string value;
    bool hasValue = false;
    if (const std::size_t eq = arg.find('=');
        arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
      value = std::string(arg.substr(eq + 1));
      name = arg.substr(0, eq);
      hasValue = true;
    }
    // Scoring flags are tried first, so a name present in both kinds of table would be taken as a
    // scoring flag.
    if (const host::ScoringOption* scoring = FindScoringOption(name)) {
      if (hasValue) {
        *error = NameOf(name) + " takes no value";
        return false;
      }
      // The row holds a pointer to a member of ScoringOptions. As -> binds tighter than .*,
      // scoring->field is read first and then applied to options->scoring. Repeating a flag
      // changes nothing.
      options->scoring.*scoring->field = true;
      continue;
    }
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) {
      *error = "unknown option " + NameOf(name);
      return false;
    }
    if (spec->valueName == nullptr && hasValue) {
      *error = NameOf(name) + " takes no value";
      return false;
    }
    if (spec->valueName != nullptr) {
      // The next argument is taken whatever it looks like, which lets --xml - and --random-number
      // -5 work; it also means that --xml --pmml names a file "--pmml". Advancing i keeps the loop
      // from reading the value again as an argument.
      if (!hasValue && i + 1 < argc) {
        value = argv[++i];
        hasValue = true;
      }
      if (!hasValue) {
        *error = NameOf(name) + " needs a " + spec->valueName;
        return false;
      }
    }
    if (!spec->apply(name, value, options, error)) return false;
  }
  return true;
}

// Holds the rules that need the whole command line: options may come in any order, so --dot-depth
// may precede --dot and cannot be judged while parsing.
bool ValidateCommandOptions(const CommandOptions& options, std::string* error) {
  if (options.model.empty()) {
    *error = "no MODEL given";
    return false;
  }
  if (options.check && !options.NoDocumentAsked()) {
    *error =
        "--check writes nothing; it cannot be combined with --xml, --pmml, "
        "--statxml, --dot or --html";
    return false;
  }
  // Both fields are optional, so this tests presence, not value: --dot-depth 0 without --dot is
  // refused too. When both are given, the message names --dot-depth.
  if (options.dotFile.empty() && (options.dotDepth || options.dotStatistics)) {
    *error = std::string(options.dotDepth ? "--dot-depth" : "--dot-stats") +
             " shapes the graph of --dot, which is not asked for";
    return false;
  }
  return true;
}

// Builds the option list from the same tables the parser reads; only the "--" line and the
// surrounding text are written by hand.
std::string HelpText() {
  constexpr std::size_t kColumn = 25;
  std::string text =
      "usage: treeout [OPTIONS] MODEL\n"
      "\n"
      "Reads MODEL, a treeout model file (\"-\" for standard input), and "
      "writes\n"
      "its documents.\n"
      "\n"
      "options:\n";
  const auto line = [&text](const std::string& label, const char* help) {
    text += "  " + label;
    // Pads the label to kColumn: "--xml FILE" has 10 characters and gets 15 spaces. A label of 25
    // or more gets a single space, and the test also keeps the unsigned subtraction from wrapping.
    text.append(label.size() < kColumn ? kColumn - label.size() : 1, ' ');
    text += help;
    text += '\n';
  };
  for (const OptionSpec& spec : kSettingOptions) line(Label(spec), spec.help);
  for (const host::ScoringOption& option : host::kScoringOptions) {
    line(option.flag, option.help);
  }
  for (const OptionSpec& spec : kModeOptions) line(Label(spec), spec.help);
  line("--", "end the options: the next argument is MODEL");
  text +=
      "\n"
      "Options may stand before or after MODEL; --opt=value is --opt value.\n"
      "The Header texts and algorithm name not given come from the model\n"
      "file's \"pmml\" object, else are those in brackets.\n"
      "A regular FILE is replaced whole, or left as it was when the run "
      "fails;\n"
      "a symlink is followed, unless another user planted it in a sticky\n"
      "world-writable folder; a device or FIFO is written directly, and\n"
      "/dev/stdout, /dev/fd/N and the like through the descriptor itself.\n"
      "Exit status: 0 success, 1 writing failed, 2 usage error or a model "
      "that\n"
      "does not load.\n";
  return text;
}

}  // namespace cmd
