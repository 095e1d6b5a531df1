// The declaration pass: before a block is visited, the names its statements
// introduce into the block's scope are bound, so uses earlier in the block
// resolve. Constructs with a scope of their own (`let`, loops, `try`,
// comprehensions, anonymous functions, `do`) are not entered: their bodies are
// declared when the visiting pass opens their scope.

#include <optional>
#include <vector>

#include "semantic/builder/green_reads.hpp"
#include "semantic/builder/macro_bindings.hpp"
#include "semantic/builder/semantic_builder.hpp"
#include "semantic/builder/walk_below.hpp"
#include "semantic/syntax_readers.hpp"
#include "semantic/test_macro.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

enum class ItemMode : uint8_t { Const, Global, Local };

// The tuple-like wrappers that an assignment target or a declared item is read through.
bool is_target_group(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::TUPLE_EXPR:
    case SyntaxKind::BARE_TUPLE_EXPR:
    // The names after `;` of a property destructuring `(; a, b) = nt`.
    case SyntaxKind::PARAMETERS:
    case SyntaxKind::ARG:
    case SyntaxKind::SPLAT_EXPR: return true;
    default: return false;
  }
}

// Whether declare_assignment_targets has already taken the left side whole.
bool is_handled_target(SyntaxKind kind) {
  return is_target_group(kind) || kind == SyntaxKind::NAME || kind == SyntaxKind::TYPE_ANNOTATION ||
         kind == SyntaxKind::CURLY_EXPR;
}

void declare_assignment_targets(SemanticBuilder& builder, const WalkedNode& target, ScopeId scope) {
  SyntaxKind kind = target.kind();
  const tree::GreenNode& green = target.green();
  if (is_target_group(kind)) {
    for (uint32_t i = 0; i < green.child_count(); ++i)
      if (!green.child_is_token(i)) declare_assignment_targets(builder, WalkedNode(target, i), scope);
  } else if (kind == SyntaxKind::NAME) {
    if (std::optional<IdentifierAt> ident = name_identifier(green, target.offset()))
      declare_name(builder, ident->text, ident->range, scope);
  } else if (kind == SyntaxKind::TYPE_ANNOTATION) {
    if (std::optional<uint32_t> annotated = node_index(green))
      declare_assignment_targets(builder, WalkedNode(target, *annotated), scope);
  } else if (kind == SyntaxKind::CURLY_EXPR) {
    // `Pairs{N} = NTuple{N,Int}` names the type `Pairs`.
    if (std::optional<uint32_t> head = node_index(green))
      if (WalkedNode name(target, *head); name.kind() == SyntaxKind::NAME)
        declare_assignment_targets(builder, name, scope);
  }
}

// A `function`/`macro` definition or a short-form one. Defining a method of
// an imported function marks the import used; only a plain name is bound,
// so `function Base.show(io, x) end` declares nothing here.
void declare_definition(SemanticBuilder& builder, const SyntaxNode& signature, ScopeId scope, BindingKind kind) {
  std::optional<SyntaxNode> core = split_signature(signature).core;
  if (!core) return;
  std::optional<SyntaxToken> callee = callee_name_token(*core);
  if (!callee) return;
  use_import(builder, callee->text(), scope);
  bool plain = core->kind() == SyntaxKind::NAME ||
               (core->kind() == SyntaxKind::CALL_EXPR && core->first_child().kind() == SyntaxKind::NAME);
  if (plain) declare_name(builder, *callee, scope, kind);
}

[[gnu::always_inline]] inline bool declare_own_part(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope);

void declare_walked(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  if (declare_own_part(builder, node, scope))
    walk_below(node, [&](const WalkedNode& child) { return declare_own_part(builder, child, scope); });
}

