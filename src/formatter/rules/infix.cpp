#include <span>

#include "formatter/core/flat_text.hpp"
#include "formatter/rules/hugging.hpp"
#include "formatter/rules/junction.hpp"
#include "formatter/rules/operator_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"
#include "syntax/accessors.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// Printed without spaces and never broken: `x^2`, `1:n`, `a.b`, `x.^2`.
bool is_tight(SyntaxKind op) {
  return op == SyntaxKind::CARET || op == SyntaxKind::COLON || op == SyntaxKind::DOT || op == SyntaxKind::DOT_CARET;
}

bool is_pair_arrow(SyntaxKind op) { return op == SyntaxKind::FAT_ARROW || op == SyntaxKind::DOT_FAT_ARROW; }

// Whether an operand of a chain of `op` is taken apart into that chain.
bool joins_chain(const SyntaxNode& operand, SyntaxKind op, OperatorClass op_class) {
  if (operand.kind() != SyntaxKind::BINARY_EXPR) return false;
  std::optional<SyntaxKind> kind = syntax::operator_kind_after_first_operand(operand);
  if (!kind) return false;
  return *kind == op || (op_class != OperatorClass::None && operator_class(*kind) == op_class);
}

struct Style {
  // `x = y`: one space on each side of the operator and no break of its own.
  bool assignment = false;
  bool flatten = false;
};

Style style_of(const SyntaxNode& node, SyntaxKind op) {
  if (node.kind() == SyntaxKind::ASSIGNMENT_EXPR) return {true, false};
  if (is_tight(op)) return {false, false};
  // `a => [1, 2]` stays on one line, so that only the vector may break.
  if (is_pair_arrow(op) && pair_chain_ends_delimited(node)) return {true, false};
  return {false, true};
}

// `a => b => [1, 2]`: every pair down the right sides is written alike, so
// the pairs are taken apart here at once rather than each asking again how
// its chain ends (a chain nests as deep as it is long).
bool collect_pair_chain(const SyntaxNode& node, SyntaxKind op, std::vector<SyntaxElement>& items) {
  SyntaxNode current = node;
  for (;;) {
    if (!flatten_chain(current, op, false, items) || items.back().is_token()) return false;
    SyntaxNode right = items.back().as_node();
    if (is_delimited(right)) return true;
    items.pop_back();
    current = std::move(right);
  }
}

// A chain that failed (a comment deep inside `a + b + ... + z`) fails for
// each node it was taking apart too, and each of them would walk the rest of
// the chain again on its way to the same failure. So their layouts are made
// here, deepest first: each is the node kept as written, but for a pair
// chain ending in brackets, whose layout does not take operands apart.
void remember_failed_chain(FormatContext& context, std::span<const SyntaxNode> path) {
  bool below_ends_delimited = false;
  for (size_t i = path.size(); i-- > 1;) {
    const SyntaxNode& node = path[i];
    bool ends_delimited = false;
    if (std::optional<PairSplit> pair = split_pair(node)) {
      if (is_delimited(pair->right))
        ends_delimited = true;
      else if (i + 1 < path.size() && pair->right == path[i + 1])
        ends_delimited = below_ends_delimited;
      else
        ends_delimited = pair_chain_ends_delimited(pair->right);
    }
    below_ends_delimited = ends_delimited;
    context.remember_layout(node, ends_delimited ? format_infix(context, node) : format_verbatim(context, node));
  }
}

// A `do` call, with any postfix forms after its `end`: `f(x) do y ... end[1]`.
bool is_do_call(const SyntaxNode& operand) {
  SyntaxNode node = operand;
  while (node) {
    switch (node.kind()) {
      case SyntaxKind::DO_EXPR: return true;
      case SyntaxKind::INDEX_EXPR:
      case SyntaxKind::CALL_EXPR:
      case SyntaxKind::CURLY_EXPR:
      case SyntaxKind::POSTFIX_EXPR:
      case SyntaxKind::DOT_CALL_EXPR: node = node.first_child(); break;
      case SyntaxKind::BINARY_EXPR:
        if (syntax::operator_kind_after_first_operand(node) != SyntaxKind::DOT) return false;
        node = node.first_child();
        break;
      default: return false;
    }
  }
  return false;
}

syntax::SyntaxToken edge_token(const SyntaxElement& element, bool last) {
  if (element.is_token()) return element.as_token();
  return last ? element.as_node().last_token() : element.as_node().first_token();
}

}  // namespace

bool elements_join_cleanly(const SyntaxElement& left, const SyntaxElement& right) {
  syntax::SyntaxToken last = edge_token(left, true);
  syntax::SyntaxToken first = edge_token(right, false);
  return last && first && joins_cleanly(last, first);
}

