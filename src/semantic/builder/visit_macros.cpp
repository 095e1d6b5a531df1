// Macro calls: the macro's name, the arguments and the scoped bodies of test
// sets.

#include "semantic/builder/visit_macros.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/invariant.hpp"
#include "semantic/builder/green_reads.hpp"
#include "semantic/builder/macro_bindings.hpp"
#include "semantic/builder/visit.hpp"
#include "semantic/builder/visit_definitions.hpp"
#include "semantic/builder/visit_scopes.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// The segments of a macro name, as written: `@m` has one, `@A.B.m`,
// `A.@m` and `A.B.@m` have several. The first segment always comes from an
// identifier token, the one that becomes a reference; the texts are gathered
// only for a qualified name, so the plain `@m` allocates nothing.
struct MacroNameSegments {
  IdentifierAt first;
  std::vector<Name> qualified;
  uint32_t count = 0;

  void add(std::string_view text) {
    if (count++ == 1) qualified.emplace_back(first.text);
    if (count > 1) qualified.emplace_back(text);
  }
  void add(const IdentifierAt& identifier) {
    if (count == 0) first = identifier;
    add(identifier.text);
  }
};

// Read on the green tree: a macro name is met at every macro call.
MacroNameSegments macro_name_segments(const WalkedNode& macro_name) {
  MacroNameSegments segments;
  const tree::GreenNode& green = macro_name.green();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    tree::GreenElementRef child = green.child(i);
    uint32_t offset = macro_name.offset() + green.child_offset(i);
    if (child->is_token) {
      if (child->kind == syntax::raw_kind(SyntaxKind::IDENT))
        segments.add(IdentifierAt{child->as_token()->text(), {offset, offset + child->text_len}});
      continue;
    }
    const tree::GreenNode& node = *child->as_node();
    if (node.kind == syntax::raw_kind(SyntaxKind::NAME)) {
      if (std::optional<IdentifierAt> identifier = name_identifier(node, offset)) segments.add(*identifier);
    } else if (std::optional<GreenDottedPath> path = green_dotted_path(node, offset, nullptr)) {
      // `A.B.@m`: the module path before the `@` is a dotted name.
      segments.add(path->head);
      for (size_t i = 1; i < path->segments.size(); ++i) segments.add(path->segments[i].view());
    }
  }
  return segments;
}

// `@m`: a macro reference, recorded also when nothing resolves it. The
// macro `@_` exists, and its import counts as used, but the model keeps no
// reference named `_`.
void record_macro_reference(SemanticBuilder& builder, const IdentifierAt& identifier, ScopeId scope) {
  std::string_view text = identifier.text;
  std::optional<BindingId> binding = lookup_visible(builder, text, scope, true);
  if (binding) builder.model.bindings[*binding].used = true;
  if (text == "_") return;
  TextRange range = identifier.range;
  builder.model.references.push_back(
      {binding, builder.names.name(text), range.start, range.end, scope, true, ReferenceAccess::Read});
}

// `@testset "t" for x in xs ... end`: a Let scope over the loop holds the
// loop's scopes, and the description is read in the innermost one.
void visit_testset_loop(SemanticBuilder& builder, const MacroBody& parts, ScopeId scope) {
  const SyntaxNode& loop = parts.body.syntax();
  TextRange range = loop.range();
  ScopeId outer = push_scope(builder, ScopeKind::Let, scope, range.start, range.end);
  ScopeId inner = open_for_bindings(builder, loop, outer);
  for (const syntax::Expr& argument : parts.leading) visit_macro_argument(builder, argument.syntax(), inner);
  if (std::optional<SyntaxNode> block = syntax::child_block(loop)) visit_body(builder, *block, inner);
}

// A call or `begin` body gets a Let scope over itself; a `let` body opens its own.
void visit_testset_body(SemanticBuilder& builder, const MacroBody& parts, ScopeId scope) {
  for (const syntax::Expr& argument : parts.leading) visit_macro_argument(builder, argument.syntax(), scope);
  const SyntaxNode& body = parts.body.syntax();
  ScopeId body_scope = scope;
  if (!parts.body.is<syntax::LetExpr>()) {
    TextRange range = body.range();
    body_scope = push_scope(builder, ScopeKind::Let, scope, range.start, range.end);
  }
  declare_node(builder, body, body_scope);
  drain_deferred(builder);
  visit_node(builder, body, body_scope);
}

void visit_testset(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope) {
  if (std::optional<SyntaxNode> name = syntax::child_macro_name(call)) visit_macro_name(builder, *name, scope);
  std::optional<MacroBody> parts = split_macro_body(call);
  require(parts.has_value(), "a confirmed test set keeps its body");
  if (parts->body.is<syntax::ForExpr>())
    visit_testset_loop(builder, *parts, scope);
  else
    visit_testset_body(builder, *parts, scope);
}

