// One edit: first a single token that can take it, then the run of top-level
// statements around it.

#include "syntax/reparse.hpp"
#include "syntax/reparse/reparse_parts.hpp"

namespace quelm::syntax {

namespace {

using K = SyntaxKind;

// The tokens that could hold the edit: for an insertion the token around the
// offset, or both tokens at a boundary (the left one first); for a
// replacement the token covering the whole range, if one does.
std::vector<SyntaxToken> candidate_tokens(const SyntaxNode& root, const SourceEdit& edit) {
  auto start = static_cast<uint32_t>(edit.start);
  auto end = static_cast<uint32_t>(edit.end);
  if (start == end) {
    tree::TypedTokenAtOffset<JuliaLanguage> found = token_at_offset(root, start);
    std::vector<SyntaxToken> candidates;
    if (found.left) candidates.push_back(found.left);
    if (found.right) candidates.push_back(found.right);
    return candidates;
  }
  SyntaxElement covering = covering_element(root, {start, end});
  if (covering.is_token()) return {covering.as_token()};
  return {};
}

std::optional<ParseResult> relex_token(std::string_view old_text, const ParseResult& old_parse,
                                       const SyntaxToken& token, const SourceEdit& edit, std::string_view new_text) {
  switch (token.kind()) {
    case K::WHITESPACE:
    case K::COMMENT:
    case K::BLOCK_COMMENT:
    case K::IDENT: return relex_in_place(old_text, old_parse, token, edit, new_text);
    case K::STRING_CONTENT: return relex_string_content(old_text, old_parse, token, edit, new_text);
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<ReparseResult> reparse_edit(std::string_view old_text, const ParseResult& old_parse,
                                          const SourceEdit& edit, std::string_view new_text) {
  if (!edit_fits(edit, old_text) || old_text.size() != new_text.size() - static_cast<uint64_t>(edit_delta(edit)))
    return std::nullopt;
  for (const SyntaxToken& token : candidate_tokens(old_parse.root, edit)) {
    if (std::optional<ParseResult> relexed = relex_token(old_text, old_parse, token, edit, new_text))
      return ReparseResult{std::move(*relexed), false};
  }
  if (std::optional<ParseResult> reparsed = reparse_subtree(old_text, old_parse, edit, new_text))
    return ReparseResult{std::move(*reparsed), true};
  return std::nullopt;
}

}  // namespace quelm::syntax
