// Loops, comprehensions and generators, `let` and `try`: which scope each
// part of the construct is read in, where each scope starts and ends, and
// which names become LoopVariable, LetBinding or CatchVariable bindings.

#include "semantic/builder/visit_scopes.hpp"

#include "semantic/builder/binding_introduction.hpp"
#include "semantic/builder/visit.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// Calls `on_pair(target, iterable, extra)` for each comma-separated part of
// a FOR_BINDING. `x in xs` and `x ∈ xs` hold the target and the iterable as
// two child nodes; `x = xs` holds them inside one ASSIGNMENT_EXPR. After a
// syntax error a part may lack its iterable (`for x in end`); nodes beyond
// the first two of a part are handed over as `extra` to be read.
template <class OnPair, class OnExtra>
void for_each_iteration_pair(const SyntaxNode& binding, OnPair on_pair, OnExtra on_extra) {
  SyntaxNode target;
  SyntaxNode iterable;
  auto finish_part = [&] {
    if (target) on_pair(target, iterable);
    target = SyntaxNode();
    iterable = SyntaxNode();
  };
  for (const syntax::SyntaxElement& child : binding.children_with_tokens()) {
    if (child.is_token()) {
      if (child.kind() == SyntaxKind::COMMA) finish_part();
      continue;
    }
    const SyntaxNode& node = child.as_node();
    if (target) {
      if (iterable)
        on_extra(node);
      else
        iterable = node;
    } else if (node.kind() == SyntaxKind::ASSIGNMENT_EXPR && node.first_child()) {
      target = node.first_child();
      iterable = target.next_sibling();
    } else {
      target = node;
    }
  }
  finish_part();
}

// `let a = 1, b = a + 1`: each binding's value is read in the scope of the
// bindings before it, so `let x = x` reads the outer `x`.
ScopeId open_let_bindings(SemanticBuilder& builder, const SyntaxNode& bindings, ScopeId scope, uint32_t end) {
  ScopeId current = scope;
  for (const SyntaxNode& binding : bindings.children()) {
    SyntaxNode target = binding;
    if (binding.kind() == SyntaxKind::ASSIGNMENT_EXPR) {
      visit_children_after_first(builder, binding, current);
      target = binding.first_child();
    }
    current = push_scope(builder, ScopeKind::Let, current, binding.offset(), end);
    if (target) declare_pattern(builder, target, current, BindingKind::LetBinding);
  }
  return current;
}

// A clause with a scope of its own over the clause, and its body idiom there.
void visit_clause(SemanticBuilder& builder, const SyntaxNode& clause, ScopeId scope, ScopeKind kind) {
  TextRange range = clause.range();
  visit_body(builder, clause, push_scope(builder, kind, scope, range.start, range.end));
}

// `catch e`: the variable is bound in the clause's scope; a `catch` without
// one opens the scope all the same.
void visit_catch(SemanticBuilder& builder, const SyntaxNode& clause, ScopeId scope) {
  TextRange range = clause.range();
  ScopeId catch_scope = push_scope(builder, ScopeKind::Catch, scope, range.start, range.end);
  for (const SyntaxNode& child : clause.children()) {
    switch (child.kind()) {
      case SyntaxKind::NAME: declare_pattern(builder, child, catch_scope, BindingKind::CatchVariable); break;
      case SyntaxKind::BLOCK: visit_body(builder, child, catch_scope); break;
      default: visit_node(builder, child, catch_scope); break;
    }
  }
}

}  // namespace

ScopeId open_iteration_scope(SemanticBuilder& builder, const SyntaxNode& binding, ScopeId scope, uint32_t end,
                             ScopeKind kind) {
  ScopeId current = scope;
  for_each_iteration_pair(
      binding,
      [&](const SyntaxNode& target, const SyntaxNode& iterable) {
        if (iterable) visit_node(builder, iterable, current);
        current = push_scope(builder, kind, current, target.offset(), end);
        declare_pattern(builder, target, current, BindingKind::LoopVariable);
      },
      [&](const SyntaxNode& extra) { visit_node(builder, extra, current); });
  return current;
}

