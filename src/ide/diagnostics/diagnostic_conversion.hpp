#pragma once
// Lint findings, syntax errors and project-file checks in the client's form.
// Byte offsets go through the text's line index, which clamps an offset past
// the text to its end.

#include <span>
#include <string_view>
#include <vector>

#include "env/project_diagnostics.hpp"
#include "linter/diagnostic.hpp"
#include "protocol/lsp_diagnostic.hpp"
#include "syntax/parse.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// Severity + 1, the rule id as code, a link to the rule's documentation for a
// shipped rule, the body alone as message, and the tag "unnecessary" for the
// rules whose id starts with "unused-".
protocol::LspDiagnostic lint_diagnostic_to_lsp(const linter::Diagnostic& diagnostic, const text::LineIndex& index,
                                               text::PositionEncoding encoding);
std::vector<protocol::LspDiagnostic> lint_diagnostics_to_lsp(std::span<const linter::Diagnostic> diagnostics,
                                                             std::string_view text, text::PositionEncoding encoding);

// Severity 1, no code.
std::vector<protocol::LspDiagnostic> parse_errors_to_lsp(std::span<const syntax::ParseError> errors,
                                                         std::string_view text, text::PositionEncoding encoding);

protocol::LspDiagnostic project_diagnostic_to_lsp(const env::ProjectDiagnostic& diagnostic,
                                                  const text::LineIndex& index, text::PositionEncoding encoding);

}  // namespace quelm::ide
