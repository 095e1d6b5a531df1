// The reading rules over a family of records shaped like those of the
// configuration file: the walk in byte order, unknown keys, value readers,
// enumerations, date-times, the positional form, JSON and the rendering.

#include "config/reading_rules.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "toml/parser.hpp"

namespace fs = std::filesystem;
using namespace quelm;
using namespace quelm::config;

namespace {

// The enumerators and the names below are matched by position: `crlf` is third in both. Reordering
// one without the other would make names read as the wrong value.
enum class LineEnding : uint8_t { Auto, Lf, Crlf, Native };
constexpr std::array<std::string_view, 4> LINE_ENDINGS = {"auto", "lf", "crlf", "native"};
// Wraps the generic reader into a function of one argument, the shape that the field tables take
// as a template argument.
ReadResult<LineEnding> read_line_ending(const ConfigValue& v) { return read_enum<LineEnding>(v, LINE_ENDINGS); }

// Pairs with SEVERITIES by position, as LineEnding does with its names.
enum class Severity : uint8_t { Error, Warning, Info, Hint };
constexpr std::array<std::string_view, 4> SEVERITIES = {"error", "warning", "info", "hint"};
ReadResult<Severity> read_severity(const ConfigValue& v) { return read_enum<Severity>(v, SEVERITIES); }

// The members are all optional, so a reader can tell a key that was left out from one set to zero.
// The underscored keys have members of their own, so a document may give both spellings.
struct Format {
  std::optional<uint32_t> line_width, indent_width, old_line_width, old_indent_width;
  std::optional<LineEnding> line_ending;
};
// The order of these rows matters twice: messages list the keys in it, and the positional form
// assigns elements by it. So `[100, 4, 100, 4, "lf"]` puts the first 100 in `line_width` and the
// second in `old_line_width`.
constexpr std::array FORMAT_FIELDS = {
    optional_field<&Format::line_width, read_u32>("line-width"),
    optional_field<&Format::indent_width, read_u32>("indent-width"),
    optional_field<&Format::old_line_width, read_u32>("line_width"),
    optional_field<&Format::old_indent_width, read_u32>("indent_width"),
    optional_field<&Format::line_ending, read_line_ending>("line-ending"),
};
// The quoted name is the one messages show, as in `expected struct RawFormat`; it need not match
// the C++ type.
ReadResult<Format> read_format(const ConfigValue& v) { return read_record(v, "RawFormat", FORMAT_FIELDS); }

struct Project {
  std::vector<fs::path> entry_points;
};
// With no default function named, a missing key leaves the list empty. A defaulted field may also
// be missing from the positional form, so `project = []` reads.
constexpr std::array PROJECT_FIELDS = {defaulted_field<&Project::entry_points, read_path_list>("entry-points")};
ReadResult<Project> read_project(const ConfigValue& v) { return read_record(v, "ProjectConfig", PROJECT_FIELDS); }

struct Julia {
  std::optional<std::string> version;
};
// An optional field differs from a defaulted one in two ways: JSON may set it to null, and the
// positional form must supply it. That is why `julia = []` is refused with length 0.
constexpr std::array JULIA_FIELDS = {optional_field<&Julia::version, read_string>("version")};
ReadResult<Julia> read_julia(const ConfigValue& v) { return read_record(v, "RawJulia", JULIA_FIELDS); }

using FunctionTable = std::map<std::string, std::string>;
// The default of the `functions` key. It is not empty, so a kept default can be told apart from a
// table that was given as empty.
FunctionTable builtin_functions() { return {{"eval", "avoid eval"}}; }
struct Discouraged {
  FunctionTable functions, extend_functions;
};
// The third template argument names the function that supplies the value when the key is missing.
// Only `functions` has one; `extend-functions` starts empty.
constexpr std::array DISCOURAGED_FIELDS = {
    defaulted_field<&Discouraged::functions, read_string_map<std::string, read_string>, builtin_functions>("functions"),
    defaulted_field<&Discouraged::extend_functions, read_string_map<std::string, read_string>>("extend-functions"),
};
ReadResult<Discouraged> read_discouraged(const ConfigValue& v) {
  return read_record(v, "DiscouragedFunctionConfig", DISCOURAGED_FIELDS);
}
// The default for a missing `discouraged-function` table as a whole. The field default above
// applies only once that table is being read, so without this function a missing table would leave
// `functions` empty.
Discouraged default_discouraged() { return {builtin_functions(), {}}; }

struct Rules {
  Discouraged discouraged;
};
// Passes default_discouraged, so a `rules` table without this key still gets the built-in
// functions.
constexpr std::array RULES_FIELDS = {
    defaulted_field<&Rules::discouraged, read_discouraged, default_discouraged>("discouraged-function")};
ReadResult<Rules> read_rules(const ConfigValue& v) { return read_record(v, "RulesConfig", RULES_FIELDS); }
// Repeats the same default one level up, for a document that has no `rules` table.
Rules default_rules() { return {default_discouraged()}; }

// Only `select` is optional, because a selection that is absent and one that is empty are
// different settings; for the other lists the two mean the same.
struct Lint {
  std::optional<std::vector<std::string>> select;
  std::vector<std::string> extend_select, ignore;
  std::map<std::string, Severity> severity;
  Rules rules;
};
// In the positional form just the first element is required, as the four defaulted fields may be
// missing: `[[]]` reads, `[]` does not.
constexpr std::array LINT_FIELDS = {
    optional_field<&Lint::select, deserialize_string_list>("select"),
    defaulted_field<&Lint::extend_select, deserialize_string_list>("extend-select"),
    defaulted_field<&Lint::ignore, deserialize_string_list>("ignore"),
    defaulted_field<&Lint::severity, read_string_map<Severity, read_severity>>("severity"),
    defaulted_field<&Lint::rules, read_rules, default_rules>("rules"),
};
ReadResult<Lint> read_lint(const ConfigValue& v) { return read_record(v, "RawLint", LINT_FIELDS); }
// The values follow the member order of Lint: no selection, two empty lists, no severities, then
// the rules with their built-in functions.
Lint default_lint() { return {std::nullopt, {}, {}, {}, default_rules()}; }

struct Config {
  Project project;
  Format format;
  Lint lint;
  Julia julia;
  std::vector<std::string> exclude, extend_exclude;
};
// Only `lint` needs a default function, since its defaults are not all empty. The six fields are
// all defaulted, so an empty document reads, and so does an empty JSON array.
constexpr std::array CONFIG_FIELDS = {
    defaulted_field<&Config::project, read_project>("project"),
    defaulted_field<&Config::format, read_format>("format"),
    defaulted_field<&Config::lint, read_lint, default_lint>("lint"),
    defaulted_field<&Config::julia, read_julia>("julia"),
    defaulted_field<&Config::exclude, deserialize_string_list>("exclude"),
    defaulted_field<&Config::extend_exclude, deserialize_string_list>("extend-exclude"),
};
ReadResult<Config> read_config(const ConfigValue& v) { return read_record(v, "RawConfig", CONFIG_FIELDS); }

// Parses, then walks the document with read_config. Text that is not TOML also fails the test, so
// a mistyped case cannot be mistaken for a refusal by the reading rules.
ReadResult<Config> read_toml(const std::string& text) {
  auto document = toml::parse_document(std::string_view(text));
  if (!document) {
    ADD_FAILURE() << "not TOML: " << text << "\n" << document.error().message;
    return std::unexpected(document.error());
  }
  return read_toml_document(*document, read_config);
}

// The message of the failure of reading `text`.
std::string toml_failure(const std::string& text) {
  // Success gives `(read)`, which lets a table of cases mix accepted and refused texts.
  ReadResult<Config> read = read_toml(text);
  if (read) return "(read)";
  return read.error().message;
}

// Cuts the refused piece out of the source by the offsets of the span. An error without a span
// gives `(no span)`, so the comparison fails with a readable text instead of using an empty
// optional.
std::string span_text(const std::string& text, const ReadError& error) {
  if (!error.span) return "(no span)";
  return text.substr(error.span->start, error.span->length());
}

// Uses the same read_config as the TOML route, so both formats share the field tables. The error
// is plain text here, with no span or key path.
Result<Config> read_json(const char* json_text) {
  return read_json_value(nlohmann::json::parse(json_text), read_config);
}

// The JSON counterpart of toml_failure; the error is already the message.
std::string json_failure(const char* json_text) {
  Result<Config> read = read_json(json_text);
  return read ? "(read)" : read.error();
}

}  // namespace