ScopeId open_for_bindings(SemanticBuilder& builder, const SyntaxNode& for_loop, ScopeId scope) {
  TextRange range = for_loop.range();
  ScopeId current = scope;
  for (const SyntaxNode& binding : syntax::children_of_kind(for_loop, SyntaxKind::FOR_BINDING))
    current = open_iteration_scope(builder, binding, current, range.end, ScopeKind::ForLoop);
  if (current == scope) current = push_scope(builder, ScopeKind::ForLoop, scope, range.start, range.end);
  return current;
}

void visit_for_loop(SemanticBuilder& builder, const SyntaxNode& for_loop, ScopeId scope) {
  ScopeId inner = open_for_bindings(builder, for_loop, scope);
  if (std::optional<SyntaxNode> body = syntax::child_block(for_loop)) visit_body(builder, *body, inner);
}

// The condition is read inside the loop's scope, like the body.
void visit_while(SemanticBuilder& builder, const SyntaxNode& while_loop, ScopeId scope) {
  TextRange range = while_loop.range();
  visit_body(builder, while_loop, push_scope(builder, ScopeKind::WhileLoop, scope, range.start, range.end));
}

// The iterables are read first, each outside its own variable's scope; the
// element expression and the filters, although the element is written before
// the `for`, are read last, in the innermost scope.
void visit_comprehension(SemanticBuilder& builder, const SyntaxNode& comprehension, ScopeId scope) {
  TextRange range = comprehension.range();
  // The element type of `T[f(x) for x in xs]` is read outside; the clauses
  // stand in a GENERATOR child, which opens their scopes itself.
  bool typed = comprehension.kind() == SyntaxKind::TYPED_COMPREHENSION;
  if (typed)
    if (SyntaxNode element_type = comprehension.first_child()) visit_node(builder, element_type, scope);
  ScopeId current = scope;
  for (const SyntaxNode& binding : syntax::children_of_kind(comprehension, SyntaxKind::FOR_BINDING))
    current = open_iteration_scope(builder, binding, current, range.end, ScopeKind::Comprehension);
  if (current == scope && !typed)
    current = push_scope(builder, ScopeKind::Comprehension, scope, range.start, range.end);
  bool first = true;
  for (const SyntaxNode& child : comprehension.children()) {
    if (std::exchange(first, false) && typed) continue;
    if (child.kind() == SyntaxKind::FOR_BINDING) continue;
    declare_node(builder, child, current);
    drain_deferred(builder);
    visit_node(builder, child, current);
  }
}

void visit_let(SemanticBuilder& builder, const SyntaxNode& let, ScopeId scope) {
  ScopeId current = scope;
  if (std::optional<SyntaxNode> bindings = syntax::children_of_kind(let, SyntaxKind::LET_BINDINGS).next())
    current = open_let_bindings(builder, *bindings, scope, let.range().end);
  if (std::optional<SyntaxNode> body = syntax::child_block(let)) {
    TextRange range = body->range();
    visit_body(builder, *body, push_scope(builder, ScopeKind::Let, current, range.start, range.end));
  }
}

void visit_try(SemanticBuilder& builder, const SyntaxNode& try_block, ScopeId scope) {
  for (const SyntaxNode& child : try_block.children()) {
    switch (child.kind()) {
      case SyntaxKind::BLOCK:
      case SyntaxKind::ELSE_CLAUSE: visit_clause(builder, child, scope, ScopeKind::Try); break;
      case SyntaxKind::FINALLY_CLAUSE: visit_clause(builder, child, scope, ScopeKind::Finally); break;
      case SyntaxKind::CATCH_CLAUSE: visit_catch(builder, child, scope); break;
      default: visit_node(builder, child, scope); break;
    }
  }
}

}  // namespace quelm::semantic
