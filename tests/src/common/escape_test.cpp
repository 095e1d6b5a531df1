#include "common/escape.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace quelm;

TEST(Escape, DebugFormEscapesWhatCannotBeShownAsItIs) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  // clang-format off
  const Case cases[] = {
      {"plain 'quoted' text",      "plain 'quoted' text"},
      {"\\ \" \t \r \n",           "\\\\ \\\" \\t \\r \\n"},
      {std::string_view("\0", 1),  "\\0"},
      {"\x01\x1B\x7F",             "\\u{1}\\u{1b}\\u{7f}"},
      {"\xC2\x85\xC2\xA0\xC2\xAD", "\\u{85}\\u{a0}\\u{ad}"},
      {"\xE2\x80\xA8\xEF\xBB\xBF", "\\u{2028}\\u{feff}"},
      {"\xF4\x8F\xBF\xBF",         "\\u{10ffff}"},
      // A combining mark and a variation selector extend the grapheme before
      // them; an emoji modifier does not.
      {"e\xCC\x81",                "e\\u{301}"},
      {"\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4\\u{fe0f}"},
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
      {"\xC3\xA9\xE6\x97\xA5",     "\xC3\xA9\xE6\x97\xA5"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string out = "x";
    append_debug_escaped(out, c.text, InvalidByte::Escaped);
    EXPECT_EQ(out.substr(1), c.shown) << c.text;
    EXPECT_EQ(debug_quoted(c.text, InvalidByte::Replaced), fmt::format("\"{}\"", c.shown)) << c.text;
  }
}

TEST(Escape, DebugFormShowsInvalidBytesAsChosen) {
  std::string_view text = "a\xFF\xC3(\xED\xA0\x80";
  EXPECT_EQ(debug_quoted(text, InvalidByte::Escaped), "\"a\\u{ff}\\u{c3}(\\u{ed}\\u{a0}\\u{80}\"");
  EXPECT_EQ(debug_quoted(text, InvalidByte::Replaced),
            "\"a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

// Names in messages: nothing that could steer a terminal gets through, while
// what a name may hold and show (quotes, backslashes, accents) stays.
TEST(Escape, DisplayFormEscapesOnlyWhatCannotBeShown) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  // clang-format off
  const Case cases[] = {
      {"\x1b[31mred\x1b[0m",           "\\u{1b}[31mred\\u{1b}[0m"},
      {"a\tb\rc\nd",                  "a\\tb\\rc\\nd"},
      {std::string_view("a\0b", 3),     "a\\0b"},
      {"\x7f\xC2\x9B",                  "\\u{7f}\\u{9b}"},
      // A right-to-left override would reorder the rest of the line.
      {"x\xE2\x80\xAEgpj.jl",           "x\\u{202e}gpj.jl"},
      {"C:\\dir \"quoted\" 'single'", "C:\\dir \"quoted\" 'single'"},
      {"e\xCC\x81t\xC3\xA9",            "e\xCC\x81t\xC3\xA9"},
      {"bad\xFF",                      "bad\xEF\xBF\xBD"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(display_escaped(c.text), c.shown) << c.text;
}

TEST(Escape, JsonAndTomlStringsDifferInLetterEscapesAndHexCase) {
  struct Case {
    std::string_view text;
    std::string_view json;
    std::string_view toml;
  };
  // clang-format off
  const Case cases[] = {
      {"",                          "\"\"",                    "\"\""},
      {"a \"b\" \\ c's",            "\"a \\\"b\\\" \\\\ c's\"", "\"a \\\"b\\\" \\\\ c's\""},
      {"\n\r\t",                    "\"\\n\\r\\t\"",           "\"\\n\\r\\t\""},
      {"\b\f",                      "\"\\b\\f\"",              "\"\\u0008\\u000C\""},
      {std::string_view("\0\x1b\x7f", 3), "\"\\u0000\\u001b\\u007f\"", "\"\\u0000\\u001B\\u007F\""},
      // Bytes from 0x80 up are copied, valid UTF-8 or not.
      {"\xC3\xA9\xC2\x85\xFF",      "\"\xC3\xA9\xC2\x85\xFF\"", "\"\xC3\xA9\xC2\x85\xFF\""},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string json, toml;
    append_quoted_string(json, c.text, StringSyntax::Json);
    append_quoted_string(toml, c.text, StringSyntax::TomlBasic);
    EXPECT_EQ(json, c.json) << c.text;
    EXPECT_EQ(toml, c.toml) << c.text;
  }
}
