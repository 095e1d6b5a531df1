// The names and texts that summaries keep: identifiers, collapsed source
// text, direct child tokens.

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "semantic/summarize.hpp"

namespace quelm::semantic {

// The kind of the node decides which token carries the name: IDENT for a plain name, the string
// content for `var"x y"`, which gives `x y` without the wrapper. The first match wins; another
// kind of node, or one lacking that token, gives nothing, so callers must test the result.
std::optional<std::string> identifier_text(const SyntaxNode& node) {
  SyntaxKind wanted;
  if (node.kind() == SyntaxKind::NAME) {
    wanted = SyntaxKind::IDENT;
  } else if (node.kind() == SyntaxKind::NONSTANDARD_IDENTIFIER) {
    wanted = SyntaxKind::STRING_CONTENT;
  } else {
    return std::nullopt;
  }
  for (const auto& element : node.children_with_tokens()) {
    if (element.is_token() && element.as_token().kind() == wanted) return std::string(element.as_token().text());
  }
  return std::nullopt;
}

bool has_child_token(const SyntaxNode& node, SyntaxKind kind) {
  for (const auto& element : node.children_with_tokens()) {
    if (element.is_token() && element.as_token().kind() == kind) return true;
  }
  return false;
}

std::optional<SyntaxToken> last_ident_token(const SyntaxNode& node) {
  std::optional<SyntaxToken> last;
  for (const auto& element : node.children_with_tokens()) {
    // Later tokens overwrite earlier ones, so the loop has to run to the end; identifiers inside
    // child nodes do not count.
    if (element.is_token() && element.as_token().kind() == SyntaxKind::IDENT) last = element.as_token();
  }
  return last;
}

std::string collapsed_text(const SyntaxNode& node) {
  std::string text = node.text();
  std::string out;
  out.reserve(text.size());
  bool pending_blank = false;
  for (size_t i = 0; i < text.size();) {
    uint32_t length = utf8::char_length_or_one(text, i);
    if (unicode::white_space_at(text, i)) {
      // White space is only noted here and written as one blank before the next visible character.
      // Runs therefore shrink to one blank, leading ones are dropped because `out` is still empty,
      // and trailing ones are never written.
      pending_blank = !out.empty();
    } else {
      if (pending_blank) out.push_back(' ');
      pending_blank = false;
      out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

}  // namespace quelm::semantic
