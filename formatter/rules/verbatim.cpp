#include "formatter/core/comments.hpp"
#include "formatter/rules/keyword_rules.hpp"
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

// The node's own tokens, its child nodes by their rules, except that the
// child nodes before the first ";" keep their source text when
// `first_part_as_written`.
Doc verbatim_layout(FormatContext& context, const syntax::SyntaxNode& node, bool first_part_as_written) {
  DocArena& arena = context.arena;
  DocList docs;
  // The spaces that end a line are dropped once its line break is seen.
  bool after_whitespace = false;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      docs.push_back(first_part_as_written ? element_text_doc(context, child.as_node())
                                           : format_node(context, child.as_node()));
      after_whitespace = false;
      continue;
    }
    const syntax::SyntaxToken& token = child.as_token();
    SyntaxKind kind = token.kind();
    if (kind == SyntaxKind::SEMICOLON) first_part_as_written = false;
    if (kind == SyntaxKind::NEWLINE && after_whitespace) docs.back() = DocArena::EMPTY;
    after_whitespace = kind == SyntaxKind::WHITESPACE;
    docs.push_back(kind == SyntaxKind::COMMENT ? arena.text(comment_text(token).text) : arena.text(token.text()));
  }
  if (docs.size() == 1 && stands_alone(arena, docs.front())) return docs.front();
  return arena.concat(docs);
}

}  // namespace

Doc format_verbatim(FormatContext& context, const syntax::SyntaxNode& node) {
  return verbatim_layout(context, node, false);
}

// The statements after the first ";" of a top-level line are statements only
// while no line break stands before that ";" (else the parser keeps them as
// bare tokens): `f(a, b); t CC` broken as `f(a,⏎b); t CC` would lose `t CC`,
// and `f(a,⏎b); t` joined would gain a `t`. So what stands before it is kept
// as written. A line that is laid out as lines of its own never gets here.
Doc format_toplevel_semicolon(FormatContext& context, const syntax::SyntaxNode& node) {
  return verbatim_layout(context, node, true);
}

}  // namespace quelm::format
