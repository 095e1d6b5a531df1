#pragma once
// The walk that records a module's statements into its summary: which
// statement becomes which record. It looks into module bodies, typegroups,
// documented items and the arguments of definition macros, and nowhere else
// (`begin`, `if`, `let` and plain assignments are not definitions here; the
// includes in them are followed).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "semantic/module_summary.hpp"
#include "semantic/summary_includes.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic::summary {

using syntax::SyntaxNode;

// A summary being filled, with the index by which a method finds its
// function: one record per (name, qualifier), kept during the walk so that a
// long file does not search its functions once per method.
struct ModuleBuilder {
  explicit ModuleBuilder(ModuleSummary& summary) : summary(summary) {}
  ModuleSummary& summary;
  std::unordered_map<std::string, uint32_t> function_index;
  // In a walk for dispatch, by function: the head of its only method, whose
  // signature is read when a second method comes; empty once read.
  std::vector<SyntaxNode> unread_heads;
};

// The key under which a builder finds the function of (name, qualifier).
std::string function_key(const std::string& name, const std::optional<std::vector<std::string>>& qualifier);

// The state of one walk: the file being walked (as given, and as its
// locations name it: empty for a single file) and the names of the
// sub-modules around the statement being walked. A walk that follows
// includes also has the files to read, the root that locations are relative
// to, what it met so far and the files it entered.
struct SummaryContext {
  std::string path;
  std::filesystem::path file;
  std::vector<std::string> module_path;
  const IncludeFiles* files = nullptr;
  std::filesystem::path root;
  IncludeWalk* walk = nullptr;
  std::unordered_set<std::string> visited;
  uint32_t depth = 0;
  // The computed include calls met, with the modules around each counted
  // from the root module.
  struct ComputedSite {
    std::vector<std::string> module_path;
    bool plain = false;
  };
  std::vector<ComputedSite> computed;
  // A walk for what dispatch sees records methods alone, without their
  // docstrings, defaults, keyword parameters and return types.
  bool dispatch_only = false;
};

// The location of a range in the walked file.
SourceLocation location_of(const SummaryContext& context, syntax::TextRange range);

// The docstring a literal makes: its text with escapes resolved and the
// literal's location; absent when the literal has no static text ("a $x").
std::optional<SummaryDocstring> item_docstring(const SummaryContext& context, const SyntaxNode& literal);

// What a statement documents and the docstring it gives: the node itself
// and no docstring when it documents nothing.
struct DocumentedItem {
  SyntaxNode node;
  std::optional<SummaryDocstring> doc;
};
DocumentedItem documented_item(const SummaryContext& context, const SyntaxNode& node);

// Records what one statement declares into `module`. A docstring handed in
// goes to the definition the statement makes and is dropped when it makes none.
// `top_level` holds for the statements of an include walk's entry file (and
// the files it includes) outside any module body: only there may a `module`
// be the summary itself.
void summarize_statement(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& node,
                         std::optional<SummaryDocstring> doc, bool top_level);

// Follows `include("path")` when the walk follows includes; records an
// unresolved include for a path that names no file and for a dynamic one.
void summarize_include_call(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& call, bool top_level);

}  // namespace quelm::semantic::summary