TEST(ReadingRules, AnEmptyDocumentTakesEveryDefault) {
  ReadResult<Config> config = read_toml("");
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->project.entry_points.empty());
  EXPECT_FALSE(config->format.line_width || config->format.line_ending);
  EXPECT_FALSE(config->lint.select);
  // The built-in functions have to come down through the defaults of lint, rules and discouraged,
  // as none of these tables is in the document.
  EXPECT_EQ(config->lint.rules.discouraged.functions, builtin_functions());
  EXPECT_FALSE(config->julia.version);
  EXPECT_TRUE(config->exclude.empty() && config->extend_exclude.empty());
}

TEST(ReadingRules, AValidDocumentInEveryTableForm) {
  // The same configuration written twice, first with table headers, then with inline tables and
  // dotted keys. The enumerations vary too: `crlf` as a string or a one-entry table, `warning`
  // with an empty array or an empty table. Both texts must pass the same checks.
  const char* texts[] = {
      "exclude = [\"a\", \"a\", \"\"]\n[format]\nline-width = 100\nline_width = 80\nline-ending = \"crlf\"\n"
      "[lint]\nselect = []\nseverity = { call-arity = \"hint\", x = { warning = [] } }\n"
      "[lint.rules.discouraged-function]\nextend-functions = { \"push!\" = \"use append!\" }\n",
      "exclude = [\"a\", \"a\", \"\"]\nformat = { line-width = 100, line_width = 80, line-ending = { crlf = {} } }\n"
      "lint = { select = [], severity.call-arity = \"hint\", severity.x.warning = {}, "
      "rules.discouraged-function.extend-functions.\"push!\" = \"use append!\" }\n",
  };
  for (const char* text : texts) {
    ReadResult<Config> config = read_toml(text);
    ASSERT_TRUE(config) << text << "\n" << config.error().message;
    EXPECT_EQ(config->exclude, (std::vector<std::string>{"a", "a", ""}));
    EXPECT_EQ(config->format.line_width, 100u);
    EXPECT_EQ(config->format.old_line_width, 80u);
    EXPECT_EQ(config->format.line_ending, LineEnding::Crlf);
    // Guards the dereference on the next line, and also shows that an empty list counts as given.
    ASSERT_TRUE(config->lint.select);
    EXPECT_TRUE(config->lint.select->empty());
    EXPECT_EQ(config->lint.severity,
              (std::map<std::string, Severity>{{"call-arity", Severity::Hint}, {"x", Severity::Warning}}));
    // Only extend-functions was given: functions keeps the built-in table.
    EXPECT_EQ(config->lint.rules.discouraged.functions, builtin_functions());
    EXPECT_EQ(config->lint.rules.discouraged.extend_functions, (FunctionTable{{"push!", "use append!"}}));
  }
}

