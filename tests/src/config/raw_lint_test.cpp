// The `[lint]` table: selections, severities, the discouraged-function
// options, their defaults and their messages.

#include "config/raw_lint.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/raw_config.hpp"
#include "toml/parser.hpp"

using namespace quelm;
using namespace quelm::config;
using config::Severity;

namespace {

// Reads a whole configuration and hands back only its lint part, so the texts must spell out the
// `lint` table and the reading goes through the same route as a real document. A syntax error also
// fails the test.
ReadResult<RawLint> read_lint(const std::string& text) {
  toml::DocumentResult document = toml::parse_document(std::string_view(text));
  if (!document) {
    ADD_FAILURE() << "not TOML: " << text << "\n" << document.error().message;
    return std::unexpected(document.error());
  }
  ReadResult<RawConfig> config = deserialize_raw_config(*document);
  if (!config) return std::unexpected(config.error());
  return config->lint;
}

// Gives the message of a refusal, or `(read)` when the text was accepted.
std::string lint_outcome(const std::string& text) {
  ReadResult<RawLint> read = read_lint(text);
  return read ? "(read)" : read.error().message;
}

// Only the tail of the message; the cases put the refused name in front of it.
const char* const SEVERITY_VARIANTS = "one of `error`, `warning`, `info`, `hint`";

}  // namespace

TEST(RawLint, AnEmptyTableReadsAsTheDefaults) {
  ReadResult<RawLint> lint = read_lint("[lint]\n");
  ASSERT_TRUE(lint);
  // A `[lint]` header with no keys must equal the defaults in full; the checks below then spell
  // out what those defaults hold.
  EXPECT_EQ(*lint, default_settings());
  EXPECT_FALSE(lint->select);
  EXPECT_TRUE(lint->extend_select.empty() && lint->ignore.empty() && lint->severity.empty());
  EXPECT_EQ(lint->rules.discouraged_function.functions, config::builtin_discouraged_functions());
  EXPECT_TRUE(lint->rules.discouraged_function.extend_functions.empty());
}

TEST(RawLint, SelectionsSeveritiesAndFunctionTables) {
  // Rule names are not checked at this stage, so `no-such-rule` and an empty name are accepted,
  // and the repeated `call-arity` stays. The severities for `d` and `e` show both payloads allowed
  // after a variant name, an empty table and an empty array.
  ReadResult<RawLint> lint = read_lint(
      "[lint]\nselect = [\"call-arity\", \"no-such-rule\", \"call-arity\"]\nextend-select = [\"\"]\n"
      "ignore = [\"unused-binding\"]\n"
      "severity = { call-arity = \"error\", b = \"warning\", c = \"info\", d = { hint = {} }, e = { hint = [] } }\n"
      "[lint.rules.discouraged-function]\nextend-functions = { \"push!\" = \"use append!\", exit = \"never\" }\n");
  ASSERT_TRUE(lint) << lint.error().message;
  EXPECT_EQ(lint->select, (std::vector<std::string>{"call-arity", "no-such-rule", "call-arity"}));
  EXPECT_EQ(lint->extend_select, std::vector<std::string>{""});
  EXPECT_EQ(lint->ignore, std::vector<std::string>{"unused-binding"});
  EXPECT_EQ(lint->severity, (SeverityMap{{"call-arity", Severity::Error},
                                         {"b", Severity::Warning},
                                         {"c", Severity::Info},
                                         {"d", Severity::Hint},
                                         {"e", Severity::Hint}}));
  // Only extend-functions was given: functions keeps the whole built-in table.
  EXPECT_EQ(lint->rules.discouraged_function.functions, config::builtin_discouraged_functions());
  // The two entries are compared as a map, so the order in which the text gives them does not
  // matter.
  EXPECT_EQ(lint->rules.discouraged_function.extend_functions,
            (FunctionTable{{"exit", "never"}, {"push!", "use append!"}}));

  // A given `functions` replaces the built-in table and is not merged with it, so an empty table
  // leaves no functions at all. Adding to the built-in rows is what `extend-functions` is for.
  ReadResult<RawLint> emptied = read_lint("lint.rules.discouraged-function.functions = {}\n");
  ASSERT_TRUE(emptied);
  EXPECT_TRUE(emptied->rules.discouraged_function.functions.empty());

  // The outer array is the lint record in positional form and the inner one is `select`, given but
  // empty. The four later fields are missing and take their defaults, so the rules still carry the
  // built-in functions.
  ReadResult<RawLint> positional = read_lint("lint = [[]]\n");
  ASSERT_TRUE(positional);
  EXPECT_EQ(positional->select, std::vector<std::string>{});
  EXPECT_EQ(positional->rules, default_rules_config());
}

