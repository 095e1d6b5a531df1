// Operators and punctuation: the longest ASCII spelling, the Unicode
// operators, operator suffixes ("+₁", "→′") and characters that start no
// token at all.

#include <array>

#include "syntax/lexer/lexer_state.hpp"
#include "syntax/token_set.hpp"

namespace quelm::syntax::lexing {
namespace {

struct Spelling {
  std::string_view text;
  TokenKind kind;
};

// Grouped by first character, longest first within a group; the last of each
// group is the single character, which always matches.
using enum TokenKind;
constexpr Spelling SPELLINGS[] = {
    {".>>>=", DOT_USHR_EQ},
    {".<-->", DOT_LEFT_RIGHT_ARROW},
    {".>>>", DOT_USHR},
    {".//=", DOT_SLASH_SLASH_EQ},
    {".<<=", DOT_SHL_EQ},
    {".>>=", DOT_SHR_EQ},
    {".-->", DOT_LONG_ARROW},
    {".<--", DOT_LEFT_LONG_ARROW},
    {".===", DOT_EQ_EQ_EQ},
    {".!==", DOT_NOT_EQ_EQ},
    {"...", DOT_DOT_DOT},
    {".==", DOT_EQ_EQ},
    {".!=", DOT_NOT_EQ},
    {".<=", DOT_LE},
    {".>=", DOT_GE},
    {".<<", DOT_SHL},
    {".>>", DOT_SHR},
    {".<:", DOT_SUBTYPE},
    {".>:", DOT_SUPERTYPE},
    {".//", DOT_SLASH_SLASH},
    {".**", DOT_STAR_STAR},
    {".--", DOT_MINUS_MINUS},
    {".=>", DOT_FAT_ARROW},
    {".|>", DOT_PIPE_GT},
    {".&&", DOT_AND_AND},
    {".||", DOT_OR_OR},
    {".+=", DOT_PLUS_EQ},
    {".-=", DOT_MINUS_EQ},
    {".*=", DOT_STAR_EQ},
    {"./=", DOT_SLASH_EQ},
    {".\\=", DOT_BACKSLASH_EQ},
    {".^=", DOT_CARET_EQ},
    {".%=", DOT_PERCENT_EQ},
    {".&=", DOT_AMP_EQ},
    {".|=", DOT_PIPE_EQ},
    {"..", DOT_DOT},
    {".+", DOT_PLUS},
    {".-", DOT_MINUS},
    {".*", DOT_STAR},
    {"./", DOT_SLASH},
    {".\\", DOT_BACKSLASH},
    {".^", DOT_CARET},
    {".%", DOT_PERCENT},
    {".=", DOT_EQ},
    {".<", DOT_LT},
    {".>", DOT_GT},
    {".~", DOT_TILDE},
    {".&", DOT_AMP},
    {".|", DOT_PIPE},
    {".!", DOT_BANG},
    {".", DOT},
    {"<-->", LEFT_RIGHT_ARROW},
    {"<--", LEFT_LONG_ARROW},
    {"<<=", SHL_EQ},
    {"<=", LE},
    {"<:", SUBTYPE},
    {"<|", PIPE_LT},
    {"<<", SHL},
    {"<", LT},
    {">>>=", USHR_EQ},
    {">>>", USHR},
    {">>=", SHR_EQ},
    {">=", GE},
    {">:", SUPERTYPE},
    {">>", SHR},
    {">", GT},
    {"===", EQ_EQ_EQ},
    {"==", EQ_EQ},
    {"=>", FAT_ARROW},
    {"=", EQ},
    {"!==", NOT_EQ_EQ},
    {"!=", NOT_EQ},
    {"!", BANG},
    {"+%=", PLUS_PERCENT_EQ},
    {"+%", PLUS_PERCENT},
    {"++", PLUS_PLUS},
    {"+=", PLUS_EQ},
    {"+", PLUS},
    {"-->", LONG_ARROW},
    {"-%=", MINUS_PERCENT_EQ},
    {"--", MINUS_MINUS},
    {"->", ARROW},
    {"-%", MINUS_PERCENT},
    {"-=", MINUS_EQ},
    {"-", MINUS},
    {"*%=", STAR_PERCENT_EQ},
    {"**", STAR_STAR},
    {"*%", STAR_PERCENT},
    {"*=", STAR_EQ},
    {"*", STAR},
    {"//=", SLASH_SLASH_EQ},
    {"//", SLASH_SLASH},
    {"/=", SLASH_EQ},
    {"/", SLASH},
    {"\\=", BACKSLASH_EQ},
    {"\\", BACKSLASH},
    {"^=", CARET_EQ},
    {"^", CARET},
    {"%=", PERCENT_EQ},
    {"%", PERCENT},
    {"&&", AND_AND},
    {"&=", AMP_EQ},
    {"&", AMP},
    {"||", OR_OR},
    {"|>", PIPE_GT},
    {"|=", PIPE_EQ},
    {"|", PIPE},
    {"::", COLON_COLON},
    {":=", COLON_EQ},
    {":", COLON},
    {"$=", DOLLAR_EQ},
    {"$", DOLLAR},
    {"~", TILDE},
    {"?", QUESTION},
    {"@", AT},
    {"(", LPAREN},
    {")", RPAREN},
    {"[", LBRACKET},
    {"]", RBRACKET},
    {"{", LBRACE},
    {"}", RBRACE},
    {",", COMMA},
    {";", SEMICOLON},
};
static_assert(std::size(SPELLINGS) == 123);

// The candidates of one first byte: SPELLINGS[first, first + count), and the
// second bytes that any longer candidate has. A second byte outside the mask
// goes straight to the single character.
struct OperatorGroup {
  uint8_t first = 0;
  uint8_t count = 0;
  std::array<uint64_t, 2> second_mask{};

