#pragma once
// What a rule check may consult about one file: the tree, the semantic model,
// the file's place in the library world, the options of the rule set, the
// suppression directives, and costly facts computed on the first request and
// shared by every later rule of the file. One context serves one file on one
// thread; its lazy parts are once-only cells without locks.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/raw_lint.hpp"
#include "env/project_scope.hpp"
#include "julia_version/julia_version.hpp"
#include "linter/docstring_analysis.hpp"
#include "linter/include_problem.hpp"
#include "linter/library_context.hpp"
#include "linter/module_uses.hpp"
#include "linter/rule_set.hpp"
#include "linter/suppression.hpp"
#include "semantic/control_flow.hpp"
#include "semantic/dynamic_code.hpp"
#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter {

// Code the tree does not show the effect of, and where macros and quotes are.
struct DynamicCodeFacts {
  std::vector<syntax::TextRange> macro_calls;  // every MACRO_CALL, in preorder
  std::vector<syntax::TextRange> quoted;       // every QUOTE_EXPR and QUOTE_SYM, in preorder
  semantic::DynamicCodeFlags flags;
  // The starts of both lists' ranges in ascending order, and at each the
  // farthest end that a range starting there or before reaches: a range
  // lies inside one of the lists' when the last start at or before its own
  // reaches its end. Filled by index_covering_ranges.
  std::vector<uint32_t> covering_starts;
  std::vector<uint32_t> covering_reach;
};

// Fills the covering table from the two lists, each sorted by start (as a
// preorder lists them).
void index_covering_ranges(DynamicCodeFacts& facts);

// The inputs of one file's context, all borrowed for its lifetime.
struct LintInputs {
  const std::optional<std::filesystem::path>& path;
  const syntax::SyntaxNode& root;
  const semantic::SemanticModel& model;
  const RuleSet& rules;
  const LibraryContext& library;
  // Absent when no include graph was built (the language server); the
  // include rules are silent then.
  std::optional<std::span<const IncludeProblem>> include_problems;
  // The script programs the file is a part of; null when it is none's.
  const env::ProjectScope* scripts = nullptr;
  // The file's text when the caller holds it, byte for byte the tree's;
  // absent, the context renders it from the tree.
  std::optional<std::string_view> source = std::nullopt;
  // The uses of the modules the file's global scopes belong to, across
  // include calls; null when no file was looked at beside it.
  const FileModuleUses* module_uses = nullptr;
};

class LintContext {
 public:
  LintContext(const LintInputs& inputs, SuppressionSet suppressions);
  LintContext(const LintContext&) = delete;
  LintContext& operator=(const LintContext&) = delete;

  const LibraryContext& library() const { return library_; }
  const syntax::SyntaxNode& root() const { return root_; }
  const semantic::SemanticModel& model() const { return model_; }
  const std::optional<std::filesystem::path>& path() const { return path_; }
  const std::optional<std::span<const IncludeProblem>>& include_problems() const { return include_problems_; }
  const std::optional<julia_version::VersionRange>& julia_version() const { return rules_.julia_version; }
  const config::FunctionTable& discouraged_functions() const { return rules_.discouraged_functions; }
  const config::FunctionTable& extended_discouraged_functions() const { return rules_.extended_discouraged_functions; }
  std::span<const std::string_view> enabled_ids() const { return rules_.enabled_ids; }
  const SuppressionSet& suppressions() const { return suppressions_; }
  // Null unless the file has a path within the script programs of the run.
  const env::ProjectScope* script_projects() const { return scripts_; }
  // Null when only the file itself is known.
  const FileModuleUses* module_uses() const { return module_uses_; }

  bool rule_enabled(std::string_view id) const;
  // Enabled in this run and able to report in this context (Rule::can_report).
  bool rule_can_report(std::string_view id) const;

  // The file's text: the source given, or rendered from the tree once.
  std::string_view text() const;

  // Null when the library host is unavailable.
  const semantic::ResolveContext* resolve_context() const;
  const semantic::FileControlFlow& control_flow() const;
  const DocstringAnalysis& docstrings() const;
  const DynamicCodeFacts& dynamic_code() const;
  // Whether some whole-module `using` cannot be followed; false when the host
  // is unavailable.
  bool unknown_imports() const;
  // Whether every name the file uses can be judged. Rules that report
  // undefined or unresolved names, and stale suppressions, stay silent when not.
  // A file of script programs is judged in each program that includes it.
  bool names_complete() const;
  // The index of the first reference of the model with exactly this range.
  std::optional<uint32_t> reference_at(uint32_t start, uint32_t end) const;

 private:
  // Each place a script program includes the file at, in program order.
  const std::vector<semantic::ScriptHost>& script_hosts() const;
  bool script_names_complete() const;

  const LibraryContext& library_;
  const syntax::SyntaxNode& root_;
  const semantic::SemanticModel& model_;
  const std::optional<std::filesystem::path>& path_;
  const RuleSet& rules_;
  std::optional<std::span<const IncludeProblem>> include_problems_;
  const env::ProjectScope* scripts_;
  std::optional<std::string_view> source_;
  const FileModuleUses* module_uses_;
  SuppressionSet suppressions_;

  mutable std::optional<std::string> text_;
  mutable std::optional<std::vector<semantic::ScriptHost>> script_hosts_;
  mutable std::optional<std::optional<semantic::ResolveContext>> resolve_context_;
  mutable std::optional<semantic::FileControlFlow> control_flow_;
  mutable std::optional<DocstringAnalysis> docstrings_;
  mutable std::optional<DynamicCodeFacts> dynamic_code_;
  mutable std::optional<bool> unknown_imports_;
  mutable std::optional<bool> names_complete_;
};

}  // namespace quelm::linter
