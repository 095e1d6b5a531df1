/*
 * Pins the numbering and naming of the syntax kinds, and the text forms used to show tokens and
 * trees. Token kinds and tree kinds are separate enums tied by a fixed offset of 88, so a kind
 * inserted in one without the other breaks the table and the name loop. The debug form tests check
 * quoting on its own first, then on a one-token tree built through the green builder.
 */
#include "syntax/kinds.hpp"

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "syntax/debug_form.hpp"
#include "tree/builder.hpp"

using namespace quelm;
using namespace quelm::syntax;

TEST(SyntaxKinds, RawConversion) {
  EXPECT_EQ(syntax_kind_from_raw(273), SyntaxKind::ERROR);
  EXPECT_EQ(syntax_kind_from_raw(0), SyntaxKind::ROOT);
  try {
    // One past ERROR, the highest valid raw value. The catch block is used because the message is
    // checked as well as the exception type.
    syntax_kind_from_raw(274);
    FAIL() << "expected an invariant error";
  } catch (const InvariantError& error) {
    EXPECT_STREQ(error.what(), "raw syntax kind 274 out of range");
  }
}

TEST(SyntaxKinds, TokenKindsMapToTreeKinds) {
  struct Case {
    int token;
    SyntaxKind kind;
    int raw;
  } cases[] = {
      {0, SyntaxKind::WHITESPACE, 88},          {4, SyntaxKind::IDENT, 92},
      {121, SyntaxKind::TRANSPOSE, 209},        {181, SyntaxKind::DOLLAR, 269},
      {182, SyntaxKind::UNICODE_ASSIGN_OP, 270}, {183, SyntaxKind::UNICODE_RADICAL, 271},
  };
  for (const Case& c : cases) {
    // The tree kind is the token number plus 88: IDENT is token 4, so 4 + 88 = 92.
    SyntaxKind kind = token_kind_to_syntax_kind(static_cast<TokenKind>(c.token));
    EXPECT_EQ(kind, c.kind) << c.token;
    EXPECT_EQ(raw_kind(kind), c.raw) << c.token;
  }
  // From 184 on the offset no longer holds: six token kinds fold into the single tree kind
  // UNICODE_OP.
  for (int t = 184; t <= 189; ++t)
    EXPECT_EQ(token_kind_to_syntax_kind(static_cast<TokenKind>(t)), SyntaxKind::UNICODE_OP) << t;
  // Every shared token kind bears the name of its tree kind.
  for (int t = 0; t <= 184; ++t)
    EXPECT_EQ(token_kind_name(static_cast<TokenKind>(t)), kind_name(static_cast<SyntaxKind>(t + 88)));
  // Token names stay distinct even where the tree kinds fold together.
  EXPECT_EQ(token_kind_name(TokenKind::UNICODE_POWER_OP), "UNICODE_POWER_OP");
}

TEST(SyntaxKinds, Names) {
  EXPECT_EQ(kind_name(static_cast<SyntaxKind>(15)), "TOPLEVEL_SEMICOLON");
  EXPECT_EQ(kind_name(static_cast<SyntaxKind>(273)), "ERROR");
  EXPECT_EQ(kind_name(SyntaxKind::MACRO_NAME), "MACRO_NAME");
  EXPECT_EQ(raw_kind(SyntaxKind::MACRO_NAME), 87);
  EXPECT_EQ(raw_kind(SyntaxKind::WHERE_KW), 141);
  EXPECT_EQ(raw_kind(SyntaxKind::DOT_XOR_EQ), 259);
  EXPECT_EQ(raw_kind(SyntaxKind::LPAREN), 260);
}

TEST(DebugForm, QuotesAndCutsTokenTexts) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Kept as its own string because a hex escape takes in every hex digit after it: "\xA9bbbb" in
  // one literal would be read as one escape.
  const std::string e_acute = "\xC3\xA9";
  // Lengths count bytes. A text of 24 bytes is shown whole; one of 25 is cut after byte 21 and
  // gets " ...", and the cut moves forward when it would split a character.
  const Case cases[] = {
      {"x", "\"x\""},
      {std::string(24, 'a'), "\"" + std::string(24, 'a') + "\""},
      {std::string(25, 'a'), "\"" + std::string(21, 'a') + " ...\""},
      // A two-byte character over byte 21: the cut moves past it.
      {std::string(20, 'a') + e_acute + "bbbb", "\"" + std::string(20, 'a') + e_acute + " ...\""},
      // A four-byte character from byte 20: cut at 24.
      {std::string(20, 'a') + "\xF0\x9F\x98\x80" + "b", "\"" + std::string(20, 'a') + "\xF0\x9F\x98\x80 ...\""},
      {"a\tb\"c\\d'e", "\"a\\tb\\\"c\\\\d'e\""},
      {"\r\n", "\"\\r\\n\""},
      {std::string("\0", 1), "\"\\0\""},
      {"\x01\x7F", "\"\\u{1}\\u{7f}\""},
      {"\xC2\xA0", "\"\\u{a0}\""},              // no-break space (Zs)
      {"\xE2\x80\x8B", "\"\\u{200b}\""},        // zero width space (Cf)
      {"\xE2\x80\xA8", "\"\\u{2028}\""},        // line separator (Zl)
      {"e\xCC\x81", "\"e\\u{301}\""},           // combining acute accent extends a grapheme
      {"\xEE\x80\x80", "\"\\u{e000}\""},        // private use
      {e_acute + "\xCE\xB1\xE2\x88\x80", "\"" + e_acute + "\xCE\xB1\xE2\x88\x80\""},
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB", "\"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB\""},  // emoji with a skin-tone modifier
  };
  for (const Case& c : cases) EXPECT_EQ(quote_token_text(c.text), c.shown) << "text: " << c.text;
}

TEST(DebugForm, DumpsATree) {
  tree::GreenBuilder builder;
  builder.start_node(raw_kind(SyntaxKind::ROOT));
  builder.token(raw_kind(SyntaxKind::IDENT), "x");
  builder.finish_node();
  SyntaxNode root = tree::Node::new_root(builder.finish());
  // Each level indents by two spaces and each entry ends in a newline. The single forms below have
  // neither, and a node pointer prints just like its node.
  EXPECT_EQ(debug_dump(root), "ROOT@0..1\n  IDENT@0..1 \"x\"\n");
  EXPECT_EQ(debug_form(root), "ROOT@0..1");
  EXPECT_EQ(debug_form(root.first_token()), "IDENT@0..1 \"x\"");
  EXPECT_EQ(debug_form(SyntaxNodePtr::of(root)), "ROOT@0..1");
}
