/*
 * Recognises macro calls by the macro's own name and works out which names they declare, assign or
 * export. The predicates and index lookups read only the green tree and hand back a yes or no, or
 * a child index. For an enum, enum_items flattens the call into nodes with roles; declare_enum
 * turns the Type and Member entries into bindings, and visit_enum goes through the same list,
 * visiting Read entries and recording writes for the rest. For `@compat public`, the collected
 * names go straight to record_export. Nothing is kept between calls: each result is computed from
 * the call node again.
 */
#include "semantic/builder/macro_bindings.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "semantic/builder/green_reads.hpp"
#include "semantic/builder/visit.hpp"
#include "semantic/builder/visit_macros.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// Macros whose `name = value` arguments are keywords, not assignments.
constexpr std::array<std::string_view, 12> KEYWORD_MACROS = {
    "test", "test_broken", "test_skip", "testset", "kwdef",     "info",
    "warn", "error",       "debug",     "logmsg",  "deprecate", "with_kw",
};

// The macro's own name: the last IDENT token of the call's MACRO_NAME.
std::string_view macro_own_name(const tree::GreenNode& call) {
  std::optional<uint32_t> index = node_index_of_kind(call, SyntaxKind::MACRO_NAME);
  // A call without a MACRO_NAME yields an empty text, which equals none of the names tested below;
  // binding_assignment_index checks for it explicitly.
  if (!index) return {};
  const tree::GreenNode& name = *call.child(*index)->as_node();
  std::string_view last;
  for (uint32_t i = 0; i < name.child_count(); ++i) {
    tree::GreenElementRef child = name.child(i);
    // Later identifiers overwrite earlier ones, so a qualifier such as `Base` in front of the
    // macro's name does not count.
    if (child->is_token && child->kind == syntax::raw_kind(SyntaxKind::IDENT)) last = child->as_token()->text();
  }
  return last;
}

// `A`, `A = 2`, or a `begin` block of them.
void add_enum_member(const SyntaxNode& member, std::vector<EnumItem>& items) {
  switch (member.kind()) {
    case SyntaxKind::NAME: items.push_back({member, EnumRole::Member}); return;
    case SyntaxKind::ASSIGNMENT_EXPR:
      // Only a bare NAME on the left makes a member. Any other target leaves the switch, and the
      // whole assignment becomes one Read entry.
      if (SyntaxNode target = member.first_child(); target && target.kind() == SyntaxKind::NAME) {
        items.push_back({target, EnumRole::Member});
        // The rest of the assignment follows its target: `A = n` gives A as Member, then n as
        // Read.
        for (SyntaxNode value = target.next_sibling(); value; value = value.next_sibling())
          items.push_back({value, EnumRole::Read});
        return;
      }
      break;
    case SyntaxKind::BEGIN_EXPR:
      // Each statement goes through the same cases, so `A = 2` inside the block is split as it is
      // outside. Without a block nothing is added.
      if (std::optional<SyntaxNode> block = syntax::child_block(member))
        for (const SyntaxNode& statement : block->children()) add_enum_member(statement, items);
      return;
    default: break;
  }
  items.push_back({member, EnumRole::Read});
}

// `E` or `E::UInt8`: the type, with its base type read.
void add_enum_type(const SyntaxNode& head, std::vector<EnumItem>& items) {
  if (head.kind() == SyntaxKind::TYPE_ANNOTATION) {
    TypeAnnotationParts parts = split_type_annotation(head);
    // `E::UInt8` gives E as Type, then UInt8 as Read. The recursion peels nested annotations until
    // the innermost expression is reached.
    if (parts.expr) add_enum_type(*parts.expr, items);
    for (const SyntaxNode& type : parts.types) items.push_back({type, EnumRole::Read});
    return;
  }
  // A head that is no plain name declares no type; it is only read.
  items.push_back({head, head.kind() == SyntaxKind::NAME ? EnumRole::Type : EnumRole::Read});
}

// Collects the public names in one argument, descending through parentheses and tuples in source
// order: a tuple `a, b` adds a, then b. Kinds not listed add nothing.
void add_public_name(const SyntaxNode& node, std::vector<PublicName>& names) {
  switch (node.kind()) {
    case SyntaxKind::NAME:
      if (std::optional<SyntaxToken> token = name_token(node))
        names.push_back({std::string(token->text()), token->range()});
      return;
    case SyntaxKind::MACRO_CALL:
      // A node after the macro name means that the call has arguments, so only a bare `@m` is
      // taken as a name. The recorded range is that of the whole macro name.
      if (std::optional<SyntaxNode> macro = syntax::child_macro_name(node); macro && !macro->next_sibling())
        if (std::optional<SyntaxToken> token = macro_name_ident(*macro)) {
          std::string name = "@";
          name += token->text();
          names.push_back({std::move(name), macro->range()});
        }
      return;
    case SyntaxKind::ARG:
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::TUPLE_EXPR:
    case SyntaxKind::BARE_TUPLE_EXPR:
      for (const SyntaxNode& child : node.children()) add_public_name(child, names);
      return;
    default: return;
  }
}

}  // namespace

