// Inputs that scripts/fuzz-format found, each kept with the options it failed
// at and what must hold now. New findings join the table.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::format;

namespace {

struct Case {
  const char* name;
  std::string_view text;
  FormatOptions options;
  // The formatted text.
  std::string_view formatted;
  // Whether the safe mode takes the text as it stands; when not, it must take
  // the text with the chosen line ending applied (a line break inside a
  // string literal is part of the program).
  bool safe_as_is;
};

std::string_view ending_of(const FormatOptions& options, std::string_view text) {
  bool crlf = options.line_ending == LineEnding::Crlf ||
              (options.line_ending == LineEnding::Auto && first_line_break_is_crlf(syntax::parse_source(text).root));
  return crlf ? "\r\n" : "\n";
}

// clang-format off
const Case CASES[] = {
    // The line ending reaches into string literals, so the safe mode refuses
    // the text until it carries that ending itself.
    {"line break in a string at crlf", "\"\n\"", {7, 5, LineEnding::Crlf}, "\"\r\n\"\r\n", false},
    {"crlf line break in a string at lf", "\"a\r\nb\"\n", {0, 0, LineEnding::Lf}, "\"a\nb\"\n", false},
    {"line break in a string at auto", "x\r\ny = \"a\nb\"\n", {92, 4, LineEnding::Auto},
     "x\r\ny = \"a\r\nb\"\r\n", false},
    {"line break in a triple-quoted string at crlf", "\"\"\"\na\nb\"\"\"\n", {1, 8, LineEnding::Crlf},
     "\"\"\"\r\na\r\nb\"\"\"\r\n", true},
    // Macro arguments written side by side ran together once the float was
    // spelled out: `a0.5y(x)` became `a00.5y(x)`, one more 0 per pass.
    {"macro arguments side by side", "@test a0.5y(x)\n", {4294967295, 1, LineEnding::Lf}, "@test a0.5y(x)\n", true},
    {"macro arguments side by side, then spaced", "@m x.5 b\n", {92, 4, LineEnding::Auto}, "@m x.5 b\n", true},
    {"parentheses that keep a sign from its number, at a narrow width", "()=- 4", {6, 4, LineEnding::Crlf},
     "() = -(\r\n    4\r\n)\r\n", true},
    // A final line break after a bare `:` reads as whitespace after a quoting `:`.
    {"a text ending in a bare colon", "!:", {0, 0, LineEnding::Auto}, "!:", true},
    // A `$` that stood apart took the operand of a tight `:` as what it
    // interpolates: `$ :c` printed `$:c` is `$(:c)`.
    {"a spaced dollar before a tight colon", "[[[\"\"\"\"\"\",$ :c]]]", {6, 8, LineEnding::Crlf},
     "[\r\n        [\r\n                [\r\n                        \"\"\"\"\"\",\r\n"
     "                        $ :c,\r\n                ],\r\n        ],\r\n]\r\n",
     true},
    {"a spaced dollar before a tight colon and brackets", "[[(()()),$ :[\"\"\"\"\"\"]]]", {6, 8, LineEnding::Crlf},
     "[\r\n        [\r\n                (\r\n                        ()()\r\n                ),\r\n"
     "                $ :[\r\n                        \"\"\"\"\"\",\r\n                ],\r\n        ],\r\n]\r\n",
     true},
    // `l,; t` laid out as `l,` and `t` on the next line is the tuple `(l, t)`.
    {"a trailing comma before a semicolon", "module x\nl,;t\nend", {2, 3, LineEnding::Crlf},
     "module x\r\nl,;\r\nt\r\nend\r\n", true},
};

// Inputs that parse cleanly only because the parser leaves some tokens bare
// without an error (statements after a ";" on a line that a line break cut,
// an open literal after a statement); the checks that need a clean parse are
// made while it stays clean.
const Case BARE_TOKEN_CASES[] = {
    // Parameters with a comment printed two that stood side by side without
    // a comma as one name: `a b` became `ab`. Elements without a comma between
    // them are a syntax error, kept as written.
    {"parameters side by side", "f(;#\na b)\n", {27, 7, LineEnding::Auto}, "f(;#\na b)\n", true},
    {"parameters one comma apart", "f(;#\na, b # x\n c)\n", {92, 4, LineEnding::Auto},
     "f(;#\na, b # x\n c)\n", true},
    {"call arguments side by side", "for d in(h(M.0)())end", {4294967295, 6, LineEnding::Crlf},
     "for d in(h(M.0)())end\r\n", true},
    // The statements after the first ";" of a top-level line are statements
    // only while no line break comes before that ";": a file laid out as
    // written (`t CC` has no ";") broke `Cr!.&tgs` after its operator, and
    // `t CC` became bare tokens; joining lines gained a statement.
    // Now that `t CC` is an error, its line stays as written and the line
    // after it, which holds none, is laid out.
    {"a line broken before its first semicolon", "Cr!.&tgs;t CC\n\n@t!gs;eT()\n", {0, 1, LineEnding::Auto},
     "Cr!.&tgs;t CC\n\n@t!gs\neT()\n", true},
    {"a line joined before its first semicolon", "f(a,\n b); t\n", {92, 4, LineEnding::Auto},
     "f(a,\n b); t\n", true},
    // An opening quote left bare at the end of the text took the final line break in, one more per pass.
    {"a text ending in a bare opening quote", "global```````", {1, 3, LineEnding::Native}, "global```````", true},
    {"a text ending in bare string content", "\n@tssteet \"Recurrent\" beg\n  global BROKEN_TESTS o\")dn\n\ne\n",
     {10, 7, LineEnding::Native}, "@tssteet \"Recurrent\" beg\nglobal BROKEN_TESTS o\")dn\n\ne\n", true},
};

// Texts with syntax errors, whose statements that hold one keep their text.
// Laid out, the statements before them changed how the next pass read them
// (`(S)` broken over three lines made `s(;` and `(a)` parse cleanly), and
// the settled text lost what the first pass kept: such a text stays as
// written.
const Case BROKEN_STATEMENT_CASES[] = {
    {"a layout that mends a broken statement", "(S) s(;\n(a)", {0, 1, LineEnding::Auto}, "(S) s(;\n(a)", false},
    {"a layout that moves an error", "(i;kw...)oading?\n  loadmodel!(dst)", {16, 4, LineEnding::Crlf},
     "(i;kw...)oading?\n  loadmodel!(dst)", false},
};
// clang-format on

void check(const Case& c) {
  SCOPED_TRACE(c.name);
  FormatResult formatted = format_source(c.text, c.options);
  ASSERT_TRUE(formatted) << format_error_message(formatted.error());
  EXPECT_EQ(*formatted, c.formatted);
  FormatResult again = format_source(*formatted, c.options);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *formatted);
  if (!syntax::parse_source(c.text).errors.empty()) return;
  EXPECT_TRUE(syntax::parse_source(*formatted).errors.empty());
  EXPECT_EQ(static_cast<bool>(format_source_safe(c.text, c.options)), c.safe_as_is);
  Expected<std::string, OutputTooLarge> ended = apply_line_ending(std::string(c.text), ending_of(c.options, c.text));
  ASSERT_TRUE(ended);
  FormatResult safe = format_source_safe(*ended, c.options);
  ASSERT_TRUE(safe) << format_error_message(safe.error());
  EXPECT_EQ(*safe, *formatted);
}

}  // namespace

