// The dispatch of the visiting pass and the constructs that only read: names,
// operators, dotted names, keyword arguments, interpolations, quoted code,
// the code spliced into `import`/`using`, `export`/`public` entries and the
// `const`, `global` and `local` statements.

#include "semantic/builder/visit.hpp"

#include <utility>

#include "semantic/builder/binding_introduction.hpp"
#include "semantic/builder/green_reads.hpp"
#include "semantic/builder/visit_definitions.hpp"
#include "semantic/builder/visit_docstrings.hpp"
#include "semantic/builder/visit_macros.hpp"
#include "semantic/builder/visit_scopes.hpp"
#include "semantic/builder/visit_types.hpp"
#include "semantic/builder/walk_below.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic {

using syntax::OperatorToken;
using syntax::SyntaxKind;

namespace {

bool is_operator_token(const SyntaxElement& element) {
  return element.is_token() && OperatorToken::accepts(element.as_token().kind());
}

// An operator names no binding of the file but may use an import: after
// `import Base: +`, `a + b` marks that import used. Only the node's own
// tokens count; operators of child nodes are met when those are visited.
// Most operators use nothing, so the tokens are read from the green node
// without making a handle for each.
void use_operators(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  const tree::GreenNode& green = node.green();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    if (green.child_is_token(i) && OperatorToken::accepts(syntax::syntax_kind_from_raw(green.child_kind(i))))
      use_operator(builder, green.child_token(i)->text(), node.offset() + green.child_offset(i), scope);
  }
}

// `a.b.c` is one qualified read and a read of `a`; of `f(x).y` and `x.:+`
// only the object before the dot is visited. A member spliced in, as in
// `@eval g() = Base.$s`, reads the spliced name.
void visit_member_access(SemanticBuilder& builder, const WalkedNode& access, ScopeId scope) {
  if (std::optional<GreenDottedPath> path = green_dotted_path(access.green(), access.offset(), &builder.names)) {
    TextRange range = access.range();
    builder.model.qualified_reads.push_back({std::move(path->segments), range.start, range.end, scope, false});
    record_read(builder, path->head.text, path->head.range, scope);
    return;
  }
  const tree::GreenNode& green = access.green();
  bool object = true;
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    if (green.child_is_token(i)) continue;
    WalkedNode child(access, i);
    if (std::exchange(object, false) || child.kind() == SyntaxKind::INTERPOLATION) visit_node(builder, child, scope);
  }
}

// `using $(name)` and `import $x`: the declaration pass made the bindings and
// records; only the spliced code is read here.
void visit_import_splices(SemanticBuilder& builder, const SyntaxNode& statement, ScopeId scope) {
  auto walk = statement.descendants();
  walk.advance();  // the statement itself
  while (walk.advance())
    if (walk.current().kind() == SyntaxKind::INTERPOLATION) visit_node(builder, walk.current(), scope);
  bool after_dollar = false;
  for (const SyntaxElement& child : statement.children_with_tokens()) {
    if (child.is_node() || child.kind() == SyntaxKind::WHITESPACE) continue;
    if (child.kind() == SyntaxKind::IDENT && after_dollar) record_read(builder, child.as_token(), scope);
    after_dollar = child.kind() == SyntaxKind::DOLLAR;
  }
}

void export_token(SemanticBuilder& builder, const SyntaxToken& token, ScopeId scope, bool is_public) {
  TextRange range = token.range();
  record_export(builder, token.text(), range.start, range.end, scope, is_public);
}

// `export (f)` lists `f`; any other parenthesised entry is only visited.
void export_parenthesized(SemanticBuilder& builder, const SyntaxNode& paren, ScopeId scope, bool is_public) {
  auto children = paren.children();
  std::optional<SyntaxNode> only = children.next();
  if (only && only->kind() == SyntaxKind::NAME && !children.next()) {
    if (std::optional<SyntaxToken> identifier = name_token(*only)) export_token(builder, *identifier, scope, is_public);
    return;
  }
  visit_children(builder, paren, scope);
}

// `export @m` lists "@m" over the whole macro name.
void export_macro_name(SemanticBuilder& builder, const SyntaxNode& macro_name, ScopeId scope, bool is_public) {
  std::optional<SyntaxToken> identifier = macro_name_ident(macro_name);
  if (!identifier) return;
  std::string name = "@";
  name += identifier->text();
  TextRange range = macro_name.range();
  record_export(builder, name, range.start, range.end, scope, is_public);
}