std::vector<PublicName> compat_public_names(const SyntaxNode& call) {
  std::vector<PublicName> names;
  if (macro_own_name(call.green()) != "compat") return names;
  std::vector<SyntaxNode> arguments = syntax::macro_call_arguments(call);
  // The word `public` is itself the first argument, so at least one more must follow it for there
  // to be a name.
  if (arguments.size() < 2 || arguments[0].kind() != SyntaxKind::NAME) return names;
  std::optional<SyntaxToken> keyword = name_token(arguments[0]);
  if (!keyword || keyword->text() != "public") return names;
  for (size_t i = 1; i < arguments.size(); ++i) add_public_name(arguments[i], names);
  return names;
}

std::optional<uint32_t> eval_body_index(const tree::GreenNode& call) {
  if (macro_own_name(call) != "eval") return std::nullopt;
  std::optional<uint32_t> body;
  for (uint32_t i = 0; i < call.child_count(); ++i) {
    if (call.child_is_token(i) || call.child(i)->kind == syntax::raw_kind(SyntaxKind::MACRO_NAME)) continue;
    // A second argument, as in `@eval M expr`, rules the call out at once.
    if (body) return std::nullopt;
    body = i;
  }
  // The parenthesised form holds its arguments in a single ARG_LIST, which would otherwise pass
  // for the one argument.
  if (body && call.child(*body)->kind == syntax::raw_kind(SyntaxKind::ARG_LIST)) return std::nullopt;
  return body;
}

bool is_compat_call(const tree::GreenNode& call) { return macro_own_name(call) == "compat"; }

void visit_compat_public(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope) {
  if (std::optional<SyntaxNode> name = syntax::child_macro_name(call)) visit_macro_name(builder, *name, scope);
  // The list is empty for any other `@compat` call, which leaves just the macro name visited.
  for (const PublicName& name : compat_public_names(call))
    record_export(builder, name.text, name.range.start, name.range.end, scope, true);
}

bool is_enum_call(const tree::GreenNode& call) { return macro_own_name(call) == "enum"; }

std::optional<uint32_t> binding_assignment_index(const tree::GreenNode& call) {
  std::optional<uint32_t> last;
  for (uint32_t i = 0; i < call.child_count(); ++i)
    if (!call.child_is_token(i)) last = i;
  // Only the last child node is considered. In `@inbounds x = y[i]` that is the assignment; in a
  // parenthesised call it is the ARG_LIST, which gives none.
  if (!last || !is_plain_name_assignment(*call.child(*last)->as_node())) return std::nullopt;
  std::string_view macro = macro_own_name(call);
  // `@. x = a + b` (also `@..`, `@__dot__`) writes into an existing `x`.
  if (macro.empty() || macro == "__dot__") return std::nullopt;
  if (std::ranges::find(KEYWORD_MACROS, macro) != KEYWORD_MACROS.end()) return std::nullopt;
  return last;
}

// The first argument is the type and the rest are members: `@enum E A B = n` gives E as Type, A
// and B as Member, and n as Read. Both passes take their entries from here, so they agree on which
// nodes are names.
std::vector<EnumItem> enum_items(const SyntaxNode& call) {
  std::vector<EnumItem> items;
  std::vector<SyntaxNode> arguments = syntax::macro_call_arguments(call);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i == 0)
      add_enum_type(arguments[i], items);
    else
      add_enum_member(arguments[i], items);
  }
  return items;
}

void declare_enum(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope) {
  for (const EnumItem& item : enum_items(call)) {
    // Base types and values bind nothing, so they are left to visit_enum.
    if (item.role == EnumRole::Read) continue;
    if (std::optional<SyntaxToken> token = name_token(item.node))
      declare_name(builder, *token, scope, item.role == EnumRole::Type ? BindingKind::Type : BindingKind::Const);
  }
}

void visit_enum(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope) {
  if (std::optional<SyntaxNode> name = syntax::child_macro_name(call)) visit_macro_name(builder, *name, scope);
  for (const EnumItem& item : enum_items(call)) {
    if (item.role == EnumRole::Read) {
      visit_node(builder, item.node, scope);
    } else if (std::optional<SyntaxToken> token = name_token(item.node)) {
      assign_name(builder, *token, scope, ReferenceAccess::Write);
    }
  }
}

}  // namespace quelm::semantic