TEST(RawLint, RefusalsOfTheLintTable) {
  const std::string marker(toml::DATETIME_MARKER_KEY);
  struct Case {
    const char* text;
    std::string outcome;
  };
  // Byte order decides which failure is reported: `alpha` comes before `zeta`, and `severity`
  // before `zz`. An empty positional `lint` is refused because `select`, its first field, has no
  // fallback there, while six elements read with the last one dropped. A date-time under
  // `severity` is a map with one entry, whose marker key passes as a rule name and whose text is
  // then refused as a variant.
  const Case cases[] = {
      {"[lint]\nselects = []",
       "unknown field `selects`, expected one of `select`, `extend-select`, `ignore`, `severity`, `rules`"},
      {"[lint]\nzeta = 1\nalpha = 2",
       "unknown field `alpha`, expected one of `select`, `extend-select`, `ignore`, `severity`, `rules`"},
      {"[lint]\nzz = 1\nseverity.call-arity = \"Warning\"",
       std::string("unknown variant `Warning`, expected ") + SEVERITY_VARIANTS},
      {"[lint.rules.unused-binding]", "unknown field `unused-binding`, expected `discouraged-function`"},
      {"[lint.rules.discouraged-function]\nfunction = {}",
       "unknown field `function`, expected `functions` or `extend-functions`"},
      {"lint.select = \"call-arity\"", "invalid type: string \"call-arity\", expected a sequence"},
      {"lint.ignore = [true]", "invalid type: boolean `true`, expected a string"},
      {"lint = 1", "invalid type: integer `1`, expected struct RawLint"},
      {"lint.rules = \"x\"", "invalid type: string \"x\", expected struct RulesConfig"},
      {"lint.rules.discouraged-function = false",
       "invalid type: boolean `false`, expected struct DiscouragedFunctionConfig"},
      {"lint.severity = [\"hint\"]", "invalid type: sequence, expected a map"},
      {"lint.severity.x = 1", "expected a variant name or a table with exactly one key, found integer `1`"},
      {"lint.severity.x = { hint = 1 }", "expected an empty table or an empty array under `hint`, found integer `1`"},
      {"lint.rules.discouraged-function.extend-functions = 1", "invalid type: integer `1`, expected a map"},
      {"lint.rules.discouraged-function.functions.exit = 1", "invalid type: integer `1`, expected a string"},
      {"lint = []", "invalid length 0, expected struct RawLint with 5 elements"},
      {"lint = [[], [], [], {}, {}, \"dropped\"]", "(read)"},
      {"lint = 1979-05-27",
       "unknown field `" + marker + "`, expected one of `select`, `extend-select`, `ignore`, `severity`, `rules`"},
      {"lint.rules = 1979-05-27", "unknown field `" + marker + "`, expected `discouraged-function`"},
      {"lint.rules.discouraged-function = 1979-05-27",
       "unknown field `" + marker + "`, expected `functions` or `extend-functions`"},
      {"lint.select = 1979-05-27", "invalid type: map, expected a sequence"},
      {"lint.severity = 1979-05-27", std::string("unknown variant `1979-05-27`, expected ") + SEVERITY_VARIANTS},
  };
  // The text is streamed into the failure so that a broken case can be told from its neighbours.
  for (const Case& c : cases) EXPECT_EQ(lint_outcome(c.text), c.outcome) << c.text;

  // A date-time as a function table is one entry keyed by the marker.
  ReadResult<RawLint> functions = read_lint("lint.rules.discouraged-function.functions = 1979-05-27\n");
  ASSERT_TRUE(functions);
  // The value is the date exactly as written, and the built-in rows are gone because `functions`
  // was given.
  EXPECT_EQ(functions->rules.discouraged_function.functions, (FunctionTable{{marker, "1979-05-27"}}));
}

