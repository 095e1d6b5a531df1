/*
 * Checks the text that render_error makes from an error and its source. Some errors come from
 * parse_document through render_parse_error, others are built by hand to set the span or the key
 * path directly. With a span the output shows position, source line and carets; without one it
 * falls back on the key path.
 */
#include <gtest/gtest.h>

#include "toml/error.hpp"
#include "toml/parser.hpp"

using namespace quelm::toml;

namespace {

// Accepted text gives a marker instead of a rendering, so it shows up as a plain mismatch in the
// caller.
std::string render_parse_error(std::string_view text) {
  auto document = parse_document(text);
  if (document) return "(accepted)";
  return render_error(text, document.error());
}

}  // namespace

TEST(TomlErrorRendering, ShowsPositionSourceLineCaretsAndMessage) {
  std::string text = "[format]\nline-width = 92\nline-width = 100\n";
  EXPECT_EQ(render_parse_error(text),
            "TOML error at line 3, column 1\n"
            "  |\n"
            "3 | line-width = 100\n"
            "  | ^^^^^^^^^^\n"
            "duplicate key `line-width`");
  // The span counts bytes from 0 and excludes its end: the value starts after the 13 bytes of
  // "line-width = " and has 5, hence column 14 and five carets. The key path is not printed when
  // there is a span.
  Error value_error{"invalid type: string \"100\", expected u32", Span{13, 18}, {"format", "line-width"}};
  EXPECT_EQ(render_error("line-width = \"100\"\n", value_error),
            "TOML error at line 1, column 14\n"
            "  |\n"
            "1 | line-width = \"100\"\n"
            "  |              ^^^^^\n"
            "invalid type: string \"100\", expected u32");
}

TEST(TomlErrorRendering, CaretsFollowTabsAndWideCharactersAndStayOnTheLine) {
  // Columns count characters; the caret line keeps the tab and gives the
  // wide character two cells.
  std::string text = "\t\"\xE6\x97\xA5\" = \"x\\q\"\r\n";
  // The backslash is the tenth character but stands at byte 11, as the wide character has three
  // bytes. The carriage return is not shown.
  EXPECT_EQ(render_parse_error(text),
            "TOML error at line 1, column 10\n"
            "  |\n"
            "1 | \t\"\xE6\x97\xA5\" = \"x\\q\"\n"
            "  | \t         ^^\n"
            "invalid escape sequence `\\q`");
  // A range over several lines is marked to the end of its first line.
  Error multiline{"bad", Span{4, 15}, {}};
  // Only the three quotes before the line break get carets.
  EXPECT_EQ(render_error("a = \"\"\"\nxx\"\"\"\n", multiline),
            "TOML error at line 1, column 5\n  |\n1 | a = \"\"\"\n  |     ^^^\nbad");
}

TEST(TomlErrorRendering, EndOfFileAndLongLines) {
  // The error lies one past the last character, and still gets one caret.
  EXPECT_EQ(render_parse_error("a = 1\nb ="),
            "TOML error at line 2, column 4\n  |\n2 | b =\n  |    ^\nexpected a value, found the end of the file");
  std::string long_line = "a = [" + std::string(1000, '1') + "x]";
  std::string rendered = render_parse_error(long_line);
  EXPECT_NE(rendered.find("line 1, column 6\n"), std::string::npos) << rendered;
  // Seven characters and 500 spaces come before the `@`, which puts it in column 508.
  std::string wide = "key = [" + std::string(500, ' ') + "@]";
  rendered = render_parse_error(wide);
  EXPECT_NE(rendered.find("column 508\n"), std::string::npos) << rendered;
  // The line is cut around the error, and the caret stays under the `@`.
  size_t source_line = rendered.find("1 | ...");
  ASSERT_NE(source_line, std::string::npos) << rendered;
  size_t at = rendered.find('@', source_line) - source_line;
  // Both columns count from the start of their own line; the 1 taken off is the line break that
  // rfind finds.
  size_t caret = rendered.find('^') - rendered.rfind('\n', rendered.find('^')) - 1;
  EXPECT_EQ(at, caret) << rendered;
  // The source line alone has 509 characters, so a shorter result shows that it was cut.
  EXPECT_LT(rendered.size(), 400u);
}

TEST(TomlErrorRendering, WithoutARangeTheKeyPathIsNamed) {
  Error error{"unknown variant `x`, expected `a` or `b`", std::nullopt, {"lint", "severity", "call arity"}};
  // A key that is not a bare key is quoted in the path. With an empty path, as below, the message
  // stands alone.
  EXPECT_EQ(render_error("", error), "unknown variant `x`, expected `a` or `b`\nin `lint.severity.\"call arity\"`");
  EXPECT_EQ(render_error("", Error{"plain", std::nullopt, {}}), "plain");
}
