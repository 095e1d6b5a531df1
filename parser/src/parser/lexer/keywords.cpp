// The 31 reserved words. Looked up by length first, then by spelling: most
// identifiers fail on the length or the first comparison.

#include <array>

#include "parser/lexer.hpp"

namespace quelm {
namespace {

struct Keyword {
  std::string_view text;
  TokenKind kind;
};

constexpr Keyword KEYWORDS[] = {
    {"if", TokenKind::IF_KW},
    {"do", TokenKind::DO_KW},
    {"end", TokenKind::END_KW},
    {"for", TokenKind::FOR_KW},
    {"let", TokenKind::LET_KW},
    {"try", TokenKind::TRY_KW},
    {"else", TokenKind::ELSE_KW},
    {"true", TokenKind::TRUE_KW},
    {"macro", TokenKind::MACRO_KW},
    {"begin", TokenKind::BEGIN_KW},
    {"false", TokenKind::FALSE_KW},
    {"while", TokenKind::WHILE_KW},
    {"quote", TokenKind::QUOTE_KW},
    {"catch", TokenKind::CATCH_KW},
    {"break", TokenKind::BREAK_KW},
    {"const", TokenKind::CONST_KW},
    {"local", TokenKind::LOCAL_KW},
    {"using", TokenKind::USING_KW},
    {"where", TokenKind::WHERE_KW},
    {"elseif", TokenKind::ELSEIF_KW},
    {"struct", TokenKind::STRUCT_KW},
    {"module", TokenKind::MODULE_KW},
    {"return", TokenKind::RETURN_KW},
    {"global", TokenKind::GLOBAL_KW},
    {"import", TokenKind::IMPORT_KW},
    {"export", TokenKind::EXPORT_KW},
    {"finally", TokenKind::FINALLY_KW},
    {"mutable", TokenKind::MUTABLE_KW},
    {"function", TokenKind::FUNCTION_KW},
    {"continue", TokenKind::CONTINUE_KW},
    {"baremodule", TokenKind::BAREMODULE_KW},
};

constexpr size_t MAX_KEYWORD_LENGTH = 10;

// For each length, the index range of KEYWORDS holding the keywords of that
// length (the table is sorted by length).
struct LengthBucket {
  uint8_t first;
  uint8_t last;
};

constexpr std::array<LengthBucket, MAX_KEYWORD_LENGTH + 1> BUCKETS = [] {
  std::array<LengthBucket, MAX_KEYWORD_LENGTH + 1> buckets{};
  for (size_t i = 0; i < std::size(KEYWORDS); ++i) {
    LengthBucket& bucket = buckets[KEYWORDS[i].text.size()];
    if (bucket.first == bucket.last) bucket.first = static_cast<uint8_t>(i);
    bucket.last = static_cast<uint8_t>(i + 1);
  }
  return buckets;
}();

static_assert(std::size(KEYWORDS) == 31);

}  // namespace

std::optional<TokenKind> keyword_kind(std::string_view text) {
  if (text.size() > MAX_KEYWORD_LENGTH) return std::nullopt;
  LengthBucket bucket = BUCKETS[text.size()];
  for (size_t i = bucket.first; i < bucket.last; ++i)
    if (KEYWORDS[i].text == text) return KEYWORDS[i].kind;
  return std::nullopt;
}

}  // namespace quelm
