#pragma once
// What a rule check may consult about one file: the tree, the semantic model,
// the file's place in the library world, the options of the rule set, the
// suppression directives, and costly facts computed on the first request and
// shared by every later rule of the file. One context serves one file on one
// thread; its lazy parts are once-only cells without locks.
//
// Every rule file includes this header, so it declares what the context
// hands out and leaves the definitions to the headers of those who use them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "config/discouraged_functions.hpp"
#include "linter/include_problem.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::julia_version {
struct VersionRange;
}  // namespace quelm::julia_version

namespace quelm::env {
struct ProjectScope;
}  // namespace quelm::env

namespace quelm::semantic {
struct FileControlFlow;
struct HostContext;
struct ResolveContext;
struct ScriptHost;
struct SemanticModel;
}  // namespace quelm::semantic

namespace quelm::linter {

struct DocstringAnalysis;
struct DynamicCodeFacts;
class FileModuleUses;
struct LibraryContext;
struct RuleSet;
struct SuppressionSet;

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
  ~LintContext();

  const LibraryContext& library() const { return library_; }
  const syntax::SyntaxNode& root() const { return root_; }
  const semantic::SemanticModel& model() const { return model_; }
  const std::optional<std::filesystem::path>& path() const { return path_; }
  const std::optional<std::span<const IncludeProblem>>& include_problems() const { return include_problems_; }
  const std::optional<julia_version::VersionRange>& julia_version() const;
  const config::DiscouragedFunctionTable& discouraged_functions() const;
  const config::DiscouragedFunctionTable& extended_discouraged_functions() const;
  std::span<const std::string_view> enabled_ids() const;
  const SuppressionSet& suppressions() const;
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
  // Whether the file's module (or one around it) gains files through a
  // computed include, so that not all of its files, nor its names, are known.
  bool module_files_unknown() const;
  // The same for the module that holds the scope (a `module` of the file
  // lies below the file's own module).
  bool module_files_unknown(uint32_t scope) const;
  // Whether a script file's top level may gain files it does not name: it
  // includes a computed path, or a runner brings it in.
  bool script_files_unknown() const;
  // Whether the file's package reaches it only through a computed include.
  bool behind_computed_include() const;
  // Whether every name the file uses can be judged. Rules that report
  // undefined or unresolved names, and stale suppressions, stay silent when not.
  // A file of script programs is judged in each program that includes it.
  bool names_complete() const;
  // The index of the first reference of the model with exactly this range.
  std::optional<uint32_t> reference_at(uint32_t start, uint32_t end) const;

 private:
  // The suppressions and the facts computed on first request.
  struct Facts;

  // Each place a script program includes the file at, in program order.
  const std::vector<semantic::ScriptHost>& script_hosts() const;
  bool script_names_complete() const;
  bool uses_re_exporter(const std::optional<semantic::HostContext>& host) const;

  const LibraryContext& library_;
  const syntax::SyntaxNode& root_;
  const semantic::SemanticModel& model_;
  const std::optional<std::filesystem::path>& path_;
  const RuleSet& rules_;
  std::optional<std::span<const IncludeProblem>> include_problems_;
  const env::ProjectScope* scripts_;
  std::optional<std::string_view> source_;
  const FileModuleUses* module_uses_;
  std::unique_ptr<Facts> facts_;
};

}  // namespace quelm::linter