// `@.`, `@..` and `@__dot__`: the macros that turn `x = a + b` among their
// arguments into `x .= a .+ b`, which writes into `x` and so reads it. The
// name is what follows the last "@" of the macro name: `Base.@.` counts.
bool is_broadcast_macro(const tree::GreenNode& macro_name) {
  // Only names of up to seven bytes can match, so the text is gathered in a
  // small buffer: a macro name is met at every macro call.
  std::array<char, 7> name{};
  size_t length = 0;
  bool too_long = false;
  for (uint32_t i = 0; i < macro_name.child_count(); ++i) {
    tree::GreenElementRef child = macro_name.child(i);
    if (!child->is_token || child->kind == syntax::raw_kind(SyntaxKind::AT)) {
      length = 0;
      too_long = false;
      continue;
    }
    std::string_view text = child->as_token()->text();
    too_long = too_long || length + text.size() > name.size();
    if (too_long) continue;
    std::ranges::copy(text, name.begin() + static_cast<std::ptrdiff_t>(length));
    length += text.size();
  }
  std::string_view gathered(name.data(), length);
  return !too_long && (gathered == "." || gathered == ".." || gathered == "__dot__");
}

// `@. x = a + b`: the target `x` is read, the value visited as usual.
void visit_broadcast_assignment(SemanticBuilder& builder, const WalkedNode& assignment, ScopeId scope) {
  std::optional<uint32_t> target_index = node_index(assignment.green());
  if (target_index) {
    WalkedNode target(assignment, *target_index);
    if (std::optional<IdentifierAt> identifier = name_identifier(target.green(), target.offset()))
      record_read(builder, identifier->text, identifier->range, scope);
  }
  visit_children_after_first(builder, assignment, scope);
}

// `@inbounds x = y[i]` binds `x` for the code after it; the macro may read
// it too, so an unread `x` is no unused binding.
void visit_bound_assignment(SemanticBuilder& builder, const WalkedNode& assignment, ScopeId scope) {
  visit_assignment(builder, assignment, scope);
  std::optional<uint32_t> target_index = node_index(assignment.green());
  if (!target_index) return;
  WalkedNode target(assignment, *target_index);
  std::optional<IdentifierAt> identifier = name_identifier(target.green(), target.offset());
  if (!identifier) return;
  if (std::optional<BindingId> binding = lookup_visible(builder, identifier->text, scope, false))
    builder.model.bindings[*binding].used = true;
}

// `for f in fs; @eval g(::typeof($f)) = h(); end`: `g` and `h` are the
// module's, `$f` the loop's.
void visit_eval_body(SemanticBuilder& builder, const WalkedNode& call, uint32_t body, ScopeId scope) {
  const tree::GreenNode& green = call.green();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    if (!green.child_is_token(i) && i != body) visit_macro_name(builder, WalkedNode(call, i), scope);
  }
  std::optional<ScopeId> outer = std::exchange(builder.splice_scope, scope);
  visit_node(builder, WalkedNode(call, body), enclosing_global_scope(builder, scope));
  builder.splice_scope = outer;
}

}  // namespace

void visit_macro_call(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope) {
  visit_macro_call(builder, WalkedNode(call), scope);
}

void visit_macro_call(SemanticBuilder& builder, const WalkedNode& call, ScopeId scope) {
  if (is_testset_call(builder, call.range())) return visit_testset(builder, call, scope);
  const tree::GreenNode& green = call.green();
  if (is_enum_call(green)) return visit_enum(builder, call, scope);
  if (is_compat_call(green) && !compat_public_names(call).empty()) return visit_compat_public(builder, call, scope);
  if (std::optional<uint32_t> body = eval_body_index(green)) return visit_eval_body(builder, call, *body, scope);
  std::optional<uint32_t> bound = binding_assignment_index(green);
  bool broadcast = false;
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    if (green.child_is_token(i)) continue;
    WalkedNode child(call, i);
    if (child.kind() == SyntaxKind::MACRO_NAME) {
      visit_macro_name(builder, child, scope);
      broadcast = is_broadcast_macro(child.green());
    } else if (broadcast && is_plain_name_assignment(child.green())) {
      visit_broadcast_assignment(builder, child, scope);
    } else if (i == bound) {
      visit_bound_assignment(builder, child, scope);
    } else {
      visit_macro_argument(builder, child, scope);
    }
  }
}

void visit_macro_argument(SemanticBuilder& builder, const SyntaxNode& argument, ScopeId scope) {
  visit_macro_argument(builder, WalkedNode(argument), scope);
}

void visit_macro_argument(SemanticBuilder& builder, const WalkedNode& argument, ScopeId scope) {
  if (is_plain_name_assignment(argument.green()))
    visit_children_after_first(builder, argument, scope);
  else
    visit_node(builder, argument, scope);
}

void visit_macro_name(SemanticBuilder& builder, const SyntaxNode& macro_name, ScopeId scope) {
  visit_macro_name(builder, WalkedNode(macro_name), scope);
}

void visit_macro_name(SemanticBuilder& builder, const WalkedNode& macro_name, ScopeId scope) {
  MacroNameSegments segments = macro_name_segments(macro_name);
  if (segments.count == 0) return;
  if (segments.count == 1) {
    record_macro_reference(builder, segments.first, scope);
    return;
  }
  // `@Base.show` reads the module `Base` and records the path `Base.@show`.
  record_read(builder, segments.first.text, segments.first.range, scope);
  std::string last = "@";
  last += segments.qualified.back().view();
  segments.qualified.back() = Name(last);
  TextRange range = macro_name.range();
  builder.model.qualified_reads.push_back({std::move(segments.qualified), range.start, range.end, scope, true});
}

}  // namespace quelm::semantic
