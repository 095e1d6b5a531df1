/*
 * Derives all that a document's lint run needs from one settings object, then freezes it behind a
 * const pointer. The steps depend on each other: the entry points and the plain and script sets
 * must exist before the library test, which reads them.
 */
#include "server/documents/document_config.hpp"

#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "linter/lint_files.hpp"
#include "text/entry_points.hpp"

namespace quelm::server {

namespace {

linter::RuleSet project_rule_set(const config::Settings& settings) {
  // The copy keeps the added ids out of the plain set, which would otherwise select project rules
  // the user never asked for.
  config::Settings with_project = settings;
  for (std::string_view id : linter::PROJECT_CONTEXT_RULES) with_project.lint.extend_select.emplace_back(id);
  linter::RuleSet rules = linter::rules_for_run(with_project, settings.julia_version);
  // Reported once, from the plain set.
  rules.unknown_rule_ids.clear();
  return rules;
}

}  // namespace

SharedDocumentConfig lsp_rule_sets(const config::Settings& settings, const config::ConfigSource& source,
                                   std::vector<std::string>& messages) {
  auto lint = std::make_shared<LintConfig>();
  std::optional<std::filesystem::path> file;
  if (source.kind != config::ConfigSourceKind::Default) file = source.path;
  // Whether this list is empty decides below which set is tested for library use: the plain set
  // without entry points, the script set with at least one.
  lint->entry_points = text::resolve_entry_points(settings.entry_points, file);
  lint->plain = linter::rules_for_run(settings, settings.julia_version);
  lint->project = project_rule_set(settings);
  lint->script = linter::script_rules_for_run(settings, settings.julia_version);
  // The set the command line tests before it builds its index.
  lint->judged_in_library = linter::needs_library_index(lint->entry_points.empty() ? lint->plain : lint->script);
  // Has to run before the lint part is moved away below, which leaves this pointer null.
  for (const std::string& id : lint->plain.unknown_rule_ids)
    messages.push_back(fmt::format("unknown rule `{}` in select/extend-select/ignore/severity", id));
  auto document = std::make_shared<DocumentConfig>();
  document->lint = std::move(lint);
  document->format = settings.format;
  return document;
}

}  // namespace quelm::server