// Parses by hand instead of calling read_lint, because the span has to be checked against the same
// text the document came from.
TEST(RawLint, ABadSeverityFailsWithTheKeysDownToTheRule) {
  std::string text = "[lint.severity]\ncall-arity = \"Warning\"\n";
  toml::DocumentResult document = toml::parse_document(std::string_view(text));
  ASSERT_TRUE(document);
  ReadResult<RawConfig> read = deserialize_raw_config(*document);
  ASSERT_FALSE(read);
  // The rule name is a map key and not a field of a record, yet it still appears as the last step
  // of the path.
  EXPECT_EQ(read.error().key_path, (std::vector<std::string>{"lint", "severity", "call-arity"}));
  // This must hold before the span is dereferenced below; ASSERT leaves the test here if there is
  // none.
  ASSERT_TRUE(read.error().span);
  // The span covers the value with its quotes and leaves out the key.
  EXPECT_EQ(text.substr(read.error().span->start, read.error().span->length()), "\"Warning\"");
}

TEST(RawLint, JsonValues) {
  // Takes the lint table itself, with no enclosing `lint` key, unlike the TOML texts above.
  auto read = [](const char* json) { return deserialize_raw_lint_json(nlohmann::json::parse(json)); };
  auto nulls = read(R"({"select": null, "severity": {"call-arity": {"hint": null}}})");
  ASSERT_TRUE(nulls) << nulls.error();
  EXPECT_FALSE(nulls->select);
  EXPECT_EQ(nulls->severity, (SeverityMap{{"call-arity", Severity::Hint}}));
  EXPECT_EQ(nulls->rules, default_rules_config());
  // One element is enough, since only `select` must be present in the positional form. Its null
  // means not given, so the result equals the defaults and not a record with an empty selection.
  auto positional = read("[null]");
  ASSERT_TRUE(positional);
  EXPECT_EQ(*positional, default_settings());

  struct Case {
    const char* json;
    const char* message;
  };
  // Only the optional `select` takes null; for lists, records and the strings of a function table
  // it is a wrong type. The payload `{}` under `hint`, which TOML accepts, is refused here because
  // JSON wants null. Variant names are as strict as in TOML, so `Hint` is unknown. Surplus
  // elements are refused, not dropped.
  const Case cases[] = {
      {R"({"ignore": null})", "invalid type: null, expected a sequence"},
      {R"({"extend-select": null})", "invalid type: null, expected a sequence"},
      {R"({"rules": null})", "invalid type: null, expected struct RulesConfig"},
      {R"({"severity": {"x": "Hint"}})", "unknown variant `Hint`, expected one of `error`, `warning`, `info`, `hint`"},
      {R"({"severity": {"x": {"hint": {}}}})", "invalid type: map, expected unit"},
      {R"({"severity": {"x": 3}})", "invalid type: integer `3`, expected string or map"},
      {R"({"rules": {"discouraged-function": {"functions": {"exit": null}}}})",
       "invalid type: null, expected a string"},
      {R"([["a"], [], [], {}, {}, 6])", "invalid length 6, expected fewer elements in array"},
      {"[]", "invalid length 0, expected struct RawLint with 5 elements"},
      {"true", "invalid type: boolean `true`, expected struct RawLint"},
  };
  for (const Case& c : cases) {
    // A success becomes `(read)`, so a case that is wrongly accepted shows up as a mismatch
    // instead of reading the error of a result that has none.
    auto result = read(c.json);
    EXPECT_EQ(result ? std::string("(read)") : result.error(), c.message) << c.json;
  }
}

// Callers may edit the record they receive. The edits to `first` must reach neither another copy
// nor the shared built-in table, which other readers still take their defaults from.
TEST(RawLint, DefaultRecordsAreIndependentCopies) {
  RawLint first = default_settings();
  RawLint second = default_settings();
  EXPECT_EQ(first, second);
  first.rules.discouraged_function.functions.erase("exit");
  first.rules.discouraged_function.functions["cd"] = "changed";
  EXPECT_EQ(second.rules.discouraged_function.functions, config::builtin_discouraged_functions());
  // Checks both kinds of edit against the shared table: the erased row is still there, and the
  // overwritten one keeps its text.
  EXPECT_EQ(config::builtin_discouraged_functions().count("exit"), 1u);
  EXPECT_EQ(config::builtin_discouraged_functions().at("cd"),
            "use the `cd(f, dir)` do-block form so the working directory is restored");

  RulesConfig rules = default_rules_config();
  rules.discouraged_function.extend_functions["x"] = "y";
  // Calls the function again after changing an earlier result, so a shared mutable default would
  // show up as a difference here.
  EXPECT_EQ(default_rules_config(), RulesConfig{default_settings().rules});
  EXPECT_TRUE(default_rules_config().discouraged_function.extend_functions.empty());
}