// Only a target that can be a method head needs the handle-based readers;
// `x = 1`, `a, b = t` and `a.b = c` are taken on the green tree.
void declare_assignment(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  std::optional<uint32_t> target_index = node_index(node.green());
  if (!target_index) return;
  WalkedNode target(node, *target_index);
  AssignmentOperatorClass operator_class = assignment_operator_class(node.green());
  if (operator_class == AssignmentOperatorClass::Plain && may_be_definition_head(target.green())) {
    // `f(x) = ...`: the right side is the body of the method's own scope.
    if (is_call_signature(target)) return declare_definition(builder, target, scope, BindingKind::Function);
    // `a ⊕ b = ...` defines a method of the operator and binds nothing.
    if (std::optional<syntax::OperatorToken> defined = operator_definition_token(target)) {
      return use_import(builder, defined->syntax().text(), scope);
    }
  }
  // `x .= y` writes into an existing array and declares nothing.
  if (operator_class != AssignmentOperatorClass::DottedUpdating) declare_assignment_targets(builder, target, scope);
  // Definitions inside `a[i]`, `a.b` or the right side (`a = b = 1`) are declared too.
  if (!is_handled_target(target.kind())) declare_walked(builder, target, scope);
  const tree::GreenNode& green = node.green();
  for (uint32_t i = *target_index + 1; i < green.child_count(); ++i)
    if (!green.child_is_token(i)) declare_walked(builder, WalkedNode(node, i), scope);
}

// `(m = match(re, s); m !== nothing)`: the statements of a parenthesised
// block bind where the block stands, its `name = value` ones included.
void declare_block_statements(SemanticBuilder& builder, const WalkedNode& block, ScopeId scope) {
  for_each_block_statement(block, [&](const WalkedNode& statement) {
    if (statement.kind() == SyntaxKind::KEYWORD_ARG)
      declare_assignment(builder, statement, scope);
    else
      declare_walked(builder, statement, scope);
  });
}

void declare_named_item(SemanticBuilder& builder, const SyntaxNode& name, ScopeId scope, ItemMode mode) {
  std::optional<SyntaxToken> ident = name_token(name);
  if (!ident || ident->text() == "_") return;
  std::string_view text = ident->text();
  TextRange range = ident->range();
  ScopeId target = scope;
  BindingKind kind = mode == ItemMode::Const ? BindingKind::Const : BindingKind::Local;
  if (mode == ItemMode::Global) {
    builder.global_decls[scope].emplace_back(text);
    target = enclosing_global_scope(builder, scope);
    kind = BindingKind::Global;
  }
  if (!lookup_in_scope(builder, target, text)) add_binding(builder, text, kind, target, range.start, range.end);
}

void declare_item(SemanticBuilder& builder, const SyntaxNode& item, ScopeId scope, ItemMode mode) {
  SyntaxKind kind = item.kind();
  if (is_target_group(kind)) {
    for (const SyntaxNode& child : item.children()) declare_item(builder, child, scope, mode);
  } else if (kind == SyntaxKind::TYPE_ANNOTATION) {
    if (std::optional<SyntaxNode> annotated = split_type_annotation(item).expr) {
      declare_item(builder, *annotated, scope, mode);
    }
  } else if (kind == SyntaxKind::ASSIGNMENT_EXPR) {
    SyntaxNode target = item.first_child();
    if (!target) return;
    declare_item(builder, target, scope, mode);
    for (SyntaxNode child = target.next_sibling(); child; child = child.next_sibling()) {
      declare_node(builder, child, scope);
    }
  } else if (kind == SyntaxKind::NAME) {
    declare_named_item(builder, item, scope, mode);
  } else if (SyntaxNode head = item.first_child();
             kind == SyntaxKind::CURLY_EXPR && head && head.kind() == SyntaxKind::NAME) {
    // `const Pairs{N} = NTuple{N,Int}`
    declare_named_item(builder, head, scope, mode);
  } else {
    declare_node(builder, item, scope);
  }
}

void declare_statement_items(SemanticBuilder& builder, const SyntaxNode& statement, ScopeId scope, ItemMode mode) {
  for (const SyntaxNode& child : statement.children()) declare_item(builder, child, scope, mode);
}