// The entries of `export f, +, (g), @m` and `public a, @m`; the word
// `public` is itself an identifier token and lists nothing.
void visit_export(SemanticBuilder& builder, const SyntaxNode& statement, ScopeId scope) {
  bool is_public = statement.kind() == SyntaxKind::PUBLIC_STMT;
  bool skip_identifier = is_public;
  for (const SyntaxElement& child : statement.children_with_tokens()) {
    if (child.is_token()) {
      if (child.kind() == SyntaxKind::IDENT && std::exchange(skip_identifier, false)) continue;
      if (child.kind() == SyntaxKind::IDENT || is_operator_token(child))
        export_token(builder, child.as_token(), scope, is_public);
      continue;
    }
    const SyntaxNode& node = child.as_node();
    switch (node.kind()) {
      case SyntaxKind::INTERPOLATION: visit_node(builder, node, scope); break;
      case SyntaxKind::PAREN_EXPR: export_parenthesized(builder, node, scope, is_public); break;
      case SyntaxKind::MACRO_NAME: export_macro_name(builder, node, scope, is_public); break;
      default: break;
    }
  }
}

// `const c = 3`, `global z = 1`, `local x, y`: the declaration pass made the
// bindings; here each item is bound again and recorded.
// The path a constant's value writes when it is a name or a dotted name of
// names: `M`, `M.Sub`.
std::optional<std::vector<Name>> written_module_path(SemanticBuilder& builder, const SyntaxNode& value) {
  if (value.kind() == SyntaxKind::NAME) {
    std::optional<SyntaxToken> identifier = name_token(value);
    if (!identifier) return std::nullopt;
    return std::vector<Name>{builder.names.name(identifier->text())};
  }
  if (!is_dot_access(value.green())) return std::nullopt;
  std::optional<GreenDottedPath> path = green_dotted_path(value.green(), value.range().start, &builder.names);
  if (!path) return std::nullopt;
  return std::move(path->segments);
}

// `const A = M.Sub` at a global scope: `A` may alias a module.
void record_module_alias(SemanticBuilder& builder, const SyntaxNode& assignment, ScopeId scope) {
  if (!is_global_scope(builder.model.scopes[scope].kind)) return;
  SyntaxNode target = assignment.first_child();
  if (!target || target.kind() != SyntaxKind::NAME) return;
  SyntaxNode value = target.next_sibling();
  if (!value || value.next_sibling()) return;
  std::optional<SyntaxToken> name = name_token(target);
  std::optional<std::vector<Name>> path = written_module_path(builder, value);
  if (!name || !path) return;
  std::optional<BindingId> binding = lookup_in_scope(builder, scope, name->text());
  if (!binding || builder.model.bindings[*binding].kind != BindingKind::Const) return;
  builder.model.module_aliases.push_back({*binding, std::move(*path)});
}

void visit_declaration_statement(SemanticBuilder& builder, const SyntaxNode& statement, ScopeId scope) {
  for (const SyntaxNode& child : statement.children()) {
    if (child.kind() == SyntaxKind::ASSIGNMENT_EXPR) {
      visit_assignment(builder, child, scope);
      if (statement.kind() == SyntaxKind::CONST_STMT) record_module_alias(builder, child, scope);
    } else {
      bind_assignment_target(builder, child, scope, ReferenceAccess::Write);
    }
  }
}

// `(m = match(re, s); m !== nothing)`: a `name = value` statement of a
// parenthesised block is an assignment, not the keyword argument it looks
// like.
void visit_block_statements(SemanticBuilder& builder, const WalkedNode& block, ScopeId scope) {
  for_each_block_statement(block, [&](const WalkedNode& statement) {
    if (statement.kind() == SyntaxKind::KEYWORD_ARG)
      visit_assignment(builder, statement, scope);
    else
      visit_node(builder, statement, scope);
  });
}

