/*
 * Checks the operator tables and the lookups that decide whether an expression continues. The
 * first test compares binding powers and operator predicates by token kind alone. The second lexes
 * short texts and asks about token positions, where spaces, newlines, comments and suffixes change
 * the answer.
 */
#include <gtest/gtest.h>

#include "lexed_parser.hpp"
#include "syntax/grammar/grammar.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::syntax::grammar;

TEST(BindingPowers, Table) {
  struct Case {
    TokenKind kind;
    // A left power below the right groups to the left: after `a -`, the right side asks for 21 and
    // a second MINUS offers only 20. CARET, with 34 and 33, groups to the right. ARROW binds its
    // left side tightly at 35 but takes almost anything on its right at 1.
    uint8_t left, right;
  } cases[] = {
      {TokenKind::MINUS, 20, 21},   {TokenKind::CARET, 34, 33},       {TokenKind::FAT_ARROW, 4, 3},
      {TokenKind::PIPE_GT, 13, 14}, {TokenKind::PIPE_LT, 12, 11},     {TokenKind::COLON, 14, 15},
      {TokenKind::DOT_DOT, 14, 15}, {TokenKind::COLON_COLON, 36, 37}, {TokenKind::DOT, 40, 41},
      {TokenKind::ARROW, 35, 1},    {TokenKind::DOLLAR, 20, 21},      {TokenKind::COLON_EQ, 2, 1},
  };
  for (const Case& c : cases) {
    auto power = binary_binding_power(c.kind);
    ASSERT_TRUE(power) << token_kind_name(c.kind);
    EXPECT_EQ(power->left, c.left) << token_kind_name(c.kind);
    EXPECT_EQ(power->right, c.right) << token_kind_name(c.kind);
  }
  // Being infix does not imply having binding powers: PLUS_EQ and WHERE_KW have none. The reverse
  // trap is COLON_EQ, which has powers but is not an assignment operator here.
  EXPECT_FALSE(binary_binding_power(TokenKind::PLUS_EQ));
  EXPECT_TRUE(is_infix_operator(TokenKind::PLUS_EQ));
  EXPECT_TRUE(is_assignment_operator(TokenKind::PLUS_EQ));
  EXPECT_TRUE(is_infix_operator(TokenKind::WHERE_KW));
  EXPECT_FALSE(binary_binding_power(TokenKind::WHERE_KW));
  EXPECT_FALSE(is_assignment_operator(TokenKind::WHERE_KW));
  EXPECT_FALSE(is_assignment_operator(TokenKind::COLON_EQ));
  EXPECT_TRUE(is_colon_quote_operator(TokenKind::DOLLAR));
  EXPECT_TRUE(is_colon_quote_operator(TokenKind::UNICODE_RADICAL));
}

namespace {}  // namespace

TEST(BindingPowers, PeeksAndSplits) {
  // Across newlines a comment line stops the search.
  Lexed comment("a\n# c\n+ b");
  EXPECT_FALSE(peek_infix_operator(comment.parser, 1, true));
  Lexed across("a\n  + b");
  // Position 1 is the newline after `a`; the last argument says whether the search may cross it.
  auto found = peek_infix_operator(across.parser, 1, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, TokenKind::PLUS);
  EXPECT_FALSE(peek_infix_operator(across.parser, 1, false));

  Lexed touching("a +b");  // a ws + b
  // The arguments are the position after the left operand and that of the operator. Space before
  // but none after splits; space on both sides or on neither does not.
  EXPECT_TRUE(space_splits_operator(touching.parser, 1, 2));
  Lexed spaced("a + b");
  EXPECT_FALSE(space_splits_operator(spaced.parser, 1, 2));
  Lexed glued("a+b");
  EXPECT_FALSE(space_splits_operator(glued.parser, 1, 1));
  // The literal is broken in two because `b` is a hex digit and would otherwise be read as part of
  // the \x81 escape.
  Lexed suffixed(
      "a +\xE2\x82\x81"
      "b");  // +₁
  EXPECT_FALSE(space_splits_operator(suffixed.parser, 1, 2));

  // The words stand at even positions, with whitespace between. `is` and `inn` show that neither
  // part of an operator word nor a longer word matches.
  Lexed words("in isa is inn");
  EXPECT_TRUE(is_word_operator(words.parser, 0));
  EXPECT_TRUE(is_word_operator(words.parser, 2));
  EXPECT_FALSE(is_word_operator(words.parser, 4));
  EXPECT_FALSE(is_word_operator(words.parser, 6));
}