// What an import item binds: its alias, else the last segment of a plain
// path; `using $(name)` binds nothing.
std::optional<PathSegment> bound_segment(const ImportPathEntry& entry) {
  if (entry.alias) return entry.alias;
  if (entry.segments.empty() || entry.interpolated) return std::nullopt;
  return entry.segments.back();
}

std::vector<Name> segment_names(const ImportPathEntry& entry) {
  std::vector<Name> names;
  names.reserve(entry.segments.size());
  for (const PathSegment& segment : entry.segments) names.push_back(segment.text);
  return names;
}

ImportDecl import_record(const ImportPathEntry& entry, TextRange range, ScopeId scope, bool is_import) {
  ImportDecl record{.module_path = segment_names(entry),
                    .relative_dots = entry.relative_level,
                    .names = std::nullopt,
                    .alias = std::nullopt,
                    .start = range.start,
                    .end = range.end,
                    .package_range = std::nullopt,
                    .scope = scope,
                    .is_import = is_import};
  if (entry.alias) record.alias = entry.alias->text;
  if (!entry.segments.empty()) record.package_range = {entry.segments[0].range.start, entry.segments[0].range.end};
  return record;
}

std::vector<ImportedName> imported_names(const std::vector<ImportPathEntry>& items) {
  std::vector<ImportedName> names;
  for (const ImportPathEntry& item : items) {
    if (item.segments.empty() || item.interpolated) continue;
    ImportedName& name = names.emplace_back(ImportedName{
        .name = item.segments.back().text, .alias = std::nullopt, .start = item.range.start, .end = item.range.end});
    if (item.alias) name.alias = item.alias->text;
  }
  return names;
}

ImportDecl& add_import(SemanticBuilder& builder, ImportDecl record) {
  if (record.relative_dots == 0 && !record.module_path.empty() && record.module_path[0] == "Test")
    builder.imports_test = true;
  return builder.model.imports.emplace_back(std::move(record));
}

void declare_import(SemanticBuilder& builder, const SyntaxNode& statement, ScopeId scope) {
  ImportClauses clauses = parse_import_clauses(statement);
  // `using : x` names no module: nothing is bound or recorded.
  if (clauses.items && clauses.paths.empty()) return;
  const std::vector<ImportPathEntry>& bound = clauses.items ? *clauses.items : clauses.paths;
  for (const ImportPathEntry& entry : bound) {
    std::optional<PathSegment> segment = bound_segment(entry);
    if (!segment || lookup_in_scope(builder, scope, segment->text)) continue;
    add_binding(builder, segment->text, BindingKind::Import, scope, segment->range.start, segment->range.end);
  }
  bool is_import = statement.kind() == SyntaxKind::IMPORT_STMT;
  if (!clauses.items) {
    for (const ImportPathEntry& entry : clauses.paths) {
      if (!entry.segments.empty()) add_import(builder, import_record(entry, entry.range, scope, is_import));
    }
    return;
  }
  ImportDecl& record = add_import(builder, import_record(clauses.paths[0], statement.range(), scope, is_import));
  record.names = imported_names(*clauses.items);
}

// Inside a quote only interpolations are code: `:(x = 1)` declares nothing,
// `:($(y = 2))` declares `y`.
void declare_interpolations(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  for (const SyntaxNode& child : node.children()) {
    if (child.kind() == SyntaxKind::INTERPOLATION) {
      declare_node(builder, child, scope);
    } else {
      declare_interpolations(builder, child, scope);
    }
  }
}

