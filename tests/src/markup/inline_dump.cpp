/*
 * Parses a text as the inline content of one paragraph and writes the result as a single line for
 * the tests to compare. The parse opens two nodes, runs the inline parser over all bytes and
 * closes them in reverse order before the builder yields its tree. The dump then walks that tree's
 * enter and leave events with a level counter in place of recursion.
 */
#include "inline_dump.hpp"

#include "markup/grammar/inlines.hpp"

using namespace quelm::syntax;

DocSyntaxNode parse_inline_paragraph(std::string_view text, bool plain) {
  markup::DocParser parser(text);
  parser.inline_tables.set_plain(plain);
  parser.doc_start_node(DocKind::DOC_ROOT);
  parser.doc_start_node(DocKind::PARAGRAPH);
  markup::parse_doc_inlines(parser, 0, static_cast<uint32_t>(text.size()));
  parser.doc_finish_node();
  parser.doc_finish_node();
  DocSyntaxNode root = quelm::tree::Node::new_root(parser.builder.finish());
  return root.first_child();
}

namespace {

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
}

}  // namespace

// Iterative: the hostile cases nest a thousand levels.
std::string compact_doc_children(const DocSyntaxNode& node) {
  std::string out;
  int level = 0;  // 1 inside `node` itself
  for (const auto& event : node.preorder_with_tokens()) {
    const DocSyntaxElement& element = event.item;
    bool enter = event.kind == quelm::tree::WalkKind::Enter;
    if (element.is_node()) level += enter ? 1 : -1;
    // Skips the start node's own enter and leave, and the leave of tokens, so each token is
    // written once. A child's leave brings the level from 2 back to 1 and still writes its
    // bracket.
    if (level == 0 || (element.is_node() && enter && level == 1) || (element.is_token() && !enter)) continue;
    if (!enter) {
      out += ']';
      continue;
    }
    if (!out.empty() && out.back() != '[') out += ' ';
    out += doc_kind_name(element.kind());
    if (element.is_node()) {
      out += '[';
    } else {
      out += ' ';
      append_quoted(out, element.as_token().text());
    }
  }
  return out;
}
