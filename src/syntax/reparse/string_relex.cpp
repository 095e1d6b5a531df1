// An edit inside the content of a string literal, relexed with the whole
// literal: the literal must lex on its own into the same tokens before and
// after the edit, the content's end and all later ends moved by the edit's
// length change. Line breaks are allowed: "a\nb" stays one content token.

#include <algorithm>

#include "syntax/literal_content.hpp"
#include "syntax/reparse/reparse_parts.hpp"

namespace quelm::syntax {

namespace {

using K = SyntaxKind;

bool is_string_parent(K kind) {
  return kind == K::STRING_LITERAL || kind == K::CMD_LITERAL || kind == K::NONSTANDARD_IDENTIFIER;
}

// The literal's tokens, nested ones included, as the relex must find them.
std::vector<ExpectedToken> expected_tokens(const SyntaxNode& literal) {
  std::vector<ExpectedToken> expected;
  uint32_t start = literal.offset();
  for (const SyntaxToken& token : literal.tokens()) expected.push_back({token.kind(), token.range().end - start});
  return expected;
}

// The new content token, found again in the new tree.
SyntaxToken token_starting_at(const SyntaxNode& root, uint32_t offset) {
  tree::TypedTokenAtOffset<JuliaLanguage> found = token_at_offset(root, offset);
  return found.right && found.right.offset() == offset ? found.right : found.first();
}

}  // namespace

std::optional<ParseResult> relex_string_content(std::string_view old_text, const ParseResult& old_parse,
                                                const SyntaxToken& token, const SourceEdit& edit,
                                                std::string_view new_text) {
  SyntaxNode literal = token.parent();
  if (!literal || !is_string_parent(literal.kind())) return std::nullopt;
  TextRange span = literal.range();
  if (std::ranges::any_of(old_parse.errors,
                          [&](const ParseError& e) { return e.start <= span.end && e.end >= span.start; }))
    return std::nullopt;

  std::vector<ExpectedToken> expected = expected_tokens(literal);
  uint32_t content_end = token.range().end - span.start;
  auto own = std::ranges::find(expected, ExpectedToken{K::STRING_CONTENT, content_end});
  if (own == expected.end()) return std::nullopt;
  size_t index = static_cast<size_t>(own - expected.begin());
  K closer = literal.kind() == K::CMD_LITERAL ? K::CMD_DELIM_CLOSE : K::STRING_DELIM_CLOSE;
  // An unterminated literal runs to the end of the text: what follows the
  // edit could join it.
  if (std::none_of(own + 1, expected.end(), [&](const ExpectedToken& e) { return e.kind == closer; }))
    return std::nullopt;

  std::string_view old_literal = old_text.substr(span.start, span.length());
  if (!relex_range(old_literal, expected)) return std::nullopt;
  int64_t delta = edit_delta(edit);
  std::string_view new_literal = new_text.substr(span.start, static_cast<size_t>(span.length() + delta));
  if (!relex_range(new_literal, expected, ExpectedShift{index, delta})) return std::nullopt;

  TextRange range = token.range();
  std::string_view content = new_literal.substr(range.start - span.start, static_cast<size_t>(range.length() + delta));
  ParseResult result;
  result.root = token.replace_with(tree::make_green_token(raw_kind(K::STRING_CONTENT), content));
  // The old content had no invalid escape or bare `$` (no error touches the
  // literal); the new one must have none either, or a full parse would report it.
  SyntaxToken edited = token_starting_at(result.root, range.start);
  if (has_decoded_escapes(edited) && string_content_has_fault(edited.text())) return std::nullopt;
  result.errors = shift_errors(old_parse.errors, span.end, delta);
  return result;
}

}  // namespace quelm::syntax
