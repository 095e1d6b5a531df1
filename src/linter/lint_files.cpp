/*
 * Lints many files in three phases. The inputs are collected, then read and parsed in parallel;
 * the include graph, the module uses and the qualified names are then gathered on the calling
 * thread, as they need every file; last, lint_source runs on each file in parallel. The loaded
 * files must stay in place until the end, because the later phases point into their models and
 * texts. A discovery or read failure ends the call with an error, while syntax errors become
 * diagnostics of their file.
 */
#include "linter/lint_files.hpp"

#include <numeric>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "common/parallel.hpp"
#include "common/utf8.hpp"
#include "discovery/input_files.hpp"
#include "env/project_scope.hpp"
#include "julia_version/julia_version.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_file.hpp"
#include "linter/module_uses.hpp"
#include "linter/rule_set.hpp"
#include "semantic/model.hpp"
#include "semantic/semantic_model_builder.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;

// A read and parsed input file; the tree reproduces its text. The model is
// built with the parse, absent when the file has syntax errors.
struct LoadedFile {
  fs::path path;
  std::string text;
  syntax::ParseResult parsed;
  std::optional<semantic::SemanticModel> model;
};

// These diagnostics bypass lint_file, so the severity and the path are set here, and neither rule
// settings nor suppression directives apply to them.
std::vector<Diagnostic> parse_error_diagnostics(const std::optional<fs::path>& path,
                                                std::span<const syntax::ParseError> errors) {
  std::vector<Diagnostic> diagnostics;
  diagnostics.reserve(errors.size());
  for (const syntax::ParseError& error : errors) {
    Diagnostic diagnostic = Diagnostic::make(PARSE_ERROR_RULE, error.start, error.end, error.message);
    diagnostic.severity = Severity::Error;
    diagnostic.path = path;
    diagnostics.push_back(std::move(diagnostic));
  }
  // The parser records an unclosed construct when it ends, after the errors
  // found inside it.
  sort_diagnostics(diagnostics);
  return diagnostics;
}

}  // namespace

std::string fmt_lint_input_error(const LintInputError& error) {
  if (const auto* read = std::get_if<LintReadError>(&error))
    return fmt::format("failed to read {}: {}", utf8::lossy(read->path.native()), read->reason);
  // Whatever is not a read error is taken to be a discovery error; std::get would throw if the
  // variant held a third alternative.
  return discovery::fmt_discovery_error(std::get<discovery::DiscoveryError>(error));
}

FileLintResult lint_source(const std::optional<fs::path>& path, const syntax::SyntaxNode& root,
                           std::span<const syntax::ParseError> errors, const RuleSet& rules,
                           std::optional<std::span<const IncludeProblem>> include_problems,
                           const ProjectContext& project, std::optional<std::string_view> source,
                           KnownFileFacts known) {
  FileLintResult result;
  result.path = path;
  // Returning before any model is needed lets lint_files pass a null model for a file with syntax
  // errors without one being built here.
  if (!errors.empty()) {
    result.kind = FileLintKind::SyntaxErrors;
    result.count = errors.size();
    result.diagnostics = parse_error_diagnostics(path, errors);
    return result;
  }
  // Owns the model only when the caller brought none. It is declared at function level so that the
  // reference `model` stays valid through the lint_file call.
  std::optional<semantic::SemanticModel> built;
  if (!known.model) built.emplace(semantic::build_semantic_model(root));
  const semantic::SemanticModel& model = known.model ? *known.model : *built;
  LibraryContext library = library_context(project, path);
  if (known.qualified_names)
    library.workspace_reads_qualified = [names = known.qualified_names](std::string_view text) {
      return semantic::reads_qualified(*names, text);
    };
  const env::ProjectScope* scripts = project.kind == ProjectContextKind::Scripts ? project.scripts : nullptr;
  result.diagnostics =
      lint_file(path, root, model, rules, library, include_problems, scripts, source, known.module_uses);
  result.count = result.diagnostics.size();
  // The count is taken after suppression, so a file whose findings were all suppressed is Clean.
  result.kind = result.count == 0 ? FileLintKind::Clean : FileLintKind::RuleDiagnostics;
  return result;
}

RuleSet rules_for_run(const config::Settings& settings, std::optional<julia_version::VersionRange> julia_version) {
  RuleSet rules = select_rules(settings.lint);
  rules.julia_version = julia_version;
  return rules;
}

RuleSet script_rules_for_run(const config::Settings& settings,
                             std::optional<julia_version::VersionRange> julia_version) {
  RuleSet rules = with_undefined_name(settings.lint);
  rules.julia_version = julia_version;
  return rules;
}

