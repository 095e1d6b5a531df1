/*
 * Helpers for checking a relex and adjusting what surrounds it: one compares a fresh lex with
 * expected tokens, one moves error offsets, and one recognises words with a grammar role.
 */
#include <array>

#include "syntax/lexer.hpp"
#include "syntax/reparse/reparse_parts.hpp"

namespace quelm::syntax {

bool relex_range(std::string_view text, std::span<const ExpectedToken> expected, std::optional<ExpectedShift> shift) {
  std::vector<LexToken> tokens = lex(text);
  if (tokens.size() != expected.size()) return false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    int64_t end = expected[i].end;
    // With index 1 and delta 2, expected ends 3, 5, 9 become 3, 7, 11.
    if (shift && i >= shift->index) end += shift->delta;
    // The end is kept signed so that a shift below zero is refused and does not wrap.
    if (end < 0 || token_kind_to_syntax_kind(tokens[i].kind) != expected[i].kind || tokens[i].end != end) return false;
  }
  return tokens.empty() || tokens.back().end == text.size();
}

std::vector<ParseError> shift_errors(std::span<const ParseError> errors, uint32_t threshold, int64_t delta) {
  std::vector<ParseError> shifted(errors.begin(), errors.end());
  for (ParseError& error : shifted) {
    // An error that starts before the threshold keeps both offsets, even when it ends beyond it.
    if (error.start < threshold) continue;
    error.start = static_cast<uint32_t>(error.start + delta);
    error.end = static_cast<uint32_t>(error.end + delta);
  }
  return shifted;
}

bool is_contextual_keyword(std::string_view text) {
  static constexpr std::array<std::string_view, 12> WORDS{
      "as", "in", "var", "\u2208", "isa", "doc", "type", "outer", "public", "abstract", "primitive", "typegroup"};
  for (std::string_view word : WORDS)
    if (text == word) return true;
  return false;
}

}  // namespace quelm::syntax
