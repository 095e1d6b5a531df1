#pragma once
// Small tree reads that several rules share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/syntax_tree.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter {
class LintContext;
}  // namespace quelm::linter

namespace quelm::linter::rules {

// The smallest node whose range holds start..end; a covering token stands
// for its parent node.
syntax::SyntaxNode node_covering(const syntax::SyntaxNode& root, uint32_t start, uint32_t end);

// Julia's throwaway names: `_`, `__`, and the empty name.
bool is_all_underscores(std::string_view name);

// The last IDENT token anywhere inside a macro call's MACRO_NAME: `recipe` of
// `@recipe` and of `RecipesBase.@recipe`; empty when there is none.
std::string_view macro_last_ident(const syntax::SyntaxNode& macro_call);

// The `true` or `false` token of an operand that is a boolean literal.
std::optional<syntax::SyntaxToken> boolean_literal_token(const std::optional<syntax::Expr>& expr);

// The IDENT text of the callee when it is a plain name, as child_name_ident
// gives it; empty otherwise. It reads the immutable tree only and makes no
// node handle, so that rules visiting every call reject most of them on
// the name at the cost of a few pointer steps.
std::string_view callee_name(const syntax::SyntaxNode& call);
std::string_view callee_name(const tree::GreenNode& call);
// The first child node that is an expression, the one child_expr gives;
// null when there is none. It makes no handle.
const tree::GreenNode* first_child_expr(const tree::GreenNode& node);

// The kind of the node's first child operator token, the one operator_token
// gives; absent when there is none. It makes no handle.
std::optional<syntax::SyntaxKind> operator_kind(const syntax::SyntaxNode& node);

// Whether the file is a standalone one that another linted file includes:
// its module then spans that file too, which may define what this one
// uses (a test file sees the `using Test` of the runtests.jl including it).
bool included_by_another_file(const LintContext& context);

// The name of the package whose extension folder (`ext/` beside its project
// file) holds the file, found from the file's path; none for every other
// file and for a file without a path. An extension is part of its parent's
// family: what the parent owns and keeps internal is the extension's too.
std::optional<std::string> extension_parent(const LintContext& context);

// Whether members of a workspace that lists the file's project may add
// methods to its package's functions where no summary shows them: a project
// file above the file's own lists `[workspace] projects`, and one of them is
// no workspace package of the context (or cannot be read). An unreadable
// workspace project may too. False for a file without a project.
bool workspace_members_unseen(const LintContext& context);

// Whether the kind is a macro call or quoted code, where the tree does not
// show what runs.
bool is_dynamic_code_kind(tree::RawKind kind);

// The handle of a node of the tree, given its green node and start: the
// covering element or one of its ancestors.
syntax::SyntaxNode handle_of(const syntax::SyntaxNode& root, const tree::GreenNode& green, uint32_t offset);

// Calls `visit(green, offset)` for every node in preorder, on the immutable
// tree; macro calls and quoted code are not entered.
template <class Visit>
void for_each_node_outside_dynamic_code(const syntax::SyntaxNode& root, Visit&& visit) {
  std::vector<std::pair<const tree::GreenNode*, uint32_t>> stack{{&root.green(), root.offset()}};
  while (!stack.empty()) {
    auto [node, offset] = stack.back();
    stack.pop_back();
    visit(*node, offset);
    for (uint32_t i = node->child_count(); i-- > 0;) {
      if (node->child_is_token(i) || is_dynamic_code_kind(node->child_kind(i))) continue;
      stack.emplace_back(node->child_node(i), offset + node->child_offset(i));
    }
  }
}

// The same for every CALL_EXPR whose callee is a plain name (callee_name
// not empty).
template <class Visit>
void for_each_plain_call(const syntax::SyntaxNode& root, Visit&& visit) {
  for_each_node_outside_dynamic_code(root, [&](const tree::GreenNode& node, uint32_t offset) {
    if (node.kind == syntax::raw_kind(syntax::SyntaxKind::CALL_EXPR) && !callee_name(node).empty()) visit(node, offset);
  });
}

// Whether the element covering start..end is part of a macro call's
// arguments, at any depth: `f` of `@inline f(x) = x`, but not the macro's own
// name.
bool macro_call_encloses(const syntax::SyntaxNode& root, uint32_t start, uint32_t end);

}  // namespace quelm::linter::rules
