#pragma once
// The token sets that several parts of the grammar test against: brackets,
// block keywords, where statements end, and the operators that may stand for
// themselves as values or names.

#include "syntax/grammar/binding_powers.hpp"
#include "syntax/token_set.hpp"

namespace quelm::syntax::grammar {

inline constexpr TokenSet TRIVIA = TokenSet::of_class(KindClass::Trivia);
inline constexpr TokenSet KEYWORDS = TokenSet::of_class(KindClass::Keyword);
// UNICODE_ASSIGN_OP, UNICODE_RADICAL and the six precedence classes.
inline constexpr TokenSet UNICODE_OPERATORS = TokenSet::of_class(KindClass::UnicodeOperator);

inline constexpr TokenSet OPENERS{TokenKind::LPAREN, TokenKind::LBRACKET, TokenKind::LBRACE};
inline constexpr TokenSet CLOSERS{TokenKind::RPAREN, TokenKind::RBRACKET, TokenKind::RBRACE};

// The keywords that continue or close a block.
inline constexpr TokenSet BLOCK_KEYWORDS{TokenKind::END_KW, TokenKind::ELSEIF_KW, TokenKind::ELSE_KW,
                                         TokenKind::CATCH_KW, TokenKind::FINALLY_KW};

// Where a statement ends: at the line's end or a comment, a `;`, a closer or
// a keyword of the enclosing block.
inline constexpr TokenSet STATEMENT_ENDS =
    TokenSet{TokenKind::NEWLINE, TokenKind::COMMENT, TokenKind::SEMICOLON} | BLOCK_KEYWORDS | CLOSERS;

inline constexpr TokenSet NUMBERS = TokenSet::range(TokenKind::INTEGER, TokenKind::FLOAT32);
// The numbers and the malformed ones that the lexer marks (`0x`, `0x1.8`).
inline constexpr TokenSet NUMBER_LITERALS =
    NUMBERS | TokenSet{TokenKind::ERROR_INVALID_NUMBER, TokenKind::ERROR_HEX_FLOAT_NO_P};
// The numbers that a sign merges into (`-1.5`) and that a prefixed string
// takes as its suffix (`r"a"1`).
inline constexpr TokenSet DECIMAL_NUMBERS{TokenKind::INTEGER, TokenKind::FLOAT, TokenKind::FLOAT32};

// The plain ASCII operators that may name a function: `import Base: +`,
// `:+`, `@+`.
// clang-format off
inline constexpr TokenSet NAMEABLE_OPERATORS = [] {
  using enum TokenKind;
  return TokenSet{PLUS, MINUS, STAR, SLASH, BACKSLASH, SLASH_SLASH, CARET, PERCENT, PLUS_PERCENT, PLUS_PLUS,
                  MINUS_PERCENT, STAR_PERCENT, EQ_EQ, NOT_EQ, EQ_EQ_EQ, NOT_EQ_EQ, LT, LE, GT, GE, AND_AND, OR_OR,
                  SUBTYPE, SUPERTYPE, ARROW, LONG_ARROW, LEFT_RIGHT_ARROW, LEFT_LONG_ARROW, FAT_ARROW, SHL, SHR,
                  USHR, PIPE_GT, PIPE_LT, BANG, AMP, PIPE, TILDE};
}();
// clang-format on

// The plain operators that stand alone as values, `map(+, xs)` and `(:)`:
// those that name a function but the control flow of `&&`, `||` and `->`.
inline constexpr TokenSet PLAIN_OPERATOR_VALUES =
    (NAMEABLE_OPERATORS - TokenSet{TokenKind::AND_AND, TokenKind::OR_OR, TokenKind::ARROW}) |
    TokenSet{TokenKind::COLON};

// The dotted operators that stand alone as values: `(.+)`, `@.*`.
// clang-format off
inline constexpr TokenSet DOTTED_OPERATOR_VALUES = [] {
  using enum TokenKind;
  return TokenSet{DOT_PLUS, DOT_MINUS, DOT_STAR, DOT_SLASH, DOT_BACKSLASH, DOT_SLASH_SLASH, DOT_CARET, DOT_PERCENT,
                  DOT_EQ_EQ, DOT_NOT_EQ, DOT_EQ_EQ_EQ, DOT_NOT_EQ_EQ, DOT_LT, DOT_LE, DOT_GT, DOT_GE, DOT_SHL,
                  DOT_SHR, DOT_USHR, DOT_SUBTYPE, DOT_SUPERTYPE, DOT_FAT_ARROW, DOT_LONG_ARROW,
                  DOT_LEFT_LONG_ARROW, DOT_LEFT_RIGHT_ARROW, DOT_PIPE_GT, DOT_TILDE, DOT_AMP, DOT_PIPE};
}();
// clang-format on

inline constexpr TokenSet OPERATOR_VALUES =
    PLAIN_OPERATOR_VALUES | DOTTED_OPERATOR_VALUES | TokenSet{TokenKind::DOT_DOT} | UNICODE_OPERATORS;

// The operators that never stand as a value, nor start one: `=`, `&&`, `->`.
inline constexpr TokenSet NEVER_VALUES =
    ASSIGNMENT_OPERATORS | TokenSet{TokenKind::AND_AND, TokenKind::OR_OR, TokenKind::COLON_EQ,
                                    TokenKind::ARROW,   TokenKind::DOT,   TokenKind::DOT_DOT_DOT};

// The operators beyond the nameable ones and the assignments that a `:`
// quotes as a bare token: `:(:=)`, `:.`, `:$`, `:√`.
inline constexpr TokenSet COLON_QUOTE_OPERATORS =
    TokenSet{TokenKind::COLON_EQ, TokenKind::DOT, TokenKind::DOT_DOT, TokenKind::QUESTION, TokenKind::DOLLAR} |
    UNICODE_OPERATORS;
inline bool is_colon_quote_operator(TokenKind kind) { return COLON_QUOTE_OPERATORS.contains(kind); }

// The tokens right after an operand that rule out juxtaposition (`in` and
// `isa`, identifiers, are tested apart).
inline constexpr TokenSet JUXTAPOSITION_STOPS =
    TRIVIA | INFIX_OPERATORS | CLOSERS | BLOCK_KEYWORDS |
    TokenSet{TokenKind::DOT_DOT_DOT, TokenKind::COMMA, TokenKind::SEMICOLON, TokenKind::AT};
inline bool stops_juxtaposition(TokenKind kind) { return JUXTAPOSITION_STOPS.contains(kind); }

}  // namespace quelm::syntax::grammar
