// `quelm.toml` and the client settings read into RawConfig: its keys, types,
// defaults and messages, from TOML and from JSON.

#include "config/raw_config.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "toml/parser.hpp"

namespace fs = std::filesystem;
using namespace quelm;
using namespace quelm::config;
using format::LineEnding;

namespace {

// Parses and then reads the text as a whole configuration. A syntax error is also recorded as a
// test failure, so a mistyped case cannot pass as an expected refusal.
ReadResult<RawConfig> read_toml(const std::string& text) {
  toml::DocumentResult document = toml::parse_document(std::string_view(text));
  if (!document) {
    ADD_FAILURE() << "not TOML: " << text << "\n" << document.error().message;
    return std::unexpected(document.error());
  }
  return deserialize_raw_config(*document);
}

// Reduces a read to one string, with `(read)` for success, so that a single table can hold both
// accepted and refused texts.
std::string toml_outcome(const std::string& text) {
  ReadResult<RawConfig> read = read_toml(text);
  return read ? "(read)" : read.error().message;
}

// Keys stand in the order the messages list them, which is not alphabetical; the expected texts
// below are built from these two constants.
const char* const TOP_LEVEL_KEYS = "one of `project`, `format`, `lint`, `julia`, `exclude`, `extend-exclude`";
// The hyphenated and underscored width keys are four separate keys, while `line-ending` has no
// underscored twin, so `line_ending` is refused.
const char* const FORMAT_KEYS = "one of `line-width`, `indent-width`, `line_width`, `indent_width`, `line-ending`";

}  // namespace

TEST(RawConfigToml, AnEmptyFileTakesEveryDefault) {
  ReadResult<RawConfig> config = read_toml("");
  ASSERT_TRUE(config);
  EXPECT_EQ(*config, RawConfig{});
  // The lint defaults are not simply empty, so a missing `[lint]` must still give the same record
  // as default_settings().
  EXPECT_EQ(config->lint, default_settings());
  EXPECT_FALSE(config->format.line_width || config->format.indent_width || config->format.line_width_deprecated ||
               config->format.indent_width_deprecated || config->format.line_ending);
}

TEST(RawConfigToml, EveryKeyInPlace) {
  // The two exclude keys have to stand before the first table header, because TOML gives a key to
  // the table whose header came last. Here `line-ending` uses the one-entry table form instead of
  // a string.
  ReadResult<RawConfig> config = read_toml(
      "exclude = [\"gen/\", \"gen/\", \"\"]\n"
      "extend-exclude = [\"*.tmp.jl\"]\n"
      "[project]\nentry-points = [\"scripts/b.jl\", \"scripts/a.jl\", \"scripts/b.jl\"]\n"
      "[format]\nline-width = 100\nline_width = 80\nindent-width = 0\nindent_width = 4294967295\n"
      "line-ending = { crlf = {} }\n"
      "[lint]\nselect = []\n"
      "[julia]\nversion = \"1.10\"\n");
  ASSERT_TRUE(config) << config.error().message;
  // Lists come through as written: the repeated `gen/` and the empty string are kept, and nothing
  // is sorted.
  EXPECT_EQ(config->exclude, (std::vector<std::string>{"gen/", "gen/", ""}));
  EXPECT_EQ(config->extend_exclude, std::vector<std::string>{"*.tmp.jl"});
  EXPECT_EQ(config->project.entry_points, (std::vector<fs::path>{"scripts/b.jl", "scripts/a.jl", "scripts/b.jl"}));
  // The members go line width, indent width, then the two underscored keys, then the line ending.
  // So 80 is the third value though it is second in the text. Zero and 4294967295, the largest
  // u32, are both accepted.
  EXPECT_EQ(config->format, (RawFormat{100, 0, 80, 4294967295u, LineEnding::Crlf}));
  // A list given as empty is an engaged optional holding no names, which differs from an absent
  // `select`.
  EXPECT_EQ(config->lint.select, std::vector<std::string>{});
  EXPECT_EQ(config->julia.version, "1.10");
}

