// Definition heads: the name a head defines, the head of a definition, the
// forms of method definitions and the names a binding target binds.

#include "semantic/summarize.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {
namespace {

DefinitionName plain_definition_name(std::string name, TextRange range) {
  return {std::move(name), std::nullopt, range.start, range.end};
}

std::optional<DefinitionName> name_node_definition(const SyntaxNode& node) {
  std::optional<std::string> text = identifier_text(node);
  if (!text) return std::nullopt;
  return plain_definition_name(std::move(*text), node.range());
}

// `A.B.f` as name `f` with qualifier ["A", "B"] and the range of `f`.
std::optional<DefinitionName> dotted_definition_name(const SyntaxNode& node) {
  std::optional<DottedNamePath> path = dotted_name_path(node);
  if (!path) return std::nullopt;
  std::vector<std::string> segments;
  segments.reserve(path->segments.size());
  for (const Name& segment : path->segments) segments.emplace_back(segment.view());
  // The last segment is moved out before its slot is popped, so the segments that remain are
  // exactly the qualifier.
  std::string name = std::move(segments.back());
  segments.pop_back();
  // The node's own range would cover the whole dotted name, so the range is taken from its last
  // child, the final segment.
  TextRange range = node.last_child().range();
  return DefinitionName{std::move(name), std::move(segments), range.start, range.end};
}

std::optional<DefinitionName> callee_definition_name(SyntaxNode callee) {
  // `Foo{T}{S}(x)` names `Foo`: braced heads are followed to their own head,
  // and a dotted one keeps its qualifier (`Base.Foo{T}(x)` defines `Foo` in `Base`).
  while (callee.kind() == SyntaxKind::CURLY_EXPR) {
    callee = callee.first_child();
    // A braced expression with no child node has no head to name, so the search ends before the
    // kind of an empty node is looked at.
    if (!callee) return std::nullopt;
  }
  switch (callee.kind()) {
    case SyntaxKind::NAME:
    case SyntaxKind::NONSTANDARD_IDENTIFIER: return name_node_definition(callee);
    // Other operators share this node kind, so `a + b` is turned away here and only a dot access
    // is split into name and qualifier.
    case SyntaxKind::BINARY_EXPR: return is_dot_access(callee) ? dotted_definition_name(callee) : std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

// Only the first element that is not trivia decides. A token there, such as the `+` of `+(a, b)`,
// is the name itself; a node is read as a callee. A head holding nothing but trivia gives no name.
std::optional<DefinitionName> definition_name_path(const SyntaxNode& head) {
  for (const auto& element : head.children_with_tokens()) {
    if (element.is_token()) {
      const SyntaxToken& token = element.as_token();
      if (syntax::is_trivia(token.kind())) continue;
      return plain_definition_name(std::string(token.text()), token.range());
    }
    return callee_definition_name(element.as_node());
  }
  return std::nullopt;
}

// Both a definition without a signature and a signature without child nodes give an absent
// optional, so a present result holds a real node.
std::optional<SyntaxNode> signature_head(const SyntaxNode& definition) {
  std::optional<SyntaxNode> signature = syntax::child_signature(definition);
  if (!signature) return std::nullopt;
  SyntaxNode head = signature->first_child();
  if (!head) return std::nullopt;
  return head;
}

bool is_include_call(const SyntaxNode& call) {
  std::optional<SyntaxToken> ident = syntax::child_name_ident(call);
  return ident && ident->text() == "include";
}

// The target must have the form of a call signature, which `x = 1` lacks, and `=` must be a direct
// token of the assignment, so one written with another operator token does not count.
bool is_short_function_def(const SyntaxNode& assignment) {
  SyntaxNode target = assignment.first_child();
  return target && is_call_signature(target) && has_child_token(assignment, SyntaxKind::EQ);
}

// Walks the target recursively and appends in source order, without clearing the list or dropping
// repeats. For `(a, b::T)` the tuple yields a, then the annotation leads to b. Targets that bind
// no new name, such as `x[1]`, fall to the default and add nothing.
void assigned_names(const SyntaxNode& target, std::vector<AssignedName>& names) {
  switch (target.kind()) {
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::TUPLE_EXPR:
    case SyntaxKind::BARE_TUPLE_EXPR:
    case SyntaxKind::PARAMETERS:
    case SyntaxKind::ARG:
    case SyntaxKind::SPLAT_EXPR:
      for (const SyntaxNode& child : target.children()) assigned_names(child, names);
      return;
    case SyntaxKind::NAME:
    case SyntaxKind::NONSTANDARD_IDENTIFIER:
      if (std::optional<std::string> text = identifier_text(target)) {
        names.push_back({std::move(*text), target.range().start, target.range().end});
      }
      return;
    case SyntaxKind::TYPE_ANNOTATION:
      // Only the annotated expression is followed, so names inside the type are not taken as
      // bound: `x::Int` gives x alone.
      if (std::optional<SyntaxNode> expr = split_type_annotation(target).expr) assigned_names(*expr, names);
      return;
    // `const Pairs{N} = NTuple{N,Int}` names `Pairs`.
    case SyntaxKind::CURLY_EXPR:
      if (SyntaxNode head = target.first_child(); head && head.kind() == SyntaxKind::NAME) assigned_names(head, names);
      return;
    default: return;
  }
}

}  // namespace quelm::semantic
