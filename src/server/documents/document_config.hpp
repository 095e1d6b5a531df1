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
#include "ide/diagnostics/lint_config.hpp"

namespace quelm::server {

using ide::LintConfig;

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