TEST(FormatFuzzRegression, FoundInputs) {
  for (const Case& c : CASES) {
    EXPECT_TRUE(syntax::parse_source(c.text).errors.empty()) << c.name;
    check(c);
  }
}

TEST(FormatFuzzRegression, FoundInputsWithBareTokens) {
  for (const Case& c : BARE_TOKEN_CASES) check(c);
}

TEST(FormatFuzzRegression, FoundInputsWithSyntaxErrors) {
  for (const Case& c : BROKEN_STATEMENT_CASES) {
    EXPECT_FALSE(syntax::parse_source(c.text).errors.empty()) << c.name;
    check(c);
  }
}

// A text that ends inside a literal or block comment left open gets no final
// line break, which would land inside it and grow on every pass; `using "a`
// parsed cleanly once, its open string taken as bare tokens.
TEST(FormatFuzzRegression, TextsEndingInsideAnOpenLiteral) {
  const FormatOptions options{92, 4, LineEnding::Lf};
  for (std::string_view text : {"using \"a", "x = \"a", "x = \"a$(b", "x = `a", "x = 'a", "#= a", "x = r\"a"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(syntax::parse_source(text).errors.empty());
    FormatResult formatted = format_source(text, options);
    ASSERT_TRUE(formatted);
    EXPECT_EQ(*formatted, text);
  }
}

// A construct left open after a line comment takes the text's final line
// break in; adding one more made every pass add another (`["" [[[][""]]]#`
// at width 6, its first `[` never closed).
TEST(FormatFuzzRegression, TextsEndingInsideAnOpenConstructAfterAComment) {
  for (std::string_view text : {"[\"\" [[[][\"\"]]]#", "[a [b]#\n", "begin x #", "f(a, #\n", "x; [a #", "[a b #\n  "}) {
    for (uint32_t width : {6u, 92u}) {
      SCOPED_TRACE(text);
      const FormatOptions options{width, 8, LineEnding::Crlf};
      FormatResult once = format_source(text, options);
      ASSERT_TRUE(once);
      FormatResult twice = format_source(*once, options);
      ASSERT_TRUE(twice);
      EXPECT_EQ(*twice, *once);
    }
  }
}

// The CRLF copy of a text formats to the CRLF copy of its formatted text. A
// line kept as written ended in a "\r" that counted as a column, so the line
// after it broke one column early: `g(k) = f(k)` at width 11 after `a b`.
TEST(FormatFuzzRegression, CrlfCopiesLayOutAsTheirOriginals) {
  const struct {
    std::string_view text;
    uint32_t width;
  } cases[] = {
      {"a b\ng(k) = f(k)\n", 11},
      {"f(x)0= 1\ngem(key) = @load_preference(key)\n", 32},
      {"a b\nx = \"\"\"\nab\"\"\" * f(k)\n", 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FormatOptions options{c.width, 4, LineEnding::Auto};
    FormatResult formatted = format_source(c.text, options);
    ASSERT_TRUE(formatted);
    Expected<std::string, OutputTooLarge> crlf = apply_line_ending(std::string(c.text), "\r\n");
    Expected<std::string, OutputTooLarge> expected = apply_line_ending(*formatted, "\r\n");
    ASSERT_TRUE(crlf && expected);
    FormatResult copy = format_source(*crlf, options);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, *expected);
  }
}