TEST(ReadingRules, UnknownKeysAreRefusedWithTheRecordsKeysInDeclarationOrder) {
  struct Case {
    const char* text;
    const char* message;
  };
  // An underscore for a hyphen is enough for a refusal. The list that follows has the keys of the
  // innermost record only, worded by their number: one bare, two with `or`, more after `one of`.
  const Case cases[] = {
      {"foo = 1",
       "unknown field `foo`, expected one of `project`, `format`, `lint`, `julia`, `exclude`, `extend-exclude`"},
      {"[format]\nline_ending = \"lf\"",
       "unknown field `line_ending`, expected one of `line-width`, `indent-width`, `line_width`, "
       "`indent_width`, `line-ending`"},
      {"[julia]\nversions = \"1\"", "unknown field `versions`, expected `version`"},
      {"[project]\nentry_points = []", "unknown field `entry_points`, expected `entry-points`"},
      {"[lint.rules.unused-binding]", "unknown field `unused-binding`, expected `discouraged-function`"},
      {"[lint.rules.discouraged-function]\nfunction = {}",
       "unknown field `function`, expected `functions` or `extend-functions`"},
      {"[lint]\nselects = []",
       "unknown field `selects`, expected one of `select`, `extend-select`, `ignore`, `severity`, `rules`"},
  };
  for (const Case& c : cases) EXPECT_EQ(toml_failure(c.text), c.message) << c.text;

  std::string text = "[format]\nline_ending = \"lf\"\n";
  ReadResult<Config> read = read_toml(text);
  ASSERT_FALSE(read);
  // An unknown key is marked at the key itself and not at its value, and the key is the last step
  // of the path.
  EXPECT_EQ(span_text(text, read.error()), "line_ending");
  EXPECT_EQ(read.error().key_path, (std::vector<std::string>{"format", "line_ending"}));
}

