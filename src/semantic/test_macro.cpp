#include "semantic/test_macro.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "semantic/lookup.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// The macro name's identifiers, up to three: one for `@testset` or `@ts`,
// two for `@Test.testset` and `Test.@testset`. Read on the green tree, as
// this is asked of every macro call a block declares.
struct MacroNameIdentifiers {
  std::array<std::string_view, 3> texts;
  uint32_t count = 0;
};

void add_identifiers(const tree::GreenNode& node, MacroNameIdentifiers& identifiers) {
  for (uint32_t i = 0; i < node.child_count() && identifiers.count < identifiers.texts.size(); ++i) {
    tree::GreenElementRef child = node.child(i);
    if (!child->is_token)
      add_identifiers(*child->as_node(), identifiers);
    else if (child->kind == syntax::raw_kind(SyntaxKind::IDENT))
      identifiers.texts[identifiers.count++] = child->as_token()->text();
  }
}

MacroNameIdentifiers macro_name_identifiers(const SyntaxNode& call) {
  MacroNameIdentifiers identifiers;
  const tree::GreenNode& green = call.green();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    tree::GreenElementRef child = green.child(i);
    if (!child->is_token && child->kind == syntax::raw_kind(SyntaxKind::MACRO_NAME)) {
      add_identifiers(*child->as_node(), identifiers);
      break;
    }
  }
  return identifiers;
}

std::string macro_key(std::string_view name) {
  std::string key(1, '@');
  key.append(name);
  return key;
}

std::string_view without_leading_ats(std::string_view text) {
  while (text.starts_with('@')) text.remove_prefix(1);
  return text;
}

bool is_path(const std::vector<Name>& path, std::initializer_list<std::string_view> expected) {
  return std::ranges::equal(path, expected, [](const Name& a, std::string_view b) { return a == b; });
}

// Whether the record's scope lies on the chain from `scope` out to its first global scope.
bool on_scope_chain(const SemanticModel& model, ScopeId scope, ScopeId record_scope) {
  std::optional<ScopeId> current = scope;
  while (current) {
    if (*current == record_scope) return true;
    const Scope& entry = model.scopes[*current];
    if (is_global_scope(entry.kind)) return false;
    current = entry.parent;
  }
  return false;
}

bool holds_binding(const ImportDecl& record, const Binding& binding) {
  return record.scope == binding.scope && record.start <= binding.start && binding.end <= record.end;
}

struct TestMacroQuery {
  std::string_view name;   // the Test macro's name, without "@"
  std::string_view first;  // the call's first identifier
  std::string macro_key;   // "@" + name
  const Binding* binding;  // what the call's first identifier resolves to, an Import
  bool qualified;
};

// `using Test` brings `@testset` in unqualified.
bool matches_whole_using(const ImportDecl& record, const TestMacroQuery& query) {
  return !record.is_import && !record.names && !record.alias && is_path(record.module_path, {"Test"}) &&
         query.first == query.name;
}

// `import Test.@testset`, `using Test: @testset` or `using Test: @testset as @ts`.
bool matches_macro_import(const ImportDecl& record, const TestMacroQuery& query) {
  if (!holds_binding(record, *query.binding)) return false;
  if (!record.names) {
    if (!is_path(record.module_path, {"Test", query.macro_key})) return false;
    std::string_view bound = record.alias ? record.alias->view() : record.module_path.back().view();
    return without_leading_ats(bound) == query.first;
  }
  if (!is_path(record.module_path, {"Test"})) return false;
  return std::ranges::any_of(*record.names, [&](const ImportedName& item) {
    std::string_view bound = item.alias ? item.alias->view() : item.name.view();
    return item.name == query.macro_key && without_leading_ats(bound) == query.first &&
           item.start <= query.binding->start && query.binding->end <= item.end;
  });
}

// `using Test` or `import Test as T`, for `@Test.testset` or `@T.testset`.
bool matches_module_import(const ImportDecl& record, const TestMacroQuery& query) {
  if (!holds_binding(record, *query.binding) || record.names || !is_path(record.module_path, {"Test"})) return false;
  std::string_view bound = record.alias ? record.alias->view() : std::string_view("Test");
  return bound == query.first;
}

bool matches(const ImportDecl& record, const TestMacroQuery& query) {
  if (query.qualified) return matches_module_import(record, query);
  if (!query.binding) return matches_whole_using(record, query);
  return matches_macro_import(record, query);
}

}  // namespace

bool is_test_macro(const SemanticModel& model, const SyntaxNode& call, ScopeId scope, std::string_view name) {
  MacroNameIdentifiers identifiers = macro_name_identifiers(call);
  bool qualified = identifiers.count == 2 && identifiers.texts[1] == name;
  if (identifiers.count != 1 && !qualified) return false;
  std::string_view first = identifiers.texts[0];
  std::optional<BindingId> found = lookup_visible(model, first, scope, !qualified);
  // A local `macro testset` or a variable `Test` is something else.
  if (found && model.bindings[*found].kind != BindingKind::Import) return false;
  if (qualified && !found) return false;
  TestMacroQuery query{.name = name,
                       .first = first,
                       .macro_key = macro_key(name),
                       .binding = found ? &model.bindings[*found] : nullptr,
                       .qualified = qualified};
  uint32_t call_start = call.offset();
  for (const ImportDecl& record : model.imports) {
    if (record.relative_dots != 0 || record.end > call_start || !on_scope_chain(model, scope, record.scope)) continue;
    if (matches(record, query)) return true;
  }
  return false;
}

}  // namespace quelm::semantic
