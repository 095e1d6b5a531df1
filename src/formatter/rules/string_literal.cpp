#include <string>

#include "formatter/core/flat_text.hpp"
#include "formatter/rules/keyword_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

namespace {

// An interpolation of tokens only (`$x`) reads as written.
bool holds_tokens_only(const syntax::SyntaxNode& node) { return !node.first_child(); }

}  // namespace

Doc element_text_doc(FormatContext& context, const syntax::SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList docs;
  for (const syntax::SyntaxToken& token : node.tokens()) docs.push_back(arena.text(token.text()));
  return docs.size() == 1 ? docs.front() : arena.concat(docs);
}

Doc format_string_literal(FormatContext& context, const syntax::SyntaxNode& literal) {
  // The program compares a command literal as it is written, interpolations
  // included: `echo $(a+b)` written as `echo $(a + b)` is another command.
  if (literal.kind() == SyntaxKind::CMD_LITERAL) return element_text_doc(context, literal);
  DocArena& arena = context.arena;
  DocList docs;
  for (const syntax::SyntaxElement& child : literal.children_with_tokens()) {
    if (child.is_token()) {
      docs.push_back(arena.text(child.as_token().text()));
      continue;
    }
    const syntax::SyntaxNode& node = child.as_node();
    if (node.kind() != SyntaxKind::INTERPOLATION) return element_text_doc(context, literal);
    if (holds_tokens_only(node)) {
      for (const syntax::SyntaxToken& token : node.tokens()) docs.push_back(arena.text(token.text()));
      continue;
    }
    // A line break in the expression would be a line break in the string.
    std::string flat;
    if (!flat_text_into(arena, format_node(context, node), flat)) return element_text_doc(context, literal);
    docs.push_back(arena.owned_text(std::move(flat)));
  }
  return docs.size() == 1 ? docs.front() : arena.concat(docs);
}

}  // namespace quelm::format
