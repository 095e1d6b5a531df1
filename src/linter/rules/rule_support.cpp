/*
 * Answers questions that several rules ask, from the syntax tree, from the lint context and from
 * project files on disk. The tree helpers mostly walk green nodes, which costs no handles;
 * handle_of leads back from a green node to a handle when a rule needs one. The project helpers
 * walk up from the linted file's folder to the nearest project file and read it anew on each call.
 */
#include "linter/rules/rule_support.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/invariant.hpp"
#include "env/environment_files.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/module_uses.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

SyntaxNode node_covering(const SyntaxNode& root, uint32_t start, uint32_t end) {
  syntax::SyntaxElement element = tree::covering_element(root, syntax::TextRange{start, end});
  // A token has no children to inspect, so its parent is the smallest node that can be returned.
  return element.is_node() ? element.as_node() : element.parent();
}

// A part of an extension is included by the extension's entry even when it
// is linted without it.
bool included_by_another_file(const LintContext& context) {
  const LibraryContext& library = context.library();
  if (context.script_projects() || library.host == HostKind::Package) return false;
  return library.extension_part || (context.module_uses() && context.module_uses()->included_by_another());
}

namespace {

// Drops the reason for a failed read, so each caller decides what a failure means:
// extension_parent then names no parent, while workspace_members_unseen assumes that something is
// unseen.
std::optional<env::ProjectToml> read_project(const std::filesystem::path& file) {
  Expected<env::ProjectToml, env::EnvironmentError> record = env::read_project_toml(file);
  if (!record) return std::nullopt;
  return std::move(*record);
}

// The folder of the file, absolute and without `.` or `..` steps (so that the
// walks up from it meet each folder once: `./src/a.jl` would meet its
// package's folder again as `pkg/.`); none without a path.
std::optional<std::filesystem::path> file_folder(const LintContext& context) {
  if (!context.path()) return std::nullopt;
  std::error_code error;
  std::filesystem::path file = std::filesystem::absolute(*context.path(), error);
  if (error) return std::nullopt;
  return file.lexically_normal().parent_path();
}

}  // namespace

