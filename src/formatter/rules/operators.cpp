#include "formatter/rules/operator_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// The operands of a chain with one space before each operator and a break
// point after it: `a < b <= c`, `c ? x : y`.
struct SpacedChain {
  Doc first;
  DocList parts;
  size_t operands = 0;
  size_t operators = 0;
};

// None when a comment stands among the children, a token is not an operator
// that `accepts` takes, or operands and operators do not alternate, operand
// first and last.
template <class Accepts>
std::optional<SpacedChain> collect_spaced_chain(FormatContext& context, const SyntaxNode& node, Accepts accepts) {
  DocArena& arena = context.arena;
  SpacedChain chain;
  bool pending_line = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    bool expect_operand = chain.operands == chain.operators;
    if (child.is_node()) {
      if (!expect_operand) return std::nullopt;
      Doc doc = format_node(context, child.as_node());
      if (chain.operands++ == 0) {
        chain.first = doc;
        continue;
      }
      if (pending_line) chain.parts.push_back(DocArena::LINE);
      pending_line = false;
      chain.parts.push_back(doc);
      continue;
    }
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    if (expect_operand || !accepts(kind)) return std::nullopt;
    chain.parts.push_back(arena.text(" "));
    chain.parts.push_back(arena.text(child.as_token().text()));
    pending_line = true;
    ++chain.operators;
  }
  if (chain.operands < 2 || chain.operands != chain.operators + 1) return std::nullopt;
  return chain;
}

Doc spaced_chain_doc(DocArena& arena, const SpacedChain& chain) {
  return arena.group(arena.concat({chain.first, arena.indent(arena.concat(chain.parts))}));
}

}  // namespace

Doc format_comparison(FormatContext& context, const SyntaxNode& node) {
  auto chain = collect_spaced_chain(context, node, [](SyntaxKind kind) { return !is_comment_kind(kind); });
  if (!chain) return format_verbatim(context, node);
  return spaced_chain_doc(context.arena, *chain);
}

Doc format_ternary(FormatContext& context, const SyntaxNode& node) {
  auto chain = collect_spaced_chain(
      context, node, [](SyntaxKind kind) { return kind == SyntaxKind::QUESTION || kind == SyntaxKind::COLON; });
  if (!chain || chain->operands != 3) return format_verbatim(context, node);
  return spaced_chain_doc(context.arena, *chain);
}

Doc format_range_expr(FormatContext& context, const SyntaxNode& node) {
  DocList parts;
  size_t operands = 0;
  // The last operand or colon, whose junction with the next one is checked:
  // `a : :b : c` printed tight would start with `a::b`.
  SyntaxElement previous;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    bool expect_operand = !previous || previous.is_token();
    if (child.is_node()) {
      if (!expect_operand) return format_verbatim(context, node);
      if (previous && !elements_join_cleanly(previous, child)) return format_verbatim(context, node);
      parts.push_back(format_node(context, child.as_node()));
      ++operands;
      previous = child;
      continue;
    }
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE) continue;
    // A line break or a comment keeps the range as written.
    if (kind != SyntaxKind::COLON || expect_operand || !elements_join_cleanly(previous, child))
      return format_verbatim(context, node);
    parts.push_back(context.arena.text(":"));
    previous = child;
  }
  if (operands < 2 || !previous || previous.is_token()) return format_verbatim(context, node);
  return context.arena.concat(parts);
}

Doc format_arrow(FormatContext& context, const SyntaxNode& node) {
  std::vector<SyntaxNode> sides;
  bool arrow = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      sides.push_back(child.as_node());
      continue;
    }
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    if (kind != SyntaxKind::ARROW || arrow) return format_verbatim(context, node);
    arrow = true;
  }
  if (!arrow || sides.size() != 2) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  return arena.concat({format_node(context, sides[0]), arena.text(" -> "), format_node(context, sides[1])});
}

}  // namespace quelm::format
