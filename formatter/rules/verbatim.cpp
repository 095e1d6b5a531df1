#include "formatter/core/comments.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

namespace {

// Whether a node's only layout may stand for it without a concatenation
// around it (`ARG` over `NAME` over `x` is then one text). A blank text stays
// wrapped: the blanks that end a statement are cut from concatenations.
bool stands_alone(const DocArena& arena, Doc doc) {
  if (arena.tag(doc) != DocTag::Text) return true;
  return arena.text_of(doc).text().find_first_not_of(" \t\r\n") != std::string_view::npos;
}

}  // namespace

Doc format_verbatim(FormatContext& context, const syntax::SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList docs;
  // The spaces that end a line are dropped once its line break is seen.
  bool after_whitespace = false;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      docs.push_back(format_node(context, child.as_node()));
      after_whitespace = false;
      continue;
    }
    const syntax::SyntaxToken& token = child.as_token();
    SyntaxKind kind = token.kind();
    if (kind == SyntaxKind::NEWLINE && after_whitespace) docs.back() = DocArena::EMPTY;
    after_whitespace = kind == SyntaxKind::WHITESPACE;
    docs.push_back(kind == SyntaxKind::COMMENT ? arena.text(comment_text(token).text) : arena.text(token.text()));
  }
  if (docs.size() == 1 && stands_alone(arena, docs.front())) return docs.front();
  return arena.concat(docs);
}

}  // namespace quelm::format
