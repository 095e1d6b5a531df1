#include "formatter/verify/source_facts.hpp"

#include <algorithm>

#include "tree/green.hpp"

namespace quelm::format {

namespace {

using syntax::raw_kind;
using syntax::SyntaxKind;

VerifiedComment line_comment(std::string_view text) {
  size_t last = text.find_last_not_of(" \t");
  return {text.substr(0, last == std::string_view::npos ? 0 : last + 1), SyntaxKind::COMMENT};
}

// Equal once every "\r\n" reads as "\n".
bool equal_but_crlf(std::string_view a, std::string_view b) {
  if (a == b) return true;
  size_t i = 0, j = 0;
  while (true) {
    if (i + 1 < a.size() && a[i] == '\r' && a[i + 1] == '\n') ++i;
    if (j + 1 < b.size() && b[j] == '\r' && b[j + 1] == '\n') ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i++] != b[j++]) return false;
  }
}

}  // namespace

// The walk reads the green tree, with offsets of its own: stepping cursors
// through every token costs several times as much.
SourceFacts collect_source_facts(const syntax::SyntaxNode& root, std::string_view source) {
  struct Frame {
    const tree::GreenNode* node;
    uint32_t next_child;
    uint32_t offset;
  };
  SourceFacts facts;
  std::vector<Frame> stack{{&root.green(), 0, root.offset()}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next_child == frame.node->child_count()) {
      stack.pop_back();
      continue;
    }
    uint32_t index = frame.next_child++;
    tree::GreenElementRef child = frame.node->child(index);
    uint32_t offset = frame.offset + frame.node->child_offset(index);
    // Texts are viewed in the source, which the tree reproduces byte for
    // byte: the tree can go before they are compared.
    std::string_view text = source.substr(offset, child->text_len);
    if (child->is_token) {
      if (child->kind == raw_kind(SyntaxKind::CHAR))
        facts.atoms.push_back({text, SyntaxKind::CHAR});
      else if (child->kind == raw_kind(SyntaxKind::COMMENT))
        facts.comments.push_back(line_comment(text));
      else if (child->kind == raw_kind(SyntaxKind::BLOCK_COMMENT))
        facts.comments.push_back({text, SyntaxKind::BLOCK_COMMENT});
    } else if (child->kind == raw_kind(SyntaxKind::NONSTANDARD_IDENTIFIER)) {
      facts.atoms.push_back({text, SyntaxKind::NONSTANDARD_IDENTIFIER});
    } else {
      stack.push_back({child->as_node(), 0, offset});
    }
  }
  return facts;
}

bool comments_equal(std::span<const VerifiedComment> a, std::span<const VerifiedComment> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const VerifiedComment& x, const VerifiedComment& y) {
    return x.kind == y.kind && equal_but_crlf(x.text, y.text);
  });
}

}  // namespace quelm::format
