#pragma once
// The diagnostics of one open document's text: its syntax errors, or, only
// when it has none, its lint findings under the plain rule set, without
// library context (names resolve against the built-in Base and Core) and
// without the include rules. No rule ever runs on a broken tree.
//
// A document with a file path is linted as `quelm lint` lints that one file:
// the files its include calls reach are read from disk (regular files only)
// for what they use, so an import that only an included file uses is not
// reported unused (and no fix offers to delete it).

#include <atomic>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "ide/diagnostics/lint_config.hpp"
#include "linter/diagnostic.hpp"
#include "protocol/lsp_diagnostic.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The lint findings, none for a text with syntax errors.
std::vector<linter::Diagnostic> lint_document_text(std::string_view text, const LintConfig& lint,
                                                   const std::optional<std::filesystem::path>& file = std::nullopt);

// None when `superseded` (checked between parsing and linting, and after)
// is set: a newer text of the document is on its way.
std::optional<std::vector<protocol::LspDiagnostic>> document_diagnostics(
    std::string_view text, const LintConfig& lint, text::PositionEncoding encoding,
    const std::optional<std::filesystem::path>& file, const std::atomic<bool>* superseded = nullptr);

}  // namespace quelm::ide
