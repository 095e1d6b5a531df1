#include <vector>

#include "formatter/rules/call_rules.hpp"
#include "formatter/rules/operator_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// One "." of a chain and what follows it: a member, called when it has
// arguments.
struct ChainLink {
  DotAccess access;
  SyntaxNode arguments;
};

struct ChainWalk {
  SyntaxNode base;
  // Outermost first.
  std::vector<ChainLink> links;
  // The chain nodes taken apart, outermost first.
  std::vector<SyntaxNode> path;
  size_t calls = 0;
  // A call of a shape the chain does not know stands in it.
  bool refused = false;
};

// The callee and the ARG_LIST of a call with nothing but spaces and line
// breaks besides; none for any other shape.
std::optional<std::pair<SyntaxNode, SyntaxNode>> split_call(const SyntaxNode& call) {
  SyntaxNode callee;
  SyntaxNode arguments;
  for (const SyntaxElement& child : call.children_with_tokens()) {
    if (child.is_token()) {
      if (!is_line_trivia(child.kind())) return std::nullopt;
      continue;
    }
    if (arguments) return std::nullopt;
    (callee ? arguments : callee) = child.as_node();
  }
  if (!arguments || arguments.kind() != SyntaxKind::ARG_LIST) return std::nullopt;
  return std::pair{callee, arguments};
}

// A loop: `a.b(1).b(1)...` nests as deep as it is long.
ChainWalk walk_chain(const SyntaxNode& node) {
  ChainWalk walk;
  SyntaxNode current = node;
  for (;;) {
    if (current.kind() == SyntaxKind::BINARY_EXPR) {
      std::optional<DotAccess> access = split_dot_access(current);
      if (!access) break;
      walk.path.push_back(current);
      current = access->object;
      walk.links.push_back({std::move(*access), SyntaxNode()});
      continue;
    }
    if (current.kind() != SyntaxKind::CALL_EXPR) break;
    auto call = split_call(current);
    if (!call) {
      walk.refused = true;
      break;
    }
    std::optional<DotAccess> access = split_dot_access(call->first);
    if (!access) break;
    walk.path.push_back(current);
    current = access->object;
    walk.links.push_back({std::move(*access), call->second});
    ++walk.calls;
  }
  walk.base = std::move(current);
  return walk;
}

bool dot_joins_cleanly(const DotAccess& access) {
  return elements_join_cleanly(access.object, access.dot) && elements_join_cleanly(access.dot, access.member);
}

// The nodes path[1..end) of a failed walk fail too, each on the part of the
// walk below it, so their layout is the one they get without the chain.
// Made deepest first, each finds the layout of the node below it made
// already, and none walks the chain again. A member access is laid out as
// the operator layout does, but without its group: it has no line break to
// choose, and groups nested as deep as `a.b.b...` is long would each be
// measured by the printer down the rest of the chain.
void remember_failed_walk(FormatContext& context, const ChainWalk& walk, size_t end) {
  DocArena& arena = context.arena;
  for (size_t i = end; i-- > 1;) {
    const SyntaxNode& node = walk.path[i];
    const DotAccess& access = walk.links[i].access;
    Doc doc;
    if (node.kind() == SyntaxKind::CALL_EXPR)
      doc = format_verbatim(context, node);
    else if (dot_joins_cleanly(access))
      doc = arena.concat(
          {format_node(context, access.object),
           arena.indent(arena.concat({arena.text(access.dot.text()), format_node(context, access.member)}))});
    else
      doc = format_infix(context, node);
    context.remember_layout(node, doc);
  }
}

std::optional<Doc> link_doc(FormatContext& context, const ChainLink& link) {
  const DotAccess& access = link.access;
  if (!dot_joins_cleanly(access)) return std::nullopt;
  DocArena& arena = context.arena;
  Doc dot = arena.text(access.dot.text());
  Doc member = format_node(context, access.member);
  if (!link.arguments) return arena.concat({dot, member});
  return arena.concat({dot, DocArena::SOFT_LINE, member, format_node(context, link.arguments)});
}

}  // namespace

std::optional<DotAccess> split_dot_access(const SyntaxNode& node) {
  if (node.kind() != SyntaxKind::BINARY_EXPR) return std::nullopt;
  DotAccess access;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      SyntaxNode& slot = access.dot ? access.member : access.object;
      if (slot) return std::nullopt;
      slot = child.as_node();
      continue;
    }
    SyntaxKind kind = child.kind();
    if (is_line_trivia(kind)) continue;
    if (kind != SyntaxKind::DOT || access.dot) return std::nullopt;
    access.dot = child.as_token();
  }
  if (!access.object || !access.dot || !access.member) return std::nullopt;
  return access;
}

std::optional<Doc> format_call_chain(FormatContext& context, const SyntaxNode& node) {
  ChainWalk walk = walk_chain(node);
  if (walk.refused || walk.calls < 2) {
    remember_failed_walk(context, walk, walk.path.size());
    return std::nullopt;
  }
  DocList links;
  links.reserve(walk.links.size());
  for (size_t i = walk.links.size(); i-- > 0;) {
    std::optional<Doc> link = link_doc(context, walk.links[i]);
    if (!link) {
      // The chains of the nodes above this link hold it and fail alike.
      remember_failed_walk(context, walk, i + 1);
      return std::nullopt;
    }
    links.push_back(*link);
  }
  DocArena& arena = context.arena;
  return arena.group(arena.concat({format_node(context, walk.base), arena.indent(arena.concat(links))}));
}

Doc format_call(FormatContext& context, const SyntaxNode& node) {
  if (std::optional<Doc> chain = format_call_chain(context, node)) return *chain;
  return format_verbatim(context, node);
}

Doc format_chain_or_infix(FormatContext& context, const SyntaxNode& node) {
  if (std::optional<Doc> chain = format_call_chain(context, node)) return *chain;
  return format_infix(context, node);
}

}  // namespace quelm::format
