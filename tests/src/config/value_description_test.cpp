/*
 * Checks the wording used to describe a configuration value, down to the last character. Small
 * helpers parse a piece of TOML or JSON, wrap the result as a ConfigValue and describe it, so the
 * expected texts also depend on how each parser reads its input. Strings, integers, floats and the
 * remaining kinds are covered in turn. The two formats share most wording but differ for floats,
 * where TOML values are written out in full and JSON values may use an exponent.
 */
#include "config/value_description.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "toml/parser.hpp"

using namespace quelm;
using namespace quelm::config;

namespace {

// The description of the value of `v` in a one-line TOML document.
std::string describe_toml(const std::string& value_text) {
  // Kept in a named variable because the parser is handed only a view of it; the text has to
  // outlive the parse and the description.
  std::string text = "v = " + value_text;
  auto doc = toml::parse_document(std::string_view(text));
  // A parse failure becomes ordinary text, so the comparison in the test fails and shows the
  // parser's message instead of reading an absent document.
  if (!doc) return "(refused: " + doc.error().message + ")";
  return describe(ConfigValue::of_toml(*doc, doc->find(doc->root(), "v")->value));
}

std::string describe_json(const char* json_text) {
  // Held in a local so that it is still alive while the ConfigValue made from it is described.
  nlohmann::json value = nlohmann::json::parse(json_text);
  return describe(ConfigValue::of_json(value));
}

}  // namespace

TEST(ConfigDescriptions, StringsAreQuotedAndEscapedLikeADebugListing) {
  struct Case {
    const char* text;
    const char* description;
  };
  // Code points are escaped in hexadecimal without leading zeros, so byte 01 gives 1 and the
  // no-break space gives a0. Printable text outside ASCII stays as it is, and so does the
  // apostrophe, since only the double quote delimits the string.
  const Case cases[] = {
      {"100", "string \"100\""},
      {"say \"hi\" \\ bye", "string \"say \\\"hi\\\" \\\\ bye\""},
      {"a\nb\rc\td", "string \"a\\nb\\rc\\td\""},
      {"it's", "string \"it's\""},
      {"\xC3\xA9\xE6\x97\xA5", "string \"\xC3\xA9\xE6\x97\xA5\""},
      {"\x01\x7F", "string \"\\u{1}\\u{7f}\""},
      {"nb\xC2\xA0sp \xE2\x80\x8B \xE2\x80\xA8", "string \"nb\\u{a0}sp \\u{200b} \\u{2028}\""},
      // A combining mark joins the character before it, so it is escaped.
      {"e\xCC\x81", "string \"e\\u{301}\""},
      // A byte that is not UTF-8 shows as the replacement character.
      {"a\xFFz", "string \"a\xEF\xBF\xBDz\""},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_string(c.text), c.description) << c.text;
  // The explicit length is needed because a plain C string would end at the zero byte. Zero has
  // its own short escape instead of the hexadecimal form.
  EXPECT_EQ(describe_string(std::string_view("a\0b", 3)), "string \"a\\0b\"");
  // The TOML parser first turns the escape into a real line feed, and the description then escapes
  // it again.
  EXPECT_EQ(describe_toml("\"line\\nfeed\""), "string \"line\\nfeed\"");
}

TEST(ConfigDescriptions, IntegersNameTheirWidthBeyondSixtyFourBits) {
  EXPECT_EQ(describe_toml("4294967296"), "integer `4294967296`");
  EXPECT_EQ(describe_toml("-1"), "integer `-1`");
  EXPECT_EQ(describe_toml("18446744073709551615"), "integer `18446744073709551615`");
  // One above the largest unsigned 64-bit value. The next line is one below the smallest signed
  // 64-bit value, and the one after is 2 to the power 127, the first value too large for i128.
  EXPECT_EQ(describe_toml("18446744073709551616"), "integer `18446744073709551616` as i128");
  EXPECT_EQ(describe_toml("-9223372036854775809"), "integer `-9223372036854775809` as i128");
  EXPECT_EQ(describe_toml("170141183460469231731687303715884105728"),
            "integer `170141183460469231731687303715884105728` as u128");
  EXPECT_EQ(describe_json("18446744073709551615"), "integer `18446744073709551615`");
  EXPECT_EQ(describe_json("-5"), "integer `-5`");
}

TEST(ConfigDescriptions, FloatsFromTomlAreWrittenInFullDecimalNotation) {
  struct Case {
    const char* literal;
    const char* description;
  };
  // Whole values keep a trailing .0, so they can't be mistaken for integers. The sign survives on
  // zero and infinity but is dropped from NaN.
  const Case cases[] = {
      {"100.0", "floating point `100.0`"},
      {"1.10", "floating point `1.1`"},
      {"1e16", "floating point `10000000000000000.0`"},
      {"1.5e-7", "floating point `0.00000015`"},
      {"-0.0", "floating point `-0.0`"},
      {"6.02e23", "floating point `602000000000000000000000.0`"},
      {"inf", "floating point `inf`"},
      {"-inf", "floating point `-inf`"},
      {"nan", "floating point `NaN`"},
      {"-nan", "floating point `NaN`"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_toml(c.literal), c.description) << c.literal;
}

TEST(ConfigDescriptions, FloatsFromJsonAreWrittenInTheirShortestForm) {
  struct Case {
    const char* json;
    const char* description;
  };
  // The exponent form starts between 1e15 and 1e16 for large values and between 0.0001 and 1e-7
  // for small ones. The last literal is too big for 64 bits, so the JSON library reads it as a
  // double; the same digits in TOML stay an integer.
  const Case cases[] = {
      {"92.0", "floating point `92.0`"},       {"1.5", "floating point `1.5`"},
      {"1e16", "floating point `1e16`"},       {"1e15", "floating point `1000000000000000.0`"},
      {"1.25e20", "floating point `1.25e20`"}, {"0.0001", "floating point `0.0001`"},
      {"1e-7", "floating point `1e-7`"},       {"-2.5e-9", "floating point `-2.5e-9`"},
      {"-0.0", "floating point `-0.0`"},       {"18446744073709551616", "floating point `1.8446744073709552e19`"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_json(c.json), c.description) << c.json;
}

TEST(ConfigDescriptions, OtherKinds) {
  EXPECT_EQ(describe_toml("true"), "boolean `true`");
  EXPECT_EQ(describe_json("false"), "boolean `false`");
  EXPECT_EQ(describe_toml("[1, 2]"), "sequence");
  EXPECT_EQ(describe_json("[]"), "sequence");
  EXPECT_EQ(describe_toml("{ a = 1 }"), "map");
  // Dates and times have no kind of their own in the descriptions and count as maps.
  EXPECT_EQ(describe_toml("1979-05-27T07:32:00Z"), "map");
  EXPECT_EQ(describe_toml("07:32:00"), "map");
  EXPECT_EQ(describe_json("{}"), "map");
  // Only JSON can give this kind, as TOML has no null.
  EXPECT_EQ(describe_json("null"), "null");
}