// The dispatch over the node's kind: handles what the kind asks for and tells
// whether what remains is to visit the node's children in the same scope.
// Inlined into the walks, as it runs at every node.
[[gnu::always_inline]] inline bool visit_own_part(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  // A documented item is taken whole, whatever its kind: `@doc "s" f` is no
  // ordinary macro call.
  if (may_document(node.green()))
    if (std::optional<DocumentedItem> item = documented_item(node)) {
      visit_documented(builder, *item, scope);
      return false;
    }
  switch (node.kind()) {
    // `r"a+"` calls `@r_str`, x`ls` calls `@x_cmd`; interpolations of an
    // ordinary literal are its child nodes.
    case SyntaxKind::STRING_LITERAL:
    case SyntaxKind::CMD_LITERAL:
      // Most literals have no prefix and are walked through without a handle.
      if (!has_token_child(node.green(), SyntaxKind::STRING_PREFIX)) return true;
      record_string_macro(builder, node, scope, node.kind() == SyntaxKind::STRING_LITERAL ? "_str" : "_cmd");
      scan_prefixed_string(builder, node, scope);
      return true;
    case SyntaxKind::INTERPOLATION: visit_interpolation(builder, node, scope); return false;
    case SyntaxKind::NAME: read_name(builder, node, scope); return false;
    case SyntaxKind::BINARY_EXPR:
      if (is_dot_access(node)) {
        visit_member_access(builder, node, scope);
        return false;
      }
      use_operators(builder, node, scope);
      return true;
    case SyntaxKind::COMPARISON_EXPR:
    case SyntaxKind::UNARY_EXPR:
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::OPERATOR_ATOM: use_operators(builder, node, scope); return true;
    // The keyword of `f(x; atol = 1e-8)` is neither a read nor a binding.
    case SyntaxKind::KEYWORD_ARG: visit_children_after_first(builder, node, scope); return false;
    case SyntaxKind::ASSIGNMENT_EXPR: visit_assignment(builder, node, scope); return false;
    case SyntaxKind::PAREN_BLOCK: visit_block_statements(builder, node, scope); return false;
    case SyntaxKind::ARROW_EXPR: visit_arrow(builder, node, scope); return false;
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_DEF: visit_definition(builder, node, scope); return false;
    case SyntaxKind::QUOTE_EXPR:
    case SyntaxKind::QUOTE_SYM: visit_quoted(builder, node, scope); return false;
    case SyntaxKind::DO_EXPR: visit_do_block(builder, node, scope); return false;
    case SyntaxKind::WHERE_EXPR: visit_where(builder, node, scope); return false;
    case SyntaxKind::COMPREHENSION:
    case SyntaxKind::BRACES_COMPREHENSION:
    case SyntaxKind::TYPED_COMPREHENSION:
    case SyntaxKind::GENERATOR: visit_comprehension(builder, node, scope); return false;
    case SyntaxKind::FOR_EXPR: visit_for_loop(builder, node, scope); return false;
    case SyntaxKind::WHILE_EXPR: visit_while(builder, node, scope); return false;
    case SyntaxKind::LET_EXPR: visit_let(builder, node, scope); return false;
    case SyntaxKind::TRY_EXPR: visit_try(builder, node, scope); return false;
    case SyntaxKind::MODULE_DEF: visit_module(builder, node, scope); return false;
    case SyntaxKind::STRUCT_DEF:
    case SyntaxKind::ABSTRACT_DEF:
    case SyntaxKind::PRIMITIVE_DEF: visit_type_definition(builder, node, scope); return false;
    case SyntaxKind::CONST_STMT:
    case SyntaxKind::GLOBAL_STMT:
    case SyntaxKind::LOCAL_STMT: visit_declaration_statement(builder, node, scope); return false;
    case SyntaxKind::IMPORT_STMT:
    case SyntaxKind::USING_STMT: visit_import_splices(builder, node, scope); return false;
    case SyntaxKind::EXPORT_STMT:
    case SyntaxKind::PUBLIC_STMT: visit_export(builder, node, scope); return false;
    case SyntaxKind::MACRO_CALL: visit_macro_call(builder, node, scope); return false;
    default: return true;
  }
}

}  // namespace

void use_operator(SemanticBuilder& builder, std::string_view text, uint32_t start, ScopeId scope) {
  if (std::optional<BindingId> found = lookup_import(builder, text, scope)) {
    builder.model.bindings[*found].used = true;
    return;
  }
  ScopeId global = enclosing_global_scope(builder, scope);
  for (const OperatorUse& use : builder.model.operator_uses)
    if (use.scope == global && use.name == text) return;
  builder.model.operator_uses.push_back({builder.names.name(text), start, global});
}

void visit_node(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  if (visit_own_part(builder, node, scope))
    walk_below(node, [&](const WalkedNode& child) { return visit_own_part(builder, child, scope); });
}