std::optional<std::string> extension_parent(const LintContext& context) {
  std::optional<std::filesystem::path> dir = file_folder(context);
  if (!dir) return std::nullopt;
  // The root folder is its own parent, which ends the walk. For `/pkg/ext/sub/a.jl` the walk
  // starts at `/pkg/ext/sub`, finds no project there, moves to `/pkg/ext` and takes the name from
  // the project file in `/pkg`. The `ext` test comes before the test for a nearer project, so a
  // project file inside `ext` itself does not hide the parent.
  for (; *dir != dir->parent_path(); *dir = dir->parent_path()) {
    if (dir->filename() == "ext")
      if (std::optional<std::filesystem::path> project = env::find_project_file(dir->parent_path())) {
        std::optional<env::ProjectToml> record = read_project(*project);
        if (!record || !record->name || record->name->text.empty()) return std::nullopt;
        return record->name->text;
      }
    // A nearer project owns the file.
    if (env::find_project_file(*dir)) return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// Whether the workspace package list names the package of the project in
// `folder`.
bool is_known_member(const std::filesystem::path& folder, const std::vector<std::string>* known) {
  std::optional<std::filesystem::path> file = env::find_project_file(folder);
  if (!file) return true;  // no project: no package Julia would load
  std::optional<env::ProjectToml> member = read_project(*file);
  if (!member) return false;
  if (!member->name) return true;  // an environment, not a package
  // Without a package list no named member counts as known, which makes the caller answer that
  // members are unseen.
  return known && std::ranges::find(*known, member->name->text) != known->end();
}

}  // namespace

bool workspace_members_unseen(const LintContext& context) {
  std::optional<std::filesystem::path> dir = file_folder(context);
  if (!dir) return false;
  // Stops at the nearest folder with a project file. The root test runs only after the search
  // there has failed, so a project in the root folder is still found.
  for (; !env::find_project_file(*dir); *dir = dir->parent_path())
    if (*dir == dir->parent_path()) return false;
  const std::vector<std::string>* known = context.library().workspace_packages.get();
  // The search starts one folder above the file's own project, and the first project file met
  // decides: an empty project list answers false without looking further up.
  for (std::filesystem::path above = dir->parent_path(); above != above.parent_path(); above = above.parent_path())
    if (std::optional<std::filesystem::path> outer = env::find_project_file(above)) {
      std::optional<env::ProjectToml> workspace = read_project(*outer);
      if (!workspace) return true;
      return std::ranges::any_of(workspace->workspace_projects, [&](const env::SpannedText& member) {
        // Member paths are relative to the workspace folder: `../b` listed in `/work/a` becomes
        // `/work/b` before its project file is sought.
        return !is_known_member((above / member.text).lexically_normal(), known);
      });
    }
  return false;
}

bool is_dynamic_code_kind(tree::RawKind kind) {
  return kind == syntax::raw_kind(SyntaxKind::MACRO_CALL) || kind == syntax::raw_kind(SyntaxKind::QUOTE_EXPR) ||
         kind == syntax::raw_kind(SyntaxKind::QUOTE_SYM);
}

SyntaxNode handle_of(const SyntaxNode& root, const tree::GreenNode& green, uint32_t offset) {
  // Nested nodes can cover the same range, so the range alone does not identify the node. The
  // climb compares green nodes by address, which needs `green` to come from the same tree as
  // `root`; if no ancestor matches, the result is an empty handle.
  SyntaxNode node = node_covering(root, offset, offset + green.text_len);
  while (node && &node.green() != &green) node = node.parent();
  return node;
}

bool is_all_underscores(std::string_view name) {
  return std::ranges::all_of(name, [](char c) { return c == '_'; });
}

std::string_view macro_last_ident(const SyntaxNode& macro_call) {
  std::optional<SyntaxNode> name = syntax::child_macro_name(macro_call);
  if (!name) return {};
  std::string_view last;
  for (const auto& token : name->tokens()) {
    // No break here: in `RecipesBase.@recipe` the later `recipe` must replace `RecipesBase`.
    if (token.kind() == SyntaxKind::IDENT) last = token.text();
  }
  return last;
}

std::optional<syntax::SyntaxToken> boolean_literal_token(const std::optional<syntax::Expr>& expr) {
  if (!expr) return std::nullopt;
  std::optional<syntax::Literal> literal = expr->as<syntax::Literal>();
  if (!literal) return std::nullopt;
  // Literals of other kinds, such as numbers, get this far and yield no token.
  return syntax::bool_token(*literal);
}

std::string_view callee_name(const SyntaxNode& call) { return callee_name(call.green()); }

std::string_view callee_name(const tree::GreenNode& call) { return syntax::child_name_ident_text(call); }

const tree::GreenNode* first_child_expr(const tree::GreenNode& node) {
  for (const tree::GreenElementRef child : node.children()) {
    // Tokens give null here, so punctuation between the children is passed over.
    const tree::GreenNode* found = child->as_node();
    if (found != nullptr && syntax::Expr::expr_tag_of(found->kind) != syntax::typed_detail::NO_EXPR) return found;
  }
  return nullptr;
}

std::optional<SyntaxKind> operator_kind(const SyntaxNode& node) {
  for (const tree::GreenElementRef child : node.green().children()) {
    // Only direct child tokens count; an operator inside an operand node belongs to that node.
    if (!child->is_token) continue;
    SyntaxKind kind = syntax::syntax_kind_from_raw(child->kind);
    if (syntax::OperatorToken::accepts(kind)) return kind;
  }
  return std::nullopt;
}

// The descent of covering_element on the immutable tree: each step from a
// macro call into a node other than its name answers yes.
bool macro_call_encloses(const SyntaxNode& root, uint32_t start, uint32_t end) {
  // The loop subtracts unsigned offsets, which would wrap for a range that starts before the node.
  require(root.range().contains_range(syntax::TextRange{start, end}), "covering range outside the node");
  const tree::GreenNode* current = &root.green();
  uint32_t offset = root.offset();
  for (;;) {
    // Children are placed relative to their parent. With the current node at 20, the range 26..27
    // is looked up as 6..7; a child at 6 then moves `offset` to 26, and the next lookup is 0..1.
    // An index equal to the child count means that no single child covers the range, so the
    // descent ends.
    uint32_t index = current->covering_child(start - offset, end - offset);
    if (index == current->child_count()) return false;
    const tree::GreenNode* child = current->child_node(index);
    if (child == nullptr) return false;
    if (current->kind == syntax::raw_kind(SyntaxKind::MACRO_CALL) &&
        child->kind != syntax::raw_kind(SyntaxKind::MACRO_NAME))
      return true;
    // Must come before `current` changes, since the child's offset is asked of its parent.
    offset += current->child_offset(index);
    current = child;
  }
}

}  // namespace quelm::linter::rules
