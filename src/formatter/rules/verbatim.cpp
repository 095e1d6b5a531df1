#include "formatter/core/comments.hpp"
#include "formatter/rules/keyword_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"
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

// The run of blank tokens that ends `node`, one document each at the end of
// `docs`, as one space, or one line break when the run holds one. Nothing
// but blanks in the node: kept.
void collapse_final_blanks(DocArena& arena, const syntax::SyntaxNode& node, DocList& docs) {
  size_t blanks = 0;
  bool line_break = false;
  syntax::SyntaxElement child = node.last_child_or_token();
  for (; child && child.is_token() && is_line_trivia(child.kind()); child = child.prev_sibling_or_token()) {
    ++blanks;
    line_break = line_break || child.kind() == SyntaxKind::NEWLINE;
  }
  if (!child) return;
  for (; blanks > 0; --blanks) docs.pop_back();
  docs.push_back(line_break ? arena.text("\n") : DocArena::SPACE);
}

// The node's own tokens, its child nodes by their rules, except that the
// child nodes before the first ";" keep their source text when
// `first_part_as_written`.
Doc verbatim_layout(FormatContext& context, const syntax::SyntaxNode& node, bool first_part_as_written) {
  DocArena& arena = context.arena;
  DocList docs;
  // The spaces that end a line are dropped once its line break is seen.
  bool after_whitespace = false;
  bool ends_in_blank = false;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      docs.push_back(first_part_as_written ? element_text_doc(context, child.as_node())
                                           : format_node(context, child.as_node()));
      after_whitespace = false;
      ends_in_blank = false;
      continue;
    }
    const syntax::SyntaxToken& token = child.as_token();
    SyntaxKind kind = token.kind();
    if (kind == SyntaxKind::SEMICOLON) first_part_as_written = false;
    if (kind == SyntaxKind::NEWLINE && after_whitespace) docs.back() = DocArena::EMPTY;
    after_whitespace = kind == SyntaxKind::WHITESPACE;
    docs.push_back(kind == SyntaxKind::COMMENT ? arena.text(comment_text(token).text) : arena.text(token.text()));
    ends_in_blank = is_line_trivia(kind);
  }
  // Blanks that end a node come only from a construct the parser could not
  // close (`module [""  end`, `(,x⏎    )`); the layout around the node adds
  // its own space or line break after them, and kept whole they would grow
  // by that much on every pass. One space or one line break still parts the
  // node from what follows it. A file kept as written ends as it ends.
  if (ends_in_blank && node.kind() != SyntaxKind::ROOT) collapse_final_blanks(context.arena, node, docs);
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
