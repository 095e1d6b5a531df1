#pragma once
// The diagnostics of one open document's text: its syntax errors, or, only
// when it has none, its lint findings under the plain rule set, linted
// without a path or library context (names resolve against the built-in
// Base and Core). No rule ever runs on a broken tree.

#include <atomic>
#include <optional>
#include <string_view>
#include <vector>

#include "linter/diagnostic.hpp"
#include "server/document_config.hpp"
#include "server/lsp_diagnostic.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

// The lint findings, none for a text with syntax errors.
std::vector<linter::Diagnostic> lint_document_text(std::string_view text, const LintConfig& lint);

// None when `superseded` (checked between parsing and linting, and after)
// is set: a newer text of the document is on its way.
std::optional<std::vector<LspDiagnostic>> document_diagnostics(std::string_view text, const LintConfig& lint,
                                                               text::PositionEncoding encoding,
                                                               const std::atomic<bool>* superseded = nullptr);

}  // namespace quelm::server