  bool may_extend(int second) const {
    return second >= 0 && second < 128 && ((second_mask[second >> 6] >> (second & 63)) & 1) != 0;
  }
};

constexpr std::array<OperatorGroup, 256> GROUPS = [] {
  std::array<OperatorGroup, 256> groups{};
  for (size_t i = 0; i < std::size(SPELLINGS); ++i) {
    std::string_view text = SPELLINGS[i].text;
    OperatorGroup& group = groups[static_cast<unsigned char>(text[0])];
    if (group.count == 0) group.first = static_cast<uint8_t>(i);
    ++group.count;
    if (text.size() > 1) {
      auto second = static_cast<unsigned char>(text[1]);
      group.second_mask[second >> 6] |= uint64_t{1} << (second & 63);
    }
  }
  return groups;
}();

// The operators that may carry a suffix: "+₁", "==′".
// clang-format off
constexpr TokenSet SUFFIX_ACCEPTING{
    PLUS, MINUS, STAR, SLASH, BACKSLASH, SLASH_SLASH, CARET, PERCENT, PLUS_PERCENT,
    MINUS_PERCENT, STAR_PERCENT, EQ_EQ, NOT_EQ, EQ_EQ_EQ, NOT_EQ_EQ, LT, LE, GT, GE,
    LONG_ARROW, LEFT_RIGHT_ARROW, LEFT_LONG_ARROW, FAT_ARROW, SHL, SHR, USHR, PIPE_GT,
    PIPE_LT, AMP, PIPE, TRANSPOSE, DOT_PLUS, DOT_MINUS, DOT_STAR, DOT_SLASH, DOT_BACKSLASH,
    DOT_SLASH_SLASH, DOT_CARET, DOT_PERCENT, DOT_EQ_EQ, DOT_NOT_EQ, DOT_EQ_EQ_EQ,
    DOT_NOT_EQ_EQ, DOT_LT, DOT_LE, DOT_GT, DOT_GE, DOT_SHL, DOT_SHR, DOT_USHR, DOT_FAT_ARROW,
    DOT_LONG_ARROW, DOT_LEFT_LONG_ARROW, DOT_LEFT_RIGHT_ARROW, DOT_PIPE_GT, DOT_AMP, DOT_PIPE,
    UNICODE_OP, UNICODE_COMPARISON_OP, UNICODE_COLON_OP, UNICODE_PLUS_OP, UNICODE_TIMES_OP,
    UNICODE_POWER_OP};
// clang-format on

struct Candidate {
  uint32_t length = 0;  // 0: none
  TokenKind kind = TokenKind::ERROR_UNKNOWN_CHAR;
};

Candidate ascii_candidate(const Lexer& lx) {
  const OperatorGroup& group = GROUPS[lx.data[lx.pos]];
  if (group.count == 0) return {};
  const Spelling* spellings = SPELLINGS + group.first;
  const Spelling& single = spellings[group.count - 1];
  if (!group.may_extend(lx.byte(lx.pos + 1))) return {1, single.kind};
  auto rest = std::string_view(reinterpret_cast<const char*>(lx.data) + lx.pos, lx.size - lx.pos);
  for (uint32_t i = 0; i + 1 < group.count; ++i)
    if (rest.starts_with(spellings[i].text))
      return {static_cast<uint32_t>(spellings[i].text.size()), spellings[i].kind};
  return {1, single.kind};
}

// The Unicode operator whose character starts at `at`: the position itself,
// or the byte after a "." (`dotted`, ".×"), in which case the "." counts
// towards the length.
Candidate unicode_candidate(const Lexer& lx, uint32_t at, bool dotted) {
  utf8::Decoded c = lx.decode(at);
  if (c.length == 0) return {};
  uint32_t end = at + c.length;
  bool eq_follows = lx.byte_is(end, '=');
  switch (c.code_point) {
    case U'\u2212':  // minus sign
      if (eq_follows) return {end + 1 - lx.pos, dotted ? DOT_MINUS_EQ : MINUS_EQ};
      return {end - lx.pos, dotted ? DOT_MINUS : MINUS};
    case U'\u00B7':  // middle dots: times, and never an updating form
    case U'\u0387': return {end - lx.pos, UNICODE_TIMES_OP};
    case U'\u00F7':  // ÷=
      if (eq_follows) return {end + 1 - lx.pos, dotted ? DOT_DIV_EQ : DIV_EQ};
      break;
    case U'\u22BB':  // ⊻=
      if (eq_follows) return {end + 1 - lx.pos, dotted ? DOT_XOR_EQ : XOR_EQ};
      break;
    default: break;
  }
  std::optional<TokenKind> kind = unicode_operator_class(c.code_point);
  if (!kind || (dotted && *kind == UNICODE_ASSIGN_OP)) return {};
  return {end - lx.pos, *kind};
}

// No operator starts here: one character that may continue but not start an
// identifier (a combining mark, "²"), or one that fits nowhere (a control
// character, a no-break space, an invalid byte).
void lex_stray_character(Lexer& lx) {
  utf8::Decoded c = lx.decode(lx.pos);
  if (c.length == 0) return lx.emit(lx.pos + 1, ERROR_UNKNOWN_CHAR);
  lx.emit(lx.pos + c.length, is_identifier_char(c.code_point) ? ERROR_IDENTIFIER_START : ERROR_UNKNOWN_CHAR);
}

}  // namespace

void emit_with_suffix(Lexer& lx, uint32_t end, TokenKind kind) {
  if (SUFFIX_ACCEPTING.contains(kind)) {
    while (end < lx.size && lx.data[end] >= 0x80) {
      utf8::Decoded c = lx.decode(end);
      if (c.length == 0 || !is_operator_suffix(c.code_point)) break;
      end += c.length;
    }
  }
  lx.emit(end, kind);
}

void lex_operator(Lexer& lx) {
  unsigned char b = lx.data[lx.pos];
  Candidate ascii = ascii_candidate(lx);
  Candidate unicode;
  if (b >= 0x80)
    unicode = unicode_candidate(lx, lx.pos, false);
  else if (b == '.' && lx.byte(lx.pos + 1) >= 0x80)
    unicode = unicode_candidate(lx, lx.pos + 1, true);
  const Candidate& best = unicode.length >= ascii.length ? unicode : ascii;
  if (best.length == 0) return lex_stray_character(lx);
  emit_with_suffix(lx, lx.pos + best.length, best.kind);
}

}  // namespace quelm::syntax::lexing