TEST(RawConfigToml, RefusalsNameTheRecordsOwnKeysAndTexts) {
  struct Case {
    const char* text;
    std::string outcome;
  };
  // Some outcomes follow from less obvious rules. Keys are visited in byte order, so `alpha` is
  // reported before `zeta`. Unquoted 1.10 is a float and prints as `1.1`. A positional `format`
  // needs all 5 elements and drops a sixth, whereas `project = []` reads because its only field
  // has a default. A date-time acts as a table whose single key is the marker, so a record refuses
  // that key and a string reader sees a map.
  const Case cases[] = {
      {"foo = 1", std::string("unknown field `foo`, expected ") + TOP_LEVEL_KEYS},
      {"zeta = 1\nalpha = 2", std::string("unknown field `alpha`, expected ") + TOP_LEVEL_KEYS},
      {"zz = 1\n[format]\nline-width = \"100\"", "invalid type: string \"100\", expected u32"},
      {"[format]\nline_ending = \"lf\"", std::string("unknown field `line_ending`, expected ") + FORMAT_KEYS},
      {"[julia]\nversions = \"1\"", "unknown field `versions`, expected `version`"},
      {"[project]\nentry_points = []", "unknown field `entry_points`, expected `entry-points`"},
      {"format.line-ending = \"LF\"", "unknown variant `LF`, expected one of `auto`, `lf`, `crlf`, `native`"},
      {"format.line-ending = \"native\"", "(read)"},
      {"format.line-width = 4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"format.indent_width = -1", "invalid value: integer `-1`, expected u32"},
      {"format.line_width = 100.0", "invalid type: floating point `100.0`, expected u32"},
      {"julia.version = 1.10", "invalid type: floating point `1.1`, expected a string"},
      {"exclude = \"gen/\"", "invalid type: string \"gen/\", expected a sequence"},
      {"extend-exclude = [1]", "invalid type: integer `1`, expected a string"},
      {"project.entry-points = [1]", "invalid type: integer `1`, expected path string"},
      {"project.entry-points = \"a.jl\"", "invalid type: string \"a.jl\", expected a sequence"},
      {"format = true", "invalid type: boolean `true`, expected struct RawFormat"},
      {"project = 1", "invalid type: integer `1`, expected struct ProjectConfig"},
      {"julia = \"1.10\"", "invalid type: string \"1.10\", expected struct RawJulia"},
      {"format = [100, 4]", "invalid length 2, expected struct RawFormat with 5 elements"},
      {"format = [100, 4, 100, 4, \"lf\", 7]", "(read)"},
      {"julia = []", "invalid length 0, expected struct RawJulia with 1 element"},
      {"project = []", "(read)"},
      {"format = 1979-05-27",
       std::string("unknown field `") + std::string(toml::DATETIME_MARKER_KEY) + "`, expected " + FORMAT_KEYS},
      {"julia = 1979-05-27T07:32:00Z",
       std::string("unknown field `") + std::string(toml::DATETIME_MARKER_KEY) + "`, expected `version`"},
      {"julia.version = 1979-05-27", "invalid type: map, expected a string"},
      {"exclude = 07:32:00", "invalid type: map, expected a sequence"},
  };
  for (const Case& c : cases) EXPECT_EQ(toml_outcome(c.text), c.outcome) << c.text;

  // In `project` the outer array is the record in positional form and the inner one is its first
  // field, the list of entry points.
  ReadResult<RawConfig> positional = read_toml("format = [100, 4, 100, 4, \"lf\", 7]\nproject = [[\"a.jl\"]]");
  ASSERT_TRUE(positional);
  EXPECT_EQ(positional->format, (RawFormat{100, 4, 100, 4, LineEnding::Lf}));
  EXPECT_EQ(positional->project.entry_points, std::vector<fs::path>{"a.jl"});
}

TEST(RawConfigToml, ARefusalCarriesThePlaceAndKeyPath) {
  std::string text = "[format]\nline-ending = \"LF\"\n";
  ReadResult<RawConfig> read = read_toml(text);
  ASSERT_FALSE(read);
  // The path holds the keys from the document root down to the refused value, outermost first.
  EXPECT_EQ(read.error().key_path, (std::vector<std::string>{"format", "line-ending"}));
  // `line-ending = ` takes 14 characters, so the value starts at column 15, and the four carets
  // cover `"LF"` with its quotes.
  EXPECT_EQ(toml::render_error(text, read.error()),
            "TOML error at line 2, column 15\n"
            "  |\n"
            "2 | line-ending = \"LF\"\n"
            "  |               ^^^^\n"
            "unknown variant `LF`, expected one of `auto`, `lf`, `crlf`, `native`");
}

TEST(RawConfigJson, TheTablesOfClientSettings) {
  // In JSON a null for an optional field counts as not given, and the one-entry form of an
  // enumeration carries null as its payload where TOML uses an empty table or array.
  auto format =
      deserialize_raw_format_json(nlohmann::json::parse(R"({"line-width": null, "line-ending": {"lf": null}})"));
  ASSERT_TRUE(format) << format.error();
  EXPECT_EQ(*format, (RawFormat{std::nullopt, std::nullopt, std::nullopt, std::nullopt, LineEnding::Lf}));
  // Five nulls satisfy the positional length, and each one leaves its optional field empty, so the
  // result equals a default record.
  format = deserialize_raw_format_json(nlohmann::json::parse("[null, null, null, null, null]"));
  ASSERT_TRUE(format);
  EXPECT_EQ(*format, RawFormat{});

  auto julia = deserialize_raw_julia_json(nlohmann::json::parse(R"({"version": null})"));
  ASSERT_TRUE(julia);
  EXPECT_FALSE(julia->version);
  auto project = deserialize_project_config_json(nlohmann::json::parse(R"({"entry-points": ["a.jl"]})"));
  ASSERT_TRUE(project);
  EXPECT_EQ(project->entry_points, std::vector<fs::path>{"a.jl"});
  // Here `julia` is given in positional form inside an object; the two forms can be mixed from one
  // level to the next.
  auto whole = deserialize_raw_config_json(nlohmann::json::parse(R"({"exclude": ["gen/"], "julia": ["1.6"]})"));
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole->exclude, std::vector<std::string>{"gen/"});
  EXPECT_EQ(whole->julia.version, "1.6");
  EXPECT_EQ(whole->lint, default_settings());

  // The JSON readers report a failure as plain text with no span or key path, so the error can be
  // returned directly as the string to compare.
  auto format_error = [](const char* json) {
    auto read = deserialize_raw_format_json(nlohmann::json::parse(json));
    return read ? std::string("(read)") : read.error();
  };
  // The payload under a variant name must be null, and the map must hold exactly one key, so an
  // empty map is refused before any name is looked at.
  EXPECT_EQ(format_error(R"({"line-ending": {"lf": 1}})"), "invalid type: integer `1`, expected unit");
  EXPECT_EQ(format_error(R"({"line-ending": {}})"), "invalid value: map, expected map with a single key");
  EXPECT_EQ(format_error(R"({"line-ending": 1})"), "invalid type: integer `1`, expected string or map");
  // JSON refuses surplus elements, while the TOML case above with a sixth element reads and drops
  // it.
  EXPECT_EQ(format_error("[1, 2, 3, 4, \"lf\", 6]"), "invalid length 6, expected fewer elements in array");
  // A float is not converted even when its value is whole.
  EXPECT_EQ(format_error(R"({"line-width": 92.0})"), "invalid type: floating point `92.0`, expected u32");
  EXPECT_EQ(format_error(R"({"indent_width": -4})"), "invalid value: integer `-4`, expected u32");
  EXPECT_EQ(format_error(R"({"line_ending": "lf"})"),
            std::string("unknown field `line_ending`, expected ") + FORMAT_KEYS);

  // `entry-points` is a plain list with a default, not an optional, so leaving it out is fine but
  // null is refused.
  auto entry_points = deserialize_project_config_json(nlohmann::json::parse(R"({"entry-points": null})"));
  ASSERT_FALSE(entry_points);
  EXPECT_EQ(entry_points.error(), "invalid type: null, expected a sequence");
  auto whole_error = deserialize_raw_config_json(nlohmann::json::parse("\"quelm\""));
  ASSERT_FALSE(whole_error);
  EXPECT_EQ(whole_error.error(), "invalid type: string \"quelm\", expected struct RawConfig");
}

TEST(LineEndingNames, ExactLowerCaseNames) {
  EXPECT_EQ(format::line_ending_from_name("auto"), LineEnding::Auto);
  EXPECT_EQ(format::line_ending_from_name("lf"), LineEnding::Lf);
  EXPECT_EQ(format::line_ending_from_name("crlf"), LineEnding::Crlf);
  EXPECT_EQ(format::line_ending_from_name("native"), LineEnding::Native);
  // Matching is exact: upper case and a trailing space both give no value, with no trimming or
  // case folding.
  EXPECT_EQ(format::line_ending_from_name("CRLF"), std::nullopt);
  EXPECT_EQ(format::line_ending_from_name("lf "), std::nullopt);
}