OperatorClass operator_class(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::PLUS:
    case SyntaxKind::MINUS:
    case SyntaxKind::PLUS_PERCENT:
    case SyntaxKind::MINUS_PERCENT:
    case SyntaxKind::PIPE:
    case SyntaxKind::DOT_PLUS:
    case SyntaxKind::DOT_MINUS:
    case SyntaxKind::DOT_PIPE: return OperatorClass::Additive;
    case SyntaxKind::STAR:
    case SyntaxKind::SLASH:
    case SyntaxKind::BACKSLASH:
    case SyntaxKind::PERCENT:
    case SyntaxKind::STAR_PERCENT:
    case SyntaxKind::AMP:
    case SyntaxKind::DOT_STAR:
    case SyntaxKind::DOT_SLASH:
    case SyntaxKind::DOT_BACKSLASH:
    case SyntaxKind::DOT_PERCENT:
    case SyntaxKind::DOT_AMP: return OperatorClass::Multiplicative;
    case SyntaxKind::SHL:
    case SyntaxKind::SHR:
    case SyntaxKind::USHR: return OperatorClass::Shift;
    case SyntaxKind::LONG_ARROW:
    case SyntaxKind::LEFT_RIGHT_ARROW:
    case SyntaxKind::LEFT_LONG_ARROW:
    case SyntaxKind::FAT_ARROW:
    case SyntaxKind::DOT_FAT_ARROW:
    case SyntaxKind::DOT_LONG_ARROW:
    case SyntaxKind::DOT_LEFT_LONG_ARROW:
    case SyntaxKind::DOT_LEFT_RIGHT_ARROW: return OperatorClass::Arrow;
    default: return OperatorClass::None;
  }
}

bool flatten_chain(const SyntaxNode& node, SyntaxKind op, bool flatten, std::vector<SyntaxElement>& items,
                   std::vector<SyntaxNode>* failed_path) {
  // An explicit stack of the nodes being taken apart: `a + a + ... + a` is a
  // left-deep tree as deep as the chain is long.
  struct Open {
    SyntaxNode node;
    SyntaxElement next;
  };
  std::vector<Open> open;
  open.push_back({node, node.first_child_or_token()});
  OperatorClass op_class = operator_class(op);
  bool expect_operand = true;
  auto fail = [&] {
    if (failed_path)
      for (const Open& frame : open) failed_path->push_back(frame.node);
    return false;
  };
  while (!open.empty()) {
    SyntaxElement child = open.back().next;
    if (!child) {
      if (expect_operand) return fail();
      open.pop_back();
      continue;
    }
    open.back().next = child.next_sibling_or_token();
    if (child.is_token()) {
      SyntaxKind kind = child.kind();
      if (is_line_trivia(kind)) continue;
      if (is_comment_kind(kind) || expect_operand) return fail();
      items.push_back(std::move(child));
      expect_operand = true;
      continue;
    }
    if (!expect_operand) return fail();
    if (flatten && joins_chain(child.as_node(), op, op_class)) {
      SyntaxNode operand = child.as_node();
      SyntaxElement first = operand.first_child_or_token();
      open.push_back({std::move(operand), std::move(first)});
      continue;
    }
    items.push_back(std::move(child));
    expect_operand = false;
  }
  return true;
}

Doc format_infix(FormatContext& context, const SyntaxNode& node) {
  std::optional<SyntaxKind> op = syntax::operator_kind_after_first_operand(node);
  if (!op) return format_verbatim(context, node);
  Style style = style_of(node, *op);
  std::vector<SyntaxElement> items;
  if (style.assignment && is_pair_arrow(*op)) {
    if (!collect_pair_chain(node, *op, items)) return format_verbatim(context, node);
  } else {
    std::vector<SyntaxNode> failed_path;
    if (!flatten_chain(node, *op, style.flatten, items, &failed_path)) {
      remember_failed_chain(context, failed_path);
      return format_verbatim(context, node);
    }
  }
  if (items.size() < 3) return format_verbatim(context, node);

  DocArena& arena = context.arena;
  Doc space = arena.text(" ");
  Doc first = format_node(context, items.front().as_node());
  DocList parts;
  std::optional<Doc> pending;
  for (size_t i = 1; i < items.size(); ++i) {
    const SyntaxElement& item = items[i];
    if (item.is_node()) {
      if (pending) parts.push_back(*pending);
      pending.reset();
      parts.push_back(format_node(context, item.as_node()));
      continue;
    }
    SyntaxKind kind = item.kind();
    std::string_view text = item.as_token().text();
    const SyntaxElement& left = items[i - 1];
    bool tight = !style.assignment && is_tight(kind) &&
                 !(kind == SyntaxKind::DOT_CARET && ends_with_integer_literal(left.as_node()));
    if (tight) {
      // `a : :b` printed tight would be `a::b`.
      if (!elements_join_cleanly(left, item) || !elements_join_cleanly(item, items[i + 1]))
        return format_verbatim(context, node);
      parts.push_back(arena.text(text));
      continue;
    }
    parts.push_back(space);
    parts.push_back(arena.text(text));
    pending = style.assignment ? space : DocArena::LINE;
  }
  if (style.assignment) {
    push_front_doc(parts, first);
    return arena.concat(parts);
  }
  // A `do` block takes lines of its own; the operators after its `end` stay
  // there when they fit:
  //   @test f(x) do y        not   @test f(x) do y
  //       y                            y
  //   end[1] == 1                  end[1] ==
  //                                    1
  if (is_do_call(items.front().as_node()) && !flat_text(arena, first))
    return arena.concat({first, arena.group(arena.indent(arena.concat(parts)))});
  return arena.group(arena.concat({first, arena.indent(arena.concat(parts))}));
}

}  // namespace quelm::format