void visit_node(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  visit_node(builder, WalkedNode(node), scope);
}

void visit_children(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  visit_children(builder, WalkedNode(node), scope);
}

void visit_children(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  walk_below(node, [&](const WalkedNode& child) { return visit_own_part(builder, child, scope); });
}

void visit_children_after_first(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  const tree::GreenNode& green = node.green();
  bool first = true;
  for (uint32_t i = 0; i < green.child_count(); ++i)
    if (!green.child_is_token(i) && !std::exchange(first, false)) visit_node(builder, WalkedNode(node, i), scope);
}

void visit_children_after_first(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  visit_children_after_first(builder, WalkedNode(node), scope);
}

void read_name(SemanticBuilder& builder, const WalkedNode& name, ScopeId scope) {
  if (std::optional<IdentifierAt> identifier = name_identifier(name.green(), name.offset()))
    record_read(builder, identifier->text, identifier->range, scope);
}

void read_name(SemanticBuilder& builder, const SyntaxNode& name, ScopeId scope) {
  read_name(builder, WalkedNode(name), scope);
}

void record_read(SemanticBuilder& builder, const SyntaxToken& identifier, ScopeId scope) {
  record_read(builder, identifier.text(), identifier.range(), scope);
}

void record_read(SemanticBuilder& builder, std::string_view text, TextRange range, ScopeId scope) {
  if (text == "_") return;
  std::optional<BindingId> binding = lookup_visible(builder, text, scope, false);
  if (binding) builder.model.bindings[*binding].used = true;
  // A macro's implicit arguments: no text defines them, so no reference is kept.
  if (!binding && builder.macro_bodies > 0 && (text == "__source__" || text == "__module__")) return;
  builder.model.references.push_back(
      {binding, builder.names.name(text), range.start, range.end, scope, false, ReferenceAccess::Read});
}

void visit_interpolation(SemanticBuilder& builder, const SyntaxNode& interpolation, ScopeId scope) {
  // A string's `$x` inside evaluated code is read when that code runs.
  SyntaxKind holder = interpolation.parent().kind();
  bool in_text = holder == SyntaxKind::STRING_LITERAL || holder == SyntaxKind::CMD_LITERAL;
  std::optional<ScopeId> splice = std::exchange(builder.splice_scope, std::nullopt);
  if (splice && !in_text) scope = *splice;
  for (const SyntaxElement& child : interpolation.children_with_tokens()) {
    if (child.is_node())
      visit_node(builder, child.as_node(), scope);
    else if (child.kind() == SyntaxKind::IDENT)
      record_read(builder, child.as_token(), scope);
  }
  builder.splice_scope = splice;
}

void visit_quoted(SemanticBuilder& builder, const SyntaxNode& quote, ScopeId scope) {
  auto walk = quote.preorder_with_tokens();
  while (walk.advance()) {
    const auto& event = walk.current();
    if (event.kind != tree::WalkKind::Enter) continue;
    const SyntaxElement& item = event.item;
    if (item.is_token()) {
      if (item.kind() == SyntaxKind::IDENT || is_operator_token(item)) {
        const syntax::SyntaxToken& token = item.as_token();
        // The colon of `:x` or `:(...)` marks the quote: no name of it.
        if (token.kind() == SyntaxKind::COLON && token.parent().kind() == SyntaxKind::QUOTE_SYM) continue;
        use_import(builder, token.text(), scope);
        builder.model.quoted_names.push_back({Name(token.text()), token.range().start, scope});
      }
    } else if (item.kind() == SyntaxKind::INTERPOLATION) {
      visit_node(builder, item.as_node(), scope);
      walk.skip_subtree();
    }
  }
}

void visit_body(SemanticBuilder& builder, const SyntaxNode& body, ScopeId scope) {
  visit_body(builder, WalkedNode(body), scope);
}

void visit_body(SemanticBuilder& builder, const WalkedNode& body, ScopeId scope) {
  declare_children(builder, body, scope);
  drain_deferred(builder);
  visit_children(builder, body, scope);
}

void visit_tail(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  bool first = true;
  for (const SyntaxNode& child : node.children()) {
    if (std::exchange(first, false)) continue;
    declare_node(builder, child, scope);
    drain_deferred(builder);
    visit_node(builder, child, scope);
  }
}

}  // namespace quelm::semantic
