#pragma once
// The precedence table of the expression parser: its levels, named, and the
// operators of each, laid out as a table.
//
// An expression is parsed at a minimum binding power. An operator joins the
// operand before it when its left power is at least that minimum, and parses
// the operand after it at its right power: a right power below the left one
// makes a level right-associative, one above it left-associative.
//
//   a - b - c   (a - b) - c      SUM 20 < 21
//   a ^ b ^ c   a ^ (b ^ c)      POWER 34 > 33
//   a = b = c   a = (b = c)      ASSIGNMENT 2 > 1

#include <array>
#include <cstdint>
#include <optional>

#include "syntax/token_set.hpp"

namespace quelm::syntax::grammar {

struct BindingPower {
  uint8_t left;
  uint8_t right;
};

// The levels, lowest first. Those without operators of their own in the
// table are joined by steps of the expression loop.
inline constexpr BindingPower ASSIGNMENT{2, 1};    // `=`, `+=`, `:=`, `~`
inline constexpr BindingPower TUPLE{2, 3};         // the comma of a bare tuple: `a, b = 1, 2`
inline constexpr BindingPower TERNARY{3, 2};       // `a ? b : c`; the branches take assignments
inline constexpr BindingPower PAIR{4, 3};          // `=>` and the long arrows `-->`, `<-->`
inline constexpr BindingPower LAZY_OR{6, 5};       // `||`
inline constexpr BindingPower LAZY_AND{8, 7};      // `&&`
inline constexpr BindingPower COMPARISON{10, 11};  // `<`, `==`, `<:`, `in`, `isa`; they chain
inline constexpr BindingPower PIPE_LEFT{12, 11};   // `<|`
inline constexpr BindingPower PIPE_RIGHT{13, 14};  // `|>`
inline constexpr BindingPower RANGE{14, 15};       // `:`, `..`
inline constexpr BindingPower INVALID{18, 19};     // `**` and `--`: Julia has no such operators
inline constexpr BindingPower SUM{20, 21};         // `+`, `-`, `|`, `$`
inline constexpr BindingPower PRODUCT{24, 25};     // `*`, `/`, `%`, `&`
inline constexpr BindingPower RATIONAL{28, 29};    // `//`
inline constexpr BindingPower BITSHIFT{30, 31};    // `<<`, `>>`, `>>>`
// `A where B` stands inside the right operand of `<<` and anything looser,
// not inside that of `^` or a prefix operator; its bounds take comparisons:
// `A where B <: C`.
inline constexpr BindingPower WHERE{31, COMPARISON.left};
// The operand of a prefix operator: `-a^b` is -(a^b), `-a * b` is (-a) * b.
// That of `<:` and `>:` takes a `where`: `<: T where T`.
inline constexpr uint8_t PREFIX_OPERAND = 32;
inline constexpr uint8_t SUBTYPE_OPERAND = WHERE.left;
inline constexpr BindingPower POWER{34, 33};  // `^`
// `2x` binds like `^`: `2^3x` is 2^(3x), `2x^2` is 2(x^2).
inline constexpr BindingPower JUXTAPOSITION = POWER;
// `->` takes a short left side and a long right one: `a + b -> c = 1` is
// a + (b -> (c = 1)).
inline constexpr BindingPower ANONYMOUS_FUNCTION{35, 1};
inline constexpr BindingPower DECLARATION{36, 37};   // `::`
inline constexpr BindingPower FIELD_ACCESS{40, 41};  // `a.b`

// The operators that a precedence level joins, as binary nodes.
struct PrecedenceLevel {
  BindingPower power;
  TokenSet operators;
};

// clang-format off
inline constexpr TokenSet COMPARISON_OPERATORS = [] {
  using enum TokenKind;
  return TokenSet{EQ_EQ, NOT_EQ, EQ_EQ_EQ, NOT_EQ_EQ, LT, LE, GT, GE, SUBTYPE, SUPERTYPE,
                  DOT_EQ_EQ, DOT_NOT_EQ, DOT_EQ_EQ_EQ, DOT_NOT_EQ_EQ, DOT_LT, DOT_LE, DOT_GT, DOT_GE,
                  DOT_SUBTYPE, DOT_SUPERTYPE, UNICODE_COMPARISON_OP};
}();

// `**` and `--`, plain and dotted: kept as operators and reported.
inline constexpr TokenSet INVALID_OPERATORS = [] {
  using enum TokenKind;
  return TokenSet{STAR_STAR, MINUS_MINUS, DOT_STAR_STAR, DOT_MINUS_MINUS};
}();

inline constexpr auto PRECEDENCE = [] {
  using enum TokenKind;
  return std::to_array<PrecedenceLevel>({
      {ASSIGNMENT, {COLON_EQ, TILDE, DOT_TILDE, UNICODE_ASSIGN_OP}},
      {PAIR, {LONG_ARROW, LEFT_RIGHT_ARROW, LEFT_LONG_ARROW, FAT_ARROW, DOT_FAT_ARROW, DOT_LONG_ARROW,
              DOT_LEFT_LONG_ARROW, DOT_LEFT_RIGHT_ARROW, UNICODE_OP}},
      {LAZY_OR, {OR_OR, DOT_OR_OR}},
      {LAZY_AND, {AND_AND, DOT_AND_AND}},
      {COMPARISON, COMPARISON_OPERATORS},
      {PIPE_LEFT, {PIPE_LT}},
      {PIPE_RIGHT, {PIPE_GT, DOT_PIPE_GT}},
      {RANGE, {COLON, DOT_DOT, UNICODE_COLON_OP}},
      {INVALID, INVALID_OPERATORS},
      {SUM, {PLUS, MINUS, PLUS_PERCENT, PLUS_PLUS, MINUS_PERCENT, PIPE, DOT_PLUS, DOT_MINUS, DOT_PIPE, DOLLAR,
             UNICODE_PLUS_OP}},
      {PRODUCT, {STAR, SLASH, BACKSLASH, PERCENT, STAR_PERCENT, AMP, DOT_STAR, DOT_SLASH, DOT_BACKSLASH,
                 DOT_PERCENT, DOT_AMP, UNICODE_TIMES_OP}},
      {RATIONAL, {SLASH_SLASH, DOT_SLASH_SLASH}},
      {BITSHIFT, {SHL, SHR, USHR, DOT_SHL, DOT_SHR, DOT_USHR}},
      {POWER, {CARET, DOT_CARET, UNICODE_POWER_OP}},
      {ANONYMOUS_FUNCTION, {ARROW}},
      {DECLARATION, {COLON_COLON}},
      {FIELD_ACCESS, {DOT}},
  });
}();
// clang-format on

// `=`, `.=` and the updating forms `+=`, `.+=`, which bind as ASSIGNMENT.
inline constexpr TokenSet ASSIGNMENT_OPERATORS = TokenSet{TokenKind::EQ, TokenKind::DOT_EQ} |
                                                 TokenSet::range(TokenKind::PLUS_EQ, TokenKind::XOR_EQ) |
                                                 TokenSet::range(TokenKind::DOT_PLUS_EQ, TokenKind::DOT_XOR_EQ);

// The operators of the table.
inline constexpr TokenSet BINARY_OPERATORS = [] {
  TokenSet operators;
  for (const PrecedenceLevel& level : PRECEDENCE) operators = operators | level.operators;
  return operators;
}();

// Every token that may continue an expression as an operator after its
// left operand, `where` and the `?` of a ternary among them.
inline constexpr TokenSet INFIX_OPERATORS =
    BINARY_OPERATORS | ASSIGNMENT_OPERATORS | TokenSet{TokenKind::WHERE_KW, TokenKind::QUESTION};

inline bool is_assignment_operator(TokenKind kind) { return ASSIGNMENT_OPERATORS.contains(kind); }
inline bool is_infix_operator(TokenKind kind) { return INFIX_OPERATORS.contains(kind); }
inline bool is_comparison_operator_kind(TokenKind kind) { return COMPARISON_OPERATORS.contains(kind); }

// The level of a binary operator of the table, or none.
std::optional<BindingPower> binary_binding_power(TokenKind kind);

}  // namespace quelm::syntax::grammar
