#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/docstring.hpp"
#include "syntax/docstring_check.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// The first string or command literal of the source.
SyntaxNode first_literal(const SyntaxNode& root) {
  for (const SyntaxNode& node : root.descendants())
    if (node.kind() == SyntaxKind::STRING_LITERAL || node.kind() == SyntaxKind::CMD_LITERAL) return node;
  return {};
}

struct TextCase {
  const char* name;
  std::string_view source;  // holds the literal; backslashes stand for themselves
  std::string_view text;    // the expected text, or the reason's name when refused
  bool refused = false;
  std::vector<SourceMapRun> runs = {};  // checked when given
};

// clang-format off
const TextCase CASES[] = {
    // Dedent: the closing delimiter's line counts, the first line does not.
    {"closing delimiter indented", "\"\"\"\n    Hello\n    \"\"\"", "Hello\n"},
    {"closing delimiter at column 0", "\"\"\"\n    Hello\n\"\"\"", "    Hello\n"},
    {"first line kept", "\"\"\"  Hello\n  World\"\"\"", "  Hello\nWorld"},
    {"text on the first line", "\"\"\"x\n  y\n  \"\"\"", "x\ny\n"},
    {"blank middle lines", "\"\"\"\n    a\n  \n      \n    b\n    \"\"\"", "a\n\n  \nb\n"},
    {"tab against spaces", "\"\"\"\n\ta\n    b\"\"\"", "\ta\n    b"},
    {"single-quoted keeps indentation", "\"\n    a\n    \"", "\n    a\n    "},
    // Dedent comes before escapes: \x20 is no indentation.
    {"escaped spaces stay", "\"\"\"\n\\x20\\x20a\n  \"\"\"", "  a\n  "},
    // Escapes: the bytes of one escape share its span.
    {"escapes", R"("a\tb\x41\u00e9")", "a\tbA\xc3\xa9", false,
     {{0, 1, 1, 1, 1}, {1, 1, 2, 1, 2}, {2, 1, 4, 1, 1}, {3, 1, 5, 1, 4}, {4, 2, 9, 0, 6}}},
    {"quote escapes", R"("\"\$\'\\\`")", "\"$'\\`"},
    {"letter escapes", R"("\a\b\e\f\n\r\t\v")", "\a\b\x1B\f\n\r\t\v"},
    {"octal escapes", R"("\101\0x")", std::string_view("A\0x", 3)},
    {"bytes forming a character", R"("\xc3\xa9")", "\xc3\xa9"},
    {"long escape", R"("\U1F600!")", "\U0001F600!"},
    {"unknown escape", R"("\q")", "InvalidEscape", true},
    {"surrogate: a valid escape whose bytes are no UTF-8", R"("\ud800")", "InvalidUtf8", true},
    {"octal above 255", R"("\400")", "InvalidEscape", true},
    {"hex without digits", R"("\xg")", "InvalidEscape", true},
    {"backslash at the end", "\"abc\\", "InvalidEscape", true},
    {"lone byte", R"("\xff")", "InvalidUtf8", true},
    // Line continuations drop the break and the next line's blanks.
    {"line continuation", "\"a\\\n  \t  b\"", "ab", false, {{0, 2, 1, 8, 1}}},
    {"continuation after dedent", "\"\"\"\n  a \\\n    b\n  \"\"\"", "a b\n"},
    // Raw: backslashes are halved only before a quote or at the end.
    {"raw backslashes before a letter", R"(raw"a\\b\d")", R"(a\\b\d)"},
    {"raw backslashes before a quote", R"(raw"\\\"x")", R"(\"x)", false, 
     {{0, 2, 4, 2, 2}, {2, 1, 8, 1, 1}}},
    {"raw backslashes at the end", R"(raw"a\\")", R"(a\)"},
    {"raw triple-quoted", "raw\"\"\"\n    a\\\\b\n    \"\"\"", "a\\\\b\n"},
    // Refusals, in the order kind, interpolation, suffix, prefix.
    {"command", "`ls`", "NotStringLiteral", true},
    {"interpolated", "\"a $x\"", "Interpolated", true},
    {"suffixed", "r\"x\"i", "Suffixed", true},
    {"string macro", "md\"x\"", "NonRawPrefix", true},
    // CR LF becomes LF only in triple-quoted literals, spanning both bytes.
    {"triple-quoted CR LF", "\"\"\"\r\n  a\r\n  \"\"\"", "a\n", false, {{0, 1, 7, 1, 1}, {1, 1, 8, 1, 2}}},
    {"triple-quoted lone CR", "\"\"\"a\rb\"\"\"", "a\nb"},
    {"single-quoted CR LF", "\"a\r\nb\"", "a\r\nb"},
    {"empty", "\"\"", ""},
    {"empty triple-quoted", "\"\"\"\"\"\"", ""},
};
// clang-format on

TEST(DocstringText, TextsRefusalsAndMaps) {
  for (const TextCase& c : CASES) {
    SCOPED_TRACE(c.name);
    ParseResult parsed = parse_source(c.source);
    SyntaxNode literal = first_literal(parsed.root);
    ASSERT_TRUE(literal);
    auto doc = docstring_text(literal);
    if (c.refused) {
      ASSERT_FALSE(doc.has_value());
      EXPECT_EQ(doc_text_error_name(doc.error()), c.text);
      continue;
    }
    ASSERT_TRUE(doc.has_value()) << doc_text_error_name(doc.error());
    EXPECT_EQ(doc->text, c.text);
    EXPECT_EQ(doc->map.text_len, doc->text.size());
    if (!c.runs.empty()) {
      EXPECT_EQ(doc->map.runs, c.runs);
    }
    EXPECT_EQ(describe(check_docstring_map(c.source, literal, *doc)), "");
  }
}

// The lookup that callers use lands on character starts.
TEST(DocstringText, FileOffsetsSnapToCharacterStarts) {
  struct SnapCase {
    std::string_view source;
    uint32_t first, last;  // file offsets, inclusive
    uint32_t doc;
  };
  const SnapCase snaps[] = {
      {R"("\u0041\u00e9")", 7, 12, 1},
      {R"("\xc3\xa9")", 5, 8, 0},
      {"\"x\xc3\xa9\"", 3, 3, 1},
  };
  for (const SnapCase& c : snaps) {
    SCOPED_TRACE(c.source);
    auto doc = docstring_text(first_literal(parse_source(c.source).root));
    ASSERT_TRUE(doc.has_value());
    for (uint32_t offset = c.first; offset <= c.last; ++offset) EXPECT_EQ(doc->file_offset_to_doc(offset), c.doc);
  }
}

}  // namespace