// Whether a macro name may name the Test package's `@testset`: it is
// spelled so (`@testset`, `@Test.testset`) or its identifier may be bound
// as a macro (`using Test: @testset as @ts`). Read on the green tree.
bool may_name_testset(const SemanticBuilder& builder, const tree::GreenNode& name) {
  for (uint32_t i = 0; i < name.child_count(); ++i) {
    tree::GreenElementRef child = name.child(i);
    if (!child->is_token) {
      if (may_name_testset(builder, *child->as_node())) return true;
    } else if (child->kind == syntax::raw_kind(SyntaxKind::IDENT)) {
      std::string_view text = child->as_token()->text();
      if (text == "testset" || may_bind_macro(builder, text)) return true;
    }
  }
  return false;
}

bool may_be_testset(const SemanticBuilder& builder, const WalkedNode& call) {
  if (!builder.imports_test) return false;
  std::optional<uint32_t> name = node_index_of_kind(call.green(), SyntaxKind::MACRO_NAME);
  return name && may_name_testset(builder, *call.green().child(*name)->as_node());
}

// A Test `@testset` waits in the queue: whether it is one can change with
// bindings declared later in the block.
void declare_macro_call(SemanticBuilder& builder, const WalkedNode& call, ScopeId scope) {
  if (may_be_testset(builder, call) && is_test_macro(builder.model, call, scope, "testset") && split_macro_body(call)) {
    builder.deferred.push_back({.call = call, .scope = scope});
    return;
  }
  const tree::GreenNode& green = call.green();
  if (is_enum_call(green)) return declare_enum(builder, call, scope);
  if (std::optional<uint32_t> body = eval_body_index(green))
    return declare_walked(builder, WalkedNode(call, *body), enclosing_global_scope(builder, scope));
  std::optional<uint32_t> bound = binding_assignment_index(green);
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    if (green.child_is_token(i)) continue;
    if (i == bound)
      declare_assignment(builder, WalkedNode(call, i), scope);
    else
      declare_macro_child(builder, WalkedNode(call, i), scope);
  }
}

void declare_type(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  std::optional<SyntaxNode> signature = syntax::child_signature(node);
  if (!signature || !signature->first_child()) return;
  std::optional<SyntaxNode> name = leftmost_name(signature->first_child());
  if (!name || name->kind() != SyntaxKind::NAME) return;
  if (std::optional<SyntaxToken> ident = name_token(*name)) declare_name(builder, *ident, scope, BindingKind::Type);
}

void declare_module(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  std::optional<SyntaxNode> signature = syntax::child_signature(node);
  if (!signature) return;
  std::optional<SyntaxNode> name = syntax::child_name(*signature);
  if (!name) return;
  if (std::optional<SyntaxToken> ident = name_token(*name)) declare_name(builder, *ident, scope, BindingKind::Module);
}

// The identifier of a head `f` or `f(x)`, whose callee is a plain name; absent
// for every other head.
std::optional<IdentifierAt> plain_callee(const tree::GreenNode& head, uint32_t offset) {
  if (head.kind == syntax::raw_kind(SyntaxKind::NAME)) return name_identifier(head, offset);
  if (head.kind != syntax::raw_kind(SyntaxKind::CALL_EXPR)) return std::nullopt;
  std::optional<uint32_t> callee = node_index(head);
  if (!callee) return std::nullopt;
  return name_identifier(*head.child(*callee)->as_node(), offset + head.child_offset(*callee));
}

// `function f(x) ... end`, the usual head, is read on the green tree; a head
// with `where`, a return type or another callee goes to declare_definition.
void declare_function_like(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope, BindingKind kind) {
  std::optional<uint32_t> signature_index = node_index_of_kind(node.green(), SyntaxKind::SIGNATURE);
  if (!signature_index) return;
  WalkedNode signature(node, *signature_index);
  std::optional<uint32_t> head_index = node_index(signature.green());
  if (!head_index) return;
  WalkedNode head(signature, *head_index);
  if (std::optional<IdentifierAt> callee = plain_callee(head.green(), head.offset())) {
    use_import(builder, callee->text, scope);
    declare_name(builder, callee->text, callee->range, scope, kind);
    return;
  }
  declare_definition(builder, head, scope, kind);
}

