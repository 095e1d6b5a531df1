// An edit inside one whitespace, comment or identifier token, relexed where
// it stands: the token keeps its kind and only its text changes, so the tree
// keeps its shape and every error after it moves by the edit's length change.
//
// The lexer reads context, so the new token is relexed together with its
// neighbours: from the previous token's start, through the token, the next
// token and a few bytes after it. The relex must give the previous token,
// the new token and the next token where they were. For "2x+1" with x changed
// to e, "2e+1" lexes as one number: the relex sees it and declines.

#include <algorithm>

#include "syntax/lexer.hpp"
#include "syntax/reparse/reparse_parts.hpp"

namespace quelm::syntax {

namespace {

using K = SyntaxKind;

// Bytes relexed past the next token, so that the lexer looks ahead as far as
// it does in the whole text.
constexpr uint32_t LOOKAHEAD_BYTES = 8;

bool has_line_break(std::string_view text) { return text.find_first_of("\n\r") != std::string_view::npos; }

// Inside a literal or its interpolations the lexer is in a mode that a relex
// of a few tokens cannot reproduce.
bool is_inside_literal(const SyntaxToken& token) {
  for (SyntaxNode node = token.parent(); node; node = node.parent()) {
    K kind = node.kind();
    if (kind == K::STRING_LITERAL || kind == K::CMD_LITERAL || kind == K::NONSTANDARD_IDENTIFIER) return true;
  }
  return false;
}

bool touches_an_error(std::span<const ParseError> errors, TextRange range) {
  return std::ranges::any_of(errors, [&](const ParseError& e) { return e.start <= range.end && e.end >= range.start; });
}

// Whether the text lexes, from its start, into at least the expected tokens.
bool lexes_starting_with(std::string_view text, std::span<const ExpectedToken> expected) {
  std::vector<LexToken> tokens = lex(text);
  if (tokens.size() < expected.size()) return false;
  for (size_t i = 0; i < expected.size(); ++i)
    if (token_kind_to_syntax_kind(tokens[i].kind) != expected[i].kind || tokens[i].end != expected[i].end) return false;
  return true;
}

// The end of the relexed window in the old text: the end of the token that
// reaches LOOKAHEAD_BYTES past the next token, or the end of the text.
uint32_t window_end(const SyntaxToken& next, uint32_t text_end) {
  uint32_t wanted = next.range().end + LOOKAHEAD_BYTES;
  for (SyntaxToken token = next; token; token = token.next_token())
    if (token.range().end >= wanted) return token.range().end;
  return text_end;
}

}  // namespace

std::optional<ParseResult> relex_in_place(std::string_view old_text, const ParseResult& old_parse,
                                          const SyntaxToken& token, const SourceEdit& edit, std::string_view new_text) {
  std::string_view removed = old_text.substr(edit.start, edit.end - edit.start);
  if (has_line_break(edit.text) || has_line_break(removed)) return std::nullopt;
  TextRange range = token.range();
  K kind = token.kind();
  int64_t delta = edit_delta(edit);
  std::string new_token(token.text());
  new_token.replace(edit.start - range.start, edit.end - edit.start, edit.text);
  if (kind == K::IDENT && (is_contextual_keyword(token.text()) || is_contextual_keyword(new_token)))
    return std::nullopt;
  // Whether a block comment is closed is checked only where it ends the text.
  if (kind == K::BLOCK_COMMENT && range.end == old_text.size()) return std::nullopt;
  if (touches_an_error(old_parse.errors, range) || is_inside_literal(token)) return std::nullopt;

  SyntaxToken previous = token.prev_token();
  SyntaxToken next = token.next_token();
  uint32_t from = previous ? previous.offset() : range.start;
  uint32_t old_end = next ? window_end(next, static_cast<uint32_t>(old_text.size())) : range.end;
  std::vector<ExpectedToken> before;
  if (previous) before.push_back({previous.kind(), previous.range().end - from});
  std::vector<ExpectedToken> after = before;
  before.push_back({kind, range.end - from});
  after.push_back({kind, static_cast<uint32_t>(range.end + delta - from)});
  if (next) {
    before.push_back({next.kind(), next.range().end - from});
    after.push_back({next.kind(), static_cast<uint32_t>(next.range().end + delta - from)});
  }
  // The old window must lex on its own as it did in place, or its relex says
  // nothing of the whole text.
  if (!lexes_starting_with(old_text.substr(from, old_end - from), before)) return std::nullopt;
  if (!lexes_starting_with(new_text.substr(from, old_end + delta - from), after)) return std::nullopt;

  ParseResult result;
  result.errors = shift_errors(old_parse.errors, range.end, delta);
  result.root = token.replace_with(tree::make_green_token(raw_kind(kind), new_token));
  return result;
}

}  // namespace quelm::syntax
