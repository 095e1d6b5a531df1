#pragma once
// The kinds of the lossless syntax tree and of the lexer's tokens, both made
// from the one list in kinds.def.
//
// Both numberings are fixed: kinds are stored in the tree as raw 16-bit
// numbers and compared and converted by number throughout the program.
//
//   SyntaxKind   0 ROOT, 1-87 nodes, 88-91 trivia, 92-110 literal and lexical
//                tokens, 111-141 keywords, 142-259 operators, 260-269
//                punctuation, 270-272 Unicode operator classes, 273 ERROR.
//   TokenKind    t = 0..184 is syntax kind t + 88; 185-189 are five further
//                precedence classes of Unicode operators, which the tree
//                records as UNICODE_OP.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quelm::syntax {

// What a kind stands for. The kinds of each class but Node have consecutive
// numbers.
enum class KindClass : uint8_t {
  Node,             // a node of the tree, ROOT and ERROR among them
  Trivia,           // whitespace, line breaks and comments
  Lexical,          // names, literals, string pieces and the lexer's error tokens
  Keyword,          // the reserved words
  Operator,         // the operators with a kind of their own: `+`, `.+=`, `÷=`, `'`
  Punctuation,      // brackets, `,`, `;`, `@` and `$`
  UnicodeOperator,  // the precedence classes of single-character Unicode operators
};

enum class SyntaxKind : uint16_t {
#define QUELM_NODE_KIND(name) name,
#define QUELM_TOKEN_KIND(kind_class, name) name,
#include "syntax/kinds.def"
};

enum class TokenKind : uint8_t {
#define QUELM_TOKEN_KIND(kind_class, name) name,
#define QUELM_EXTRA_TOKEN_KIND(kind_class, name) name,
#include "syntax/kinds.def"
};

namespace kinds_detail {

inline constexpr KindClass SYNTAX_KIND_CLASSES[] = {
#define QUELM_NODE_KIND(name) KindClass::Node,
#define QUELM_TOKEN_KIND(kind_class, name) KindClass::kind_class,
#include "syntax/kinds.def"
};

inline constexpr KindClass TOKEN_KIND_CLASSES[] = {
#define QUELM_TOKEN_KIND(kind_class, name) KindClass::kind_class,
#define QUELM_EXTRA_TOKEN_KIND(kind_class, name) KindClass::kind_class,
#include "syntax/kinds.def"
};

// The first and the last number of a class's kinds.
struct KindRun {
  uint16_t first;
  uint16_t last;
};

template <size_t N>
constexpr KindRun run_of(const KindClass (&classes)[N], KindClass kind_class) {
  KindRun run{UINT16_MAX, 0};
  for (size_t k = 0; k < N; ++k) {
    if (classes[k] != kind_class) continue;
    if (run.first == UINT16_MAX) run.first = static_cast<uint16_t>(k);
    run.last = static_cast<uint16_t>(k);
  }
  return run;
}

// One comparison: below the first number, the difference wraps around.
constexpr bool in_run(uint32_t raw, KindRun run) { return raw - run.first <= uint32_t{run.last} - run.first; }

inline constexpr KindRun SYNTAX_TRIVIA = run_of(SYNTAX_KIND_CLASSES, KindClass::Trivia);
inline constexpr KindRun SYNTAX_KEYWORDS = run_of(SYNTAX_KIND_CLASSES, KindClass::Keyword);
inline constexpr KindRun TOKEN_TRIVIA = run_of(TOKEN_KIND_CLASSES, KindClass::Trivia);
inline constexpr KindRun TOKEN_KEYWORDS = run_of(TOKEN_KIND_CLASSES, KindClass::Keyword);

// The token kinds that are syntax kinds too, all but the extra ones, stand
// in both enums in the same order from these numbers on.
inline constexpr uint16_t FIRST_TOKEN_SYNTAX_KIND = SYNTAX_TRIVIA.first;
inline constexpr uint16_t SHARED_TOKEN_KIND_COUNT = 0
#define QUELM_TOKEN_KIND(kind_class, name) +1
#include "syntax/kinds.def"
    ;

}  // namespace kinds_detail

inline constexpr uint16_t SYNTAX_KIND_COUNT = std::size(kinds_detail::SYNTAX_KIND_CLASSES);
inline constexpr uint16_t TOKEN_KIND_COUNT = std::size(kinds_detail::TOKEN_KIND_CLASSES);

// The kind stored in the tree under this raw number; 274 or more is a broken
// invariant ("raw syntax kind {} out of range").
SyntaxKind syntax_kind_from_raw(uint16_t raw);

inline constexpr uint16_t raw_kind(SyntaxKind kind) { return static_cast<uint16_t>(kind); }

// Token kind t becomes syntax kind t + 88, except the five extra Unicode
// operator classes, which all become UNICODE_OP.
inline constexpr SyntaxKind token_kind_to_syntax_kind(TokenKind kind) {
  auto t = static_cast<uint16_t>(kind);
  return t < kinds_detail::SHARED_TOKEN_KIND_COUNT ? static_cast<SyntaxKind>(t + kinds_detail::FIRST_TOKEN_SYNTAX_KIND)
                                                   : SyntaxKind::UNICODE_OP;
}

// The upper-case name: the display form of a kind everywhere.
std::string_view kind_name(SyntaxKind kind);
std::string_view token_kind_name(TokenKind kind);

inline constexpr KindClass kind_class(SyntaxKind kind) { return kinds_detail::SYNTAX_KIND_CLASSES[raw_kind(kind)]; }
inline constexpr KindClass kind_class(TokenKind kind) {
  return kinds_detail::TOKEN_KIND_CLASSES[static_cast<uint8_t>(kind)];
}

inline constexpr bool is_trivia(SyntaxKind kind) {
  return kinds_detail::in_run(raw_kind(kind), kinds_detail::SYNTAX_TRIVIA);
}
inline constexpr bool is_trivia(TokenKind kind) {
  return kinds_detail::in_run(static_cast<uint8_t>(kind), kinds_detail::TOKEN_TRIVIA);
}

// `true` and `false` are keywords too.
inline constexpr bool is_keyword(SyntaxKind kind) {
  return kinds_detail::in_run(raw_kind(kind), kinds_detail::SYNTAX_KEYWORDS);
}
inline constexpr bool is_keyword(TokenKind kind) {
  return kinds_detail::in_run(static_cast<uint8_t>(kind), kinds_detail::TOKEN_KEYWORDS);
}

// Every syntax kind that is no token kind: the tokens' kinds are one run.
inline constexpr bool is_node_kind(SyntaxKind kind) {
  return raw_kind(kind) - uint32_t{kinds_detail::FIRST_TOKEN_SYNTAX_KIND} >= kinds_detail::SHARED_TOKEN_KIND_COUNT;
}

}  // namespace quelm::syntax
