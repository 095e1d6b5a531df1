#pragma once
// The configuration of one open document in the language server: what its
// lint run needs and its format options. Built once, shared by reference
// with the background threads, never changed.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/config_discovery.hpp"
#include "config/settings.hpp"
#include "formatter/options.hpp"
#include "linter/rule_set.hpp"

namespace quelm::server {

struct LintConfig {
  // The `[project]` entry points, absolute, sorted, without duplicates;
  // empty when the configuration comes from no file.
  std::vector<std::filesystem::path> entry_points;
  // The `[lint]` selection.
  linter::RuleSet plain;
  // The selection with the seven project-context rules added: for a file of
  // a workspace package once the library index is in, which holds what they
  // judge names against.
  linter::RuleSet project;
  // The selection for script files ("undefined-name" added without `select`).
  linter::RuleSet script;
  // Whether the `[lint]` selection judges names against the project's
  // library (a project-context rule is on), which `quelm lint` then builds:
  // a file outside the workspace packages reads the index only then.
  bool judged_in_library = false;
};

struct DocumentConfig {
  std::shared_ptr<const LintConfig> lint;
  format::FormatOptions format{config::DEFAULT_LINE_WIDTH, config::DEFAULT_INDENT_WIDTH, format::LineEnding::Auto};
};

using SharedDocumentConfig = std::shared_ptr<const DocumentConfig>;

// Builds a document's configuration from resolved settings and where they
// came from. Appends "unknown rule `{}` in select/extend-select/ignore/severity"
// for each unknown rule id of the selection; never fails.
SharedDocumentConfig lsp_rule_sets(const config::Settings& settings, const config::ConfigSource& source,
                                   std::vector<std::string>& messages);

}  // namespace quelm::server
