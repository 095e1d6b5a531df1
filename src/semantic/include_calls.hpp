#pragma once
// The `include` calls of a file: which calls count, the path each names, the
// file it resolves to and the modules around it. Only the syntax tree is
// read; nothing here touches the file system or checks that a target exists.
// Pure functions, safe from any thread.
//
// An include call is `include("path")` with the plain name as callee and
// one positional argument that is a string literal without prefix and
// without interpolation; keyword arguments do not matter. Not include calls:
// `Base.include("a.jl")`, `include(mapexpr, "a.jl")`, `include(r"a.jl")`,
// `include("a$x.jl")`, `include(path)`. An escape is decoded ("a\\b.jl"
// names `a\b.jl`); one that does not decode leaves the call out.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "semantic/module_path.hpp"
#include "syntax/accessors.hpp"
#include "syntax/syntax_tree.hpp"
#include "tree/green_walk.hpp"

namespace quelm::semantic {

using syntax::SyntaxNode;

// One include call of a file.
struct IncludeEdge {
  std::string literal;                          // the path as written, escapes decoded
  std::optional<std::filesystem::path> target;  // absent: relative, and the file has no directory
  ModulePath module_path;                       // the enclosing modules, outermost first

  // Targets compare component by component, so that differently written
  // separators are equal: `a//b.jl` equals `a/b.jl`. Nothing is normalised:
  // `.` and `..` are components of their own (`a/./b.jl` differs from
  // `a/b.jl`), and a trailing separator adds an empty last component.
  friend bool operator==(const IncludeEdge& a, const IncludeEdge& b) {
    return a.literal == b.literal && a.target == b.target && a.module_path == b.module_path;
  }
};

// One include call with its text positions, for edits of the path.
struct IncludeLiteral {
  std::string path;  // escapes decoded
  uint32_t call_start = 0;
  uint32_t call_end = 0;
  // From the first STRING_CONTENT token of the literal to the end of the
  // last; absent for the empty string.
  std::optional<std::pair<uint32_t, uint32_t>> content_range;

  friend bool operator==(const IncludeLiteral&, const IncludeLiteral&) = default;
};

// The path and the call's range: what links and diagnostics need.
struct IncludeLink {
  std::string path;
  uint32_t call_start = 0;
  uint32_t call_end = 0;

  friend bool operator==(const IncludeLink&, const IncludeLink&) = default;
};

// The STRING_LITERAL of an include call's path; absent for a call that is no
// include call (see above).
std::optional<SyntaxNode> include_call_path_argument(const SyntaxNode& call);

// The literal's STRING_CONTENT tokens joined and unescaped, a triple-quoted
// literal as written (no indentation removed); absent when an escape does
// not decode. Only the literal's own tokens count, not those of strings
// inside its interpolations.
std::optional<std::string> string_literal_text(const SyntaxNode& literal);

// The unescaped path of an include call; absent for any other call.
std::optional<std::string> include_path_text(const SyntaxNode& call);

// Where an include of `text` leads from a file in `directory`: an absolute
// text (one that starts with "/") as it is, else the directory joined with
// the text; absent for a relative text without directory. Nothing is
// normalised: `../a.jl` keeps its `..`.
std::optional<std::filesystem::path> join_include_path(std::string_view text,
                                                       const std::optional<std::filesystem::path>& directory);

// The directory that includes of `file` are relative to: its parent, absent
// for a bare file name or the root itself.
std::optional<std::filesystem::path> including_directory(const std::filesystem::path& file);

// Every include call of the tree, inside functions, quotes and macro
// arguments too, in preorder (document order).
std::vector<IncludeEdge> collect_include_calls(const SyntaxNode& root,
                                               const std::optional<std::filesystem::path>& directory);
std::vector<IncludeLiteral> collect_include_literals(const SyntaxNode& root);
std::vector<IncludeLink> include_link_targets(const SyntaxNode& root);

// The record of a literal of an include call: its text and ranges.
IncludeLiteral include_literal_record(const SyntaxNode& call, const SyntaxNode& literal, std::string path);

// The name a `module` definition adds to the module path of what it holds:
// `A` of `module A ... end`; absent for `module $M` or a missing name.
std::optional<Name> module_definition_name(const SyntaxNode& module_definition);

// Walks every node below `root` in preorder, `root` included, calling
// `on_node(walk, modules)` with the walk standing on the node and the names
// of the module definitions around it (outermost first; a module definition
// itself is not around its own node).
template <class OnNode>
void walk_with_enclosing_modules(const SyntaxNode& root, OnNode&& on_node) {
  using syntax::SyntaxKind;
  ModulePath modules;
  // Per open module definition: its depth, and whether it added a name to `modules`.
  std::vector<std::pair<size_t, bool>> open;
  tree::SparseNodeWalk walk(root);
  while (walk.next()) {
    while (!open.empty() && open.back().first >= walk.depth()) {
      if (open.back().second) modules.pop_back();
      open.pop_back();
    }
    on_node(walk, std::span<const Name>(modules));
    if (syntax::syntax_kind_from_raw(walk.kind()) == SyntaxKind::MODULE_DEF) {
      std::optional<Name> name = module_definition_name(SyntaxNode(walk.node()));
      open.emplace_back(walk.depth(), name.has_value());
      if (name) modules.push_back(std::move(*name));
    }
  }
}

// Walks every node below `root` in preorder, `root` included. For each node
// it calls `on_node(walk)` with the walk standing on it (`walk.node()` makes
// its handle); when the node is an include call, it then calls
// `on_include(call, literal, text, module_path)` with the path's
// STRING_LITERAL, its unescaped text (which the callee may take) and the
// enclosing modules. One walk serves several readers of the tree; only
// module definitions and calls named `include` get handles of their own.
template <class OnNode, class OnInclude>
void walk_include_calls(const SyntaxNode& root, OnNode&& on_node, OnInclude&& on_include) {
  using syntax::SyntaxKind;
  walk_with_enclosing_modules(root, [&](tree::SparseNodeWalk& walk, std::span<const Name> modules) {
    on_node(walk);
    if (syntax::syntax_kind_from_raw(walk.kind()) != SyntaxKind::CALL_EXPR ||
        syntax::child_name_ident_text(walk.green()) != "include")
      return;
    SyntaxNode call(walk.node());
    std::optional<SyntaxNode> literal = include_call_path_argument(call);
    if (!literal) return;
    std::optional<std::string> text = string_literal_text(*literal);
    if (text) on_include(call, *literal, *text, modules);
  });
}

}  // namespace quelm::semantic