TEST(ReadingRules, TheFirstFailureInByteOrderOfKeysIsReported) {
  // The first 22 characters end just after the comma, so the check covers the reported key without
  // repeating the list of expected ones.
  EXPECT_EQ(toml_failure("zeta = 1\nalpha = 2\n").substr(0, 22), "unknown field `alpha`,");
  // `format` sorts before `zz`, so its bad value is met first.
  EXPECT_EQ(toml_failure("zz = 1\n[format]\nline-width = \"100\"\n"), "invalid type: string \"100\", expected u32");
  // `severity` sorts before `zz`, so the walk goes into the severity table and fails there before
  // it reaches the unknown key.
  EXPECT_EQ(toml_failure("[lint]\nzz = 1\nseverity = { call-arity = \"Warning\" }\n"),
            "unknown variant `Warning`, expected one of `error`, `warning`, `info`, `hint`");
  // Elements of a list: the first that fails.
  EXPECT_EQ(toml_failure("exclude = [\"a\", 1, true]"), "invalid type: integer `1`, expected a string");
}

TEST(ReadingRules, ValueReadersAcceptAndRefuse) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Being a whole number comes first and the range second: 4294967296 and -1 are invalid values,
  // while 100.0 is an invalid type. Nothing is converted between types, so an unquoted version is
  // refused and shows as `1.1`, its trailing zero lost. 18446744073709551616 is 2 to the 64th;
  // where a string is wanted its message adds `as i128`, but where a u32 is wanted it reads like
  // any other number out of range.
  const Case cases[] = {
      {"format.line-width = 0", "(read)"},
      {"format.line-width = 4294967295", "(read)"},
      {"format.line-width = 4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"format.indent-width = -1", "invalid value: integer `-1`, expected u32"},
      // A number beyond the 64-bit ranges is out of range like any other.
      {"format.line-width = 99999999999999999999", "invalid value: integer `99999999999999999999`, expected u32"},
      {"format.line-width = -18446744073709551616", "invalid value: integer `-18446744073709551616`, expected u32"},
      {"format.line-width = 170141183460469231731687303715884105728",
       "invalid value: integer `170141183460469231731687303715884105728`, expected u32"},
      {"exclude = [18446744073709551616]", "invalid type: integer `18446744073709551616` as i128, expected a string"},
      {"format.line-width = 100.0", "invalid type: floating point `100.0`, expected u32"},
      {"format.line-width = \"100\"", "invalid type: string \"100\", expected u32"},
      {"julia.version = 1.10", "invalid type: floating point `1.1`, expected a string"},
      {"julia.version = \"1.10\"", "(read)"},
      {"exclude = \"build\"", "invalid type: string \"build\", expected a sequence"},
      {"exclude = [1]", "invalid type: integer `1`, expected a string"},
      {"project.entry-points = [1]", "invalid type: integer `1`, expected path string"},
      {"format = true", "invalid type: boolean `true`, expected struct RawFormat"},
      {"lint = \"all\"", "invalid type: string \"all\", expected struct RawLint"},
      {"lint.severity = []", "invalid type: sequence, expected a map"},
      {"lint.rules.discouraged-function.functions.eval = 1", "invalid type: integer `1`, expected a string"},
  };
  for (const Case& c : cases) EXPECT_EQ(toml_failure(c.text), c.message) << c.text;
}