// The declaration step of one node: tells whether what remains is to declare
// its children in the same scope. It runs at every node the walk meets and
// most only pass the walk on, so it is inlined into the walk.
[[gnu::always_inline]] inline bool declare_own_part(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  switch (node.kind()) {
    case SyntaxKind::COMPREHENSION:
    case SyntaxKind::BRACES_COMPREHENSION:
    case SyntaxKind::TYPED_COMPREHENSION:
    case SyntaxKind::GENERATOR:
    case SyntaxKind::ARROW_EXPR:
    case SyntaxKind::WHILE_EXPR:
    case SyntaxKind::FOR_EXPR:
    case SyntaxKind::LET_EXPR:
    case SyntaxKind::TRY_EXPR:
    case SyntaxKind::DO_EXPR: return false;
    // A NAME holds its identifier and declares nothing; the visiting pass
    // does not enter it either.
    case SyntaxKind::NAME: return false;
    case SyntaxKind::ASSIGNMENT_EXPR: declare_assignment(builder, node, scope); return false;
    case SyntaxKind::PAREN_BLOCK: declare_block_statements(builder, node, scope); return false;
    case SyntaxKind::FUNCTION_DEF: declare_function_like(builder, node, scope, BindingKind::Function); return false;
    case SyntaxKind::MACRO_DEF: declare_function_like(builder, node, scope, BindingKind::Macro); return false;
    case SyntaxKind::QUOTE_EXPR:
    case SyntaxKind::QUOTE_SYM: declare_interpolations(builder, node, scope); return false;
    case SyntaxKind::STRUCT_DEF:
    case SyntaxKind::ABSTRACT_DEF:
    case SyntaxKind::PRIMITIVE_DEF: declare_type(builder, node, scope); return false;
    case SyntaxKind::MODULE_DEF: declare_module(builder, node, scope); return false;
    case SyntaxKind::CONST_STMT: declare_statement_items(builder, node, scope, ItemMode::Const); return false;
    case SyntaxKind::GLOBAL_STMT: declare_statement_items(builder, node, scope, ItemMode::Global); return false;
    case SyntaxKind::LOCAL_STMT: declare_statement_items(builder, node, scope, ItemMode::Local); return false;
    case SyntaxKind::IMPORT_STMT:
    case SyntaxKind::USING_STMT: declare_import(builder, node, scope); return false;
    case SyntaxKind::MACRO_CALL: declare_macro_call(builder, node, scope); return false;
    default: return true;
  }
}

}  // namespace

void declare_children(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  declare_children(builder, WalkedNode(node), scope);
}

void declare_children(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  walk_below(node, [&](const WalkedNode& child) { return declare_own_part(builder, child, scope); });
}

void declare_node(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  declare_walked(builder, WalkedNode(node), scope);
}

void declare_macro_child(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  declare_macro_child(builder, WalkedNode(node), scope);
}

void declare_macro_child(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope) {
  if (!is_plain_name_assignment(node.green())) return declare_walked(builder, node, scope);
  const tree::GreenNode& green = node.green();
  bool first = true;
  for (uint32_t i = 0; i < green.child_count(); ++i)
    if (!green.child_is_token(i) && !std::exchange(first, false)) declare_walked(builder, WalkedNode(node, i), scope);
}

// One dot is the module the statement stands in, each further dot its
// parent; a path that climbs above the file's top level leaves the file.
void use_relative_imports(SemanticBuilder& builder) {
  for (const ImportDecl& decl : builder.model.imports) {
    if (decl.relative_dots == 0 || decl.module_path.empty()) continue;
    std::optional<ScopeId> module = relative_import_module(builder.model, decl);
    if (!module) continue;
    if (std::optional<BindingId> read = lookup_in_scope(builder, *module, decl.module_path.front().view()))
      builder.model.bindings[*read].used = true;
  }
}

}  // namespace quelm::semantic