// `filter`, `project` and `settings` are dereferenced without a check, so the request must set all
// three even though they default to null.
Expected<LintFilesOutcome, LintInputError> lint_files(const LintFilesRequest& request) {
  auto files = discovery::collect_input_files(request.paths, *request.filter);
  if (!files) return std::unexpected(LintInputError(std::move(files.error())));
  const ProjectContext& project = *request.project;
  RuleSet rules = rules_for_run(*request.settings, request.julia_version);
  // Stays empty outside a scripts context, which also spares the per-file hosting test further
  // down.
  std::optional<RuleSet> script_rules;
  if (project.kind == ProjectContextKind::Scripts)
    script_rules.emplace(script_rules_for_run(*request.settings, request.julia_version));

  FirstError<LintReadError> first_error;
  // Slot i belongs to input file i. An empty slot means that the read failed or that the work was
  // dropped after another failure.
  std::vector<std::optional<LoadedFile>> loaded = parallel_map(
      files->size(),
      [&](size_t i) -> std::optional<LoadedFile> {
        const fs::path& path = (*files)[i].path;
        Result<std::string> text = read_regular_text_file(path);
        if (!text) {
          first_error.record({path, std::move(text.error())});
          return std::nullopt;
        }
        // Another job may have failed during this read; the whole call then returns an error, so
        // parsing would be wasted work.
        if (first_error.stop_flag().raised()) return std::nullopt;
        syntax::ParseResult parsed = syntax::parse_source(*text);
        std::optional<semantic::SemanticModel> model;
        if (parsed.errors.empty()) model.emplace(semantic::build_semantic_model(parsed.root));
        return LoadedFile{path, std::move(*text), std::move(parsed), std::move(model)};
      },
      &first_error.stop_flag());
  // Has to come before any use of `loaded`: empty slots go with a recorded error, and the loops
  // below dereference each slot unchecked.
  if (std::optional<LintReadError> error = first_error.take())
    return std::unexpected(LintInputError(std::move(*error)));

  std::vector<IncludeGraphEntry> entries;
  entries.reserve(loaded.size());
  for (const std::optional<LoadedFile>& file : loaded) entries.push_back({file->path, file->parsed.root});
  IncludeGraph graph = build_include_graph(entries);
  // Files with syntax errors are entered too, with a null model, so that entry i remains file i,
  // as `module_uses.of(i)` expects below.
  std::vector<ModuleUsesEntry> use_entries;
  use_entries.reserve(loaded.size());
  for (const std::optional<LoadedFile>& file : loaded)
    use_entries.push_back({file->path, file->parsed.root, file->model ? &*file->model : nullptr, file->text});
  ModuleUses module_uses = gather_module_uses(use_entries);
  // Only a file of a library package asks which names its users read.
  std::shared_ptr<semantic::QualifiedNameSet> qualified_names;
  // The set is completed here, before the parallel lint starts, and the jobs receive it as const.
  // Without a library it stays null.
  if (project.library) {
    qualified_names = std::make_shared<semantic::QualifiedNameSet>();
    for (const std::optional<LoadedFile>& file : loaded)
      if (file->model) semantic::add_qualified_names(*file->model, *qualified_names);
    semantic::finish_qualified_names(*qualified_names);
  }

  LintFilesOutcome outcome;
  outcome.results = parallel_map(loaded.size(), [&](size_t i) {
    const LoadedFile& file = *loaded[i];
    // A fresh root per job: cursors are not shared between threads.
    syntax::SyntaxNode root = file.parsed.root;
    // `script_rules` is tested first, so the hosting question is asked only in a scripts context;
    // files outside the script programs get the ordinary rules.
    const RuleSet& file_rules = script_rules && scripts_hosting(project, file.path) ? *script_rules : rules;
    // Local to the job, which passes its address on; it outlives the lint_source call that reads
    // it.
    FileModuleUses uses = module_uses.of(i);
    return lint_source(file.path, root, file.parsed.errors, file_rules, graph.problems_of(file.path), project,
                       file.text, {file.model ? &*file.model : nullptr, &uses, qualified_names});
  });
  // Moved out only after the parallel lint, whose jobs read `rules` by reference. The ids of the
  // script rules are not added, so none is reported twice.
  outcome.unknown_rule_ids = std::move(rules.unknown_rule_ids);
  outcome.files_checked = files->size();
  // Three files with 2 rule diagnostics, none, and 3 syntax errors give a total of 2, while
  // `files_checked` is 3.
  for (const FileLintResult& result : outcome.results)
    if (result.kind == FileLintKind::RuleDiagnostics) outcome.rule_diagnostic_count += result.count;
  return outcome;
}

}  // namespace quelm::linter