TEST(ReadingRules, EnumerationValuesAsNamesOrOneEntryTables) {
  struct Case {
    const char* value;
    const char* message;
  };
  // A table must have exactly one key, and the payload under it must be an empty table or an empty
  // array. `{ lf = [0] }` fails on the payload though its name is known. Names are compared
  // exactly, so `LF` is unknown.
  const Case cases[] = {
      {"\"lf\"", "(read)"},
      {"{ crlf = {} }", "(read)"},
      {"{ native = [] }", "(read)"},
      {"\"LF\"", "unknown variant `LF`, expected one of `auto`, `lf`, `crlf`, `native`"},
      {"{ cr = {} }", "unknown variant `cr`, expected one of `auto`, `lf`, `crlf`, `native`"},
      {"{}", "expected a table with exactly one key, found an empty table"},
      {"{ lf = {}, crlf = {} }", "expected a table with exactly one key, found 2 keys"},
      {"{ lf = 1 }", "expected an empty table or an empty array under `lf`, found integer `1`"},
      {"{ lf = [0] }", "expected an empty table or an empty array under `lf`, found sequence"},
      {"1", "expected a variant name or a table with exactly one key, found integer `1`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(toml_failure(std::string("format.line-ending = ") + c.value), c.message) << c.value;

  std::string text = "[format]\nline-ending = { cr = {} }\n";
  ReadResult<Config> read = read_toml(text);
  ASSERT_FALSE(read);
  // The span narrows to the unknown name inside the table, but the key path stops at
  // `line-ending`, because a variant name is not a step of the path. An unknown field, by
  // contrast, is added to it.
  EXPECT_EQ(span_text(text, read.error()), "cr");
  EXPECT_EQ(read.error().key_path, (std::vector<std::string>{"format", "line-ending"}));
}

// What a date-time turns into depends on the reader that meets it. A record refuses the marker as
// an unknown field, a string or list reader reports a map, and a string map takes it as an
// ordinary entry.
TEST(ReadingRules, DateTimesReadAsATableOfTheMarkerKey) {
  const std::string marker(toml::DATETIME_MARKER_KEY);
  EXPECT_EQ(toml_failure("format = 1979-05-27"),
            "unknown field `" + marker +
                "`, expected one of `line-width`, `indent-width`, `line_width`, `indent_width`, `line-ending`");
  EXPECT_EQ(toml_failure("julia.version = 1979-05-27T07:32:00Z"), "invalid type: map, expected a string");
  EXPECT_EQ(toml_failure("lint.select = 07:32:00"), "invalid type: map, expected a sequence");
  EXPECT_EQ(toml_failure("exclude = [1979-05-27]"), "invalid type: map, expected a string");
  // The marker is accepted as a rule name, since those are not checked, so the failure comes from
  // the date text read as a severity.
  EXPECT_EQ(toml_failure("lint.severity = 1979-05-27"),
            "unknown variant `1979-05-27`, expected one of `error`, `warning`, `info`, `hint`");
  ReadResult<Config> functions = read_toml("lint.rules.discouraged-function.functions = 1979-05-27 07:32:00");
  ASSERT_TRUE(functions);
  // The text keeps the space that the source has between date and time; it is not rewritten with a
  // `T`.
  EXPECT_EQ(functions->lint.rules.discouraged.functions, (FunctionTable{{marker, "1979-05-27 07:32:00"}}));
}

TEST(ReadingRules, PositionalFormOfRecords) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A list is too short when an optional field has no element: `format` needs 5 and `julia` 1,
  // while `project` needs none and `lint` only its first. Elements beyond the last field are
  // dropped. Those present are read by the usual rules, so `LF` in fifth place and the 1 inside
  // `extend-select` are still refused.
  const Case cases[] = {
      {"format = [100, 4]", "invalid length 2, expected struct RawFormat with 5 elements"},
      {"format = [100, 4, 100, 4, \"lf\", 7]", "(read)"},
      {"format = [100, 4, 100, 4, \"LF\"]", "unknown variant `LF`, expected one of `auto`, `lf`, `crlf`, `native`"},
      {"julia = []", "invalid length 0, expected struct RawJulia with 1 element"},
      {"julia = [\"1.6\", \"dropped\"]", "(read)"},
      {"project = []", "(read)"},
      {"lint = []", "invalid length 0, expected struct RawLint with 5 elements"},
      {"lint = [[]]", "(read)"},
      {"lint = [[], [1]]", "invalid type: integer `1`, expected a string"},
  };
  for (const Case& c : cases) EXPECT_EQ(toml_failure(c.text), c.message) << c.text;

  // The two keys share one document, and `lint` gives only its first element, the selection.
  ReadResult<Config> config = read_toml("format = [100, 4, 100, 4, \"lf\", 7]\nlint = [[\"a\"]]\n");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->format.line_ending, LineEnding::Lf);
  EXPECT_EQ(config->lint.select, std::vector<std::string>{"a"});
  // Missing later elements take their defaults.
  EXPECT_EQ(config->lint.rules.discouraged.functions, builtin_functions());

  std::string text = "format = [100, 4]\n";
  ReadResult<Config> read = read_toml(text);
  ASSERT_FALSE(read);
  // A wrong length belongs to the whole array, so the span takes in the brackets and not one
  // element.
  EXPECT_EQ(span_text(text, read.error()), "[100, 4]");
}

