/*
 * Builds the immutable configuration of an open document from resolved settings. Three rule sets
 * are derived from the same settings and Julia version: the plain selection, one widened by the
 * project-context rules, and one for scripts. The lint part is filled in first and then handed
 * over as const beside the format options, so later changes need a new object.
 */
#include "server/document_config.hpp"

#include <array>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "linter/lint_files.hpp"
#include "text/entry_points.hpp"

namespace quelm::server {

namespace {

// The rules that judge a file against its project's packages.
constexpr std::array<std::string_view, 7> PROJECT_CONTEXT_RULES = {
    "undefined-name",           "call-arity",          "unresolved-import",
    "function-has-no-methods",  "non-public-access",   "invalid-type-declaration",
    "unresolved-docstring-reference",
};

linter::RuleSet project_rule_set(const config::Settings& settings) {
  // Widened on a copy: the plain and script sets are built from the caller's settings and must not
  // gain these ids.
  config::Settings with_project = settings;
  for (std::string_view id : PROJECT_CONTEXT_RULES) with_project.lint.extend_select.emplace_back(id);
  linter::RuleSet rules = linter::rules_for_run(with_project, settings.julia_version);
  // Reported once, from the plain set; a rule this build lacks stays off.
  rules.unknown_rule_ids.clear();
  return rules;
}

}  // namespace

SharedDocumentConfig lsp_rule_sets(const config::Settings& settings, const config::ConfigSource& source,
                                   std::vector<std::string>& messages) {
  auto lint = std::make_shared<LintConfig>();
  std::optional<std::filesystem::path> file;
  // For built-in or client defaults the path stays none, so entry points have no file to be
  // resolved against.
  if (source.kind != config::ConfigSourceKind::Default) file = source.path;
  lint->entry_points = text::resolve_entry_points(settings.entry_points, file);
  lint->plain = linter::rules_for_run(settings, settings.julia_version);
  lint->project = project_rule_set(settings);
  lint->script = linter::script_rules_for_run(settings, settings.julia_version);
  for (const std::string& id : lint->plain.unknown_rule_ids)
    messages.push_back(fmt::format("unknown rule `{}` in select/extend-select/ignore/severity", id));
  auto document = std::make_shared<DocumentConfig>();
  document->lint = std::move(lint);
  document->format = settings.format;
  return document;
}

}  // namespace quelm::server
