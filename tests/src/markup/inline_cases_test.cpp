/*
 * Checks the inline markup parser by comparing a text dump of its tree with the expected one, case
 * by case. In the dump a token is its kind followed by its quoted text, and a node is its kind
 * with its children in square brackets. The tests are grouped by construct, and many cases cover
 * openers that find no closer: their characters must come back as TEXT, so no input is lost.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inline_dump.hpp"

namespace {

struct InlineCase {
  std::string text;
  std::string dump;
};

// Each text is dumped twice, the second time with the flag set, and both must give the same
// result. The word plain in the message tells which of the two failed.
void check_cases(const std::vector<InlineCase>& cases) {
  for (const InlineCase& c : cases) {
    EXPECT_EQ(inline_dump(c.text), c.dump) << "text: " << c.text;
    EXPECT_EQ(inline_dump(c.text, true), c.dump) << "plain, text: " << c.text;
  }
}

}  // namespace

// Dashes are taken from the left, three before two: four give an em dash and a single hyphen as
// text, five an em dash and an en dash. A special character that opens nothing starts a new TEXT
// token, which is why a*b gives two tokens instead of one. A backslash before a character that
// cannot be escaped stays in the text.
TEST(InlineParser, DashesEscapesAndFailedTriggers) {
  check_cases({
      {"a--b", R"~(TEXT "a" EN_DASH "--" TEXT "b")~"},
      {"a---b", R"~(TEXT "a" EM_DASH "---" TEXT "b")~"},
      {"----", R"~(EM_DASH "---" TEXT "-")~"},
      {"-----", R"~(EM_DASH "---" EN_DASH "--")~"},
      {"a-b -", R"~(TEXT "a-b -")~"},
      {R"~(\*x\*)~", R"~(ESCAPE "\\*" TEXT "x" ESCAPE "\\*")~"},
      {R"~(\a)~", R"~(TEXT "\\a")~"},
      {R"~(a\)~", R"~(TEXT "a" TEXT "\\")~"},
      {R"~(\\)~", R"~(ESCAPE "\\\\")~"},
      {"\\\xC3\xA9", "TEXT \"\\\\\xC3\xA9\""},
      {"a*b", R"~(TEXT "a" TEXT "*b")~"},
      {"Hi! there", R"~(TEXT "Hi" TEXT "! there")~"},
      {"", ""},
  });
}

// Emphasis may open and close inside a word, as in a_b_c, and ends at the first closer, so the
// second star of *a** is left as text. Empty strong text is not accepted: the four stars of ****
// become four separate tokens.
TEST(InlineParser, EmphasisAndStrong) {
  check_cases({
      {"**bold**", R"~(STRONG[MARKER "**" TEXT "bold" MARKER "**"])~"},
      {"__bold__", R"~(STRONG[MARKER "__" TEXT "bold" MARKER "__"])~"},
      {"****", R"~(TEXT "*" TEXT "*" TEXT "*" TEXT "*")~"},
      {"*a**", R"~(EMPHASIS[MARKER "*" TEXT "a" MARKER "*"] TEXT "*")~"},
      {"a_b_c", R"~(TEXT "a" EMPHASIS[MARKER "_" TEXT "b" MARKER "_"] TEXT "c")~"},
      // The closer is the first one, escaped or not.
      {R"~(*a\*)~", R"~(EMPHASIS[MARKER "*" TEXT "a" TEXT "\\" MARKER "*"])~"},
      {"**a *b* c**",
       R"~(STRONG[MARKER "**" TEXT "a " EMPHASIS[MARKER "*" TEXT "b" MARKER "*"] TEXT " c" MARKER "**"])~"},
      {"*[a](b)*",
       R"~(EMPHASIS[MARKER "*" LINK[MARKER "[" TEXT "a" MARKER "](" LINK_DESTINATION "b" MARKER ")"] MARKER "*"])~"},
  });
}

// The number of backticks decides the kind: two make math, one or three make code. If no closer of
// the same length follows, the first backtick becomes text and parsing starts again at the next
// one, so ``x` ends as a backtick and a code span. Content is not parsed further, and empty
// content has no text token, as $$ shows.
TEST(InlineParser, CodeSpansAndMath) {
  check_cases({
      {"`code`", R"~(CODE_SPAN[MARKER "`" CODE_TEXT "code" MARKER "`"])~"},
      {"``x^2``", R"~(INLINE_MATH[MARKER "``" MATH_TEXT "x^2" MARKER "``"])~"},
      {"```w```", R"~(CODE_SPAN[MARKER "```" CODE_TEXT "w" MARKER "```"])~"},
      {"``x`", R"~(TEXT "`" CODE_SPAN[MARKER "`" CODE_TEXT "x" MARKER "`"])~"},
      {"`a``", R"~(CODE_SPAN[MARKER "`" CODE_TEXT "a" MARKER "`"] TEXT "`")~"},
      {"``", R"~(TEXT "`" TEXT "`")~"},
      {"`*a*`", R"~(CODE_SPAN[MARKER "`" CODE_TEXT "*a*" MARKER "`"])~"},
      {"$x^2$", R"~(INLINE_MATH[MARKER "$" MATH_TEXT "x^2" MARKER "$"])~"},
      {"$$", R"~(INLINE_MATH[MARKER "$" MARKER "$"])~"},
      {"$a and $b", R"~(INLINE_MATH[MARKER "$" MATH_TEXT "a and " MARKER "$"] TEXT "b")~"},
  });
}

// A dollar sign is read as math if another one closes it, as the previous test shows; these cases
// have no second one. A name may carry dotted parts and one call, so $f(a)(b) stops before (b),
// and a dot with no name after it stays outside. An unclosed parenthesis turns the whole piece
// into text, and an escaped one does not count as closing.
TEST(InlineParser, Interpolations) {
  check_cases({
      {"$name rest", R"~(DOC_INTERPOLATION[MARKER "$" TEXT "name"] TEXT " rest")~"},
      {"$(f(x)) y", R"~(DOC_INTERPOLATION[MARKER "$" TEXT "(f(x))"] TEXT " y")~"},
      {"$ x", R"~(TEXT "$ x")~"},
      {"$f(a)(b)", R"~(DOC_INTERPOLATION[MARKER "$" TEXT "f(a)"] TEXT "(b)")~"},
      {"$a.b. c", R"~(DOC_INTERPOLATION[MARKER "$" TEXT "a.b"] TEXT ". c")~"},
      {"$x!?_1", R"~(DOC_INTERPOLATION[MARKER "$" TEXT "x!?_1"])~"},
      {"$\xCE\xB1+1", "DOC_INTERPOLATION[MARKER \"$\" TEXT \"\xCE\xB1\"] TEXT \"+1\""},
      {"$x(", R"~(TEXT "$x(")~"},
      {"$(a", R"~(TEXT "$(a")~"},
      {"$.", R"~(TEXT "$.")~"},
      {R"~($(a\)b))~", R"~(DOC_INTERPOLATION[MARKER "$" TEXT "(a\\)b)"])~"},
  });
}

// A link needs its parenthesis straight after the bracket, while an image also allows a space,
// which then belongs to the marker. Link text is parsed for inline markup, but an image's text
// stays raw. Brackets and parentheses may nest if balanced. A footnote label may be empty but may
// not contain a hyphen, so [^a-b](x) is read as a link. An empty destination leaves no
// LINK_DESTINATION token.
TEST(InlineParser, LinksImagesAndFootnoteReferences) {
  check_cases({
      {"[`sin`](@ref)", R"~(LINK[MARKER "[" CODE_SPAN[MARKER "`" CODE_TEXT "sin" MARKER "`"] )~"
                        R"~(MARKER "](" LINK_DESTINATION "@ref" MARKER ")"])~"},
      {"[a] (b)", R"~(TEXT "[a] (b)")~"},
      {"![a] (b)", R"~(IMAGE[MARKER "![" TEXT "a" MARKER "] (" LINK_DESTINATION "b" MARKER ")"])~"},
      {"![*a*](b c)", R"~(IMAGE[MARKER "![" TEXT "*a*" MARKER "](" LINK_DESTINATION "b c" MARKER ")"])~"},
      {"![a]", R"~(TEXT "!" TEXT "[a]")~"},
      {"[a[b]c](d(e)f)", R"~(LINK[MARKER "[" TEXT "a" TEXT "[b]c" MARKER "](" LINK_DESTINATION "d(e)f" MARKER ")"])~"},
      {R"~([a\]b](c))~",
       R"~(LINK[MARKER "[" TEXT "a" ESCAPE "\\]" TEXT "b" MARKER "](" LINK_DESTINATION "c" MARKER ")"])~"},
      {"[](x)", R"~(LINK[MARKER "[" MARKER "](" LINK_DESTINATION "x" MARKER ")"])~"},
      {"[a]()", R"~(LINK[MARKER "[" TEXT "a" MARKER "](" MARKER ")"])~"},
      {"[a](b", R"~(TEXT "[a](b")~"},
      {"[[a](b)", R"~(TEXT "[" LINK[MARKER "[" TEXT "a" MARKER "](" LINK_DESTINATION "b" MARKER ")"])~"},
      {"[^1]", R"~(FOOTNOTE_REFERENCE[MARKER "[^" LABEL "1" MARKER "]"])~"},
      {"[^note_a]", R"~(FOOTNOTE_REFERENCE[MARKER "[^" LABEL "note_a" MARKER "]"])~"},
      {"[^]", R"~(FOOTNOTE_REFERENCE[MARKER "[^" MARKER "]"])~"},
      {"[^\xC3\xA9\xD9\xA3]", "FOOTNOTE_REFERENCE[MARKER \"[^\" LABEL \"\xC3\xA9\xD9\xA3\" MARKER \"]\"]"},
      {"[^a-b](x)", R"~(LINK[MARKER "[" TEXT "^a-b" MARKER "](" LINK_DESTINATION "x" MARKER ")"])~"},
      {"[^a", R"~(TEXT "[^a")~"},
      {"[^", R"~(TEXT "[^")~"},
  });
}

TEST(InlineParser, Autolinks) {
  check_cases({
      {"<scheme://x>", R"~(AUTOLINK[MARKER "<" LINK_DESTINATION "scheme://x" MARKER ">"])~"},
      {"<mailto:someone>", R"~(AUTOLINK[MARKER "<" LINK_DESTINATION "mailto:someone" MARKER ">"])~"},
      {"<mailto:>", R"~(AUTOLINK[MARKER "<" LINK_DESTINATION "mailto:" MARKER ">"])~"},
      {"<a@b.c>", R"~(AUTOLINK[MARKER "<" LINK_DESTINATION "a@b.c" MARKER ">"])~"},
      {"<a @b.c>", R"~(TEXT "<a @b.c>")~"},
      {"<a\xC2\xA0@b>", "TEXT \"<a\xC2\xA0@b>\""},
      {"<a>", R"~(TEXT "<a>")~"},
      {"<>", R"~(TEXT "<>")~"},
      {"<a b://c>", R"~(AUTOLINK[MARKER "<" LINK_DESTINATION "a b://c" MARKER ">"])~"},
      // "<" is no escapable character: the backslash stays text.
      {R"~(\<a@b>)~", R"~(TEXT "\\" AUTOLINK[MARKER "<" LINK_DESTINATION "a@b" MARKER ">"])~"},
  });
}