TEST(ReadingRules, FailuresPointAtTheValueAndCarryTheKeyPath) {
  std::string text = "[lint]\nseverity.call-arity = \"Warning\"\n";
  ReadResult<Config> read = read_toml(text);
  ASSERT_FALSE(read);
  // A dotted key adds one step for each of its parts, just as nested table headers would.
  EXPECT_EQ(read.error().key_path, (std::vector<std::string>{"lint", "severity", "call-arity"}));
  EXPECT_EQ(span_text(text, read.error()), "\"Warning\"");
  // `severity.call-arity = ` takes 22 characters, so the value starts at column 23, and nine
  // carets cover `"Warning"` with its quotes.
  EXPECT_EQ(toml::render_error(text, read.error()),
            "TOML error at line 2, column 23\n"
            "  |\n"
            "2 | severity.call-arity = \"Warning\"\n"
            "  |                       ^^^^^^^^^\n"
            "unknown variant `Warning`, expected one of `error`, `warning`, `info`, `hint`");
  std::string element = "exclude = [\"ok\", false]\n";
  read = read_toml(element);
  ASSERT_FALSE(read);
  EXPECT_EQ(span_text(element, read.error()), "false");
  // Only the span singles out the element within the list; its index is not added to the key path.
  EXPECT_EQ(read.error().key_path, std::vector<std::string>{"exclude"});
}

TEST(ReadingRules, JsonValuesFollowTheSameRulesWithTheirOwnDifferences) {
  // The two raw strings join into a single JSON text. It has null in both of its roles: as the
  // value of an optional field, meaning not given, and as the payload of a variant name.
  Result<Config> nulls =
      read_json(R"({"format": {"line-width": null, "line-ending": {"lf": null}}, "julia": {"version": null},)"
                R"( "lint": {"select": null, "severity": {"call-arity": {"hint": null}}}})");
  ASSERT_TRUE(nulls) << nulls.error();
  EXPECT_FALSE(nulls->format.line_width);
  EXPECT_EQ(nulls->format.line_ending, LineEnding::Lf);
  EXPECT_FALSE(nulls->julia.version);
  EXPECT_FALSE(nulls->lint.select);
  EXPECT_EQ(nulls->lint.severity.at("call-arity"), Severity::Hint);

  // The length is checked by counting elements, and null counts, so five nulls are enough while
  // two numbers are not.
  Result<Config> positional = read_json(R"({"format": [null, null, null, null, null]})");
  ASSERT_TRUE(positional) << positional.error();
  EXPECT_FALSE(positional->format.line_width || positional->format.line_ending);

  struct Case {
    const char* json;
    const char* message;
  };
  // The outcomes that differ from TOML are in the enumerations, where the payload must be null and
  // the wording is `unit` or `string or map`, and in positional records, where a sixth element is
  // refused. Null is a wrong type wherever the field is not optional, also inside a list. The rest
  // matches: u32 takes neither 92.0 nor 1e16, and `alpha` is still reported before `zeta`.
  const Case cases[] = {
      {R"({"format": {"line-ending": {"lf": 1}}})", "invalid type: integer `1`, expected unit"},
      {R"({"format": {"line-ending": {}}})", "invalid value: map, expected map with a single key"},
      {R"({"format": {"line-ending": {"lf": null, "crlf": null}}})",
       "invalid value: map, expected map with a single key"},
      {R"({"format": {"line-ending": 1}})", "invalid type: integer `1`, expected string or map"},
      {R"({"format": {"line-ending": "LF"}})", "unknown variant `LF`, expected one of `auto`, `lf`, `crlf`, `native`"},
      {R"({"format": [1, 2, 3, 4, "lf", 6]})", "invalid length 6, expected fewer elements in array"},
      {R"({"format": [1, 2]})", "invalid length 2, expected struct RawFormat with 5 elements"},
      {R"({"format": {"line-width": 92.0}})", "invalid type: floating point `92.0`, expected u32"},
      {R"({"format": {"line-width": 1e16}})", "invalid type: floating point `1e16`, expected u32"},
      {R"({"format": {"line-width": -1}})", "invalid value: integer `-1`, expected u32"},
      {R"({"format": {"line-width": 4294967296}})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"project": {"entry-points": null}})", "invalid type: null, expected a sequence"},
      {R"({"project": {"entry-points": [null]}})", "invalid type: null, expected path string"},
      {R"({"lint": {"ignore": null}})", "invalid type: null, expected a sequence"},
      {R"({"lint": {"rules": null}})", "invalid type: null, expected struct RulesConfig"},
      {R"({"lint": [[], [], [], {}, {}, 6]})", "invalid length 6, expected fewer elements in array"},
      {R"({"julia": "1.6"})", "invalid type: string \"1.6\", expected struct RawJulia"},
      {R"({"zeta": 1, "alpha": 2})",
       "unknown field `alpha`, expected one of `project`, `format`, `lint`, `julia`, `exclude`, `extend-exclude`"},
      {R"([])", "(read)"},
      {R"(true)", "invalid type: boolean `true`, expected struct RawConfig"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_failure(c.json), c.message) << c.json;
}
