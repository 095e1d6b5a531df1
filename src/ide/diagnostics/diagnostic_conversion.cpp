/*
 * Converts three kinds of findings into the protocol's diagnostics: lint findings, parse errors
 * and project-file checks. Each conversion maps byte offsets to a range through a line index in
 * the client's position encoding, so the index must be built from the same text that the offsets
 * refer to. The list versions build that index once from the text they are given, while the single
 * versions take it from the caller.
 */
#include "ide/diagnostics/diagnostic_conversion.hpp"

#include "linter/registry.hpp"
#include "linter/render.hpp"
#include "text/uri.hpp"

namespace quelm::ide {

namespace {

// Gives no link for a rule that is not shipped, nor for a link without a URI scheme, which a
// client could not open as an address.
std::optional<std::string> documentation_href(std::string_view rule) {
  if (!linter::is_shipped_rule_id(rule)) return std::nullopt;
  std::string link = linter::rule_documentation_link(rule);
  if (!text::has_uri_scheme(link)) return std::nullopt;
  return link;
}

}  // namespace

protocol::LspDiagnostic lint_diagnostic_to_lsp(const linter::Diagnostic& diagnostic, const text::LineIndex& index,
                                               text::PositionEncoding encoding) {
  protocol::LspDiagnostic out;
  out.range = protocol::lsp_range(index, diagnostic.range.start, diagnostic.range.end, encoding);
  // The protocol counts severities from 1 (error), so an enum value of 0 becomes 1. The sum is an
  // int, hence the outer cast back to uint8_t.
  out.severity = static_cast<uint8_t>(static_cast<uint8_t>(diagnostic.severity) + 1);
  out.code = std::string(diagnostic.rule);
  out.code_href = documentation_href(diagnostic.rule);
  out.message = diagnostic.message.body;
  out.unnecessary = diagnostic.rule.starts_with("unused-");
  return out;
}

std::vector<protocol::LspDiagnostic> lint_diagnostics_to_lsp(std::span<const linter::Diagnostic> diagnostics,
                                                             std::string_view text, text::PositionEncoding encoding) {
  // Built once and shared by the whole loop, so the text is not indexed again for each finding.
  text::LineIndex index(text);
  std::vector<protocol::LspDiagnostic> out;
  out.reserve(diagnostics.size());
  for (const linter::Diagnostic& diagnostic : diagnostics)
    out.push_back(lint_diagnostic_to_lsp(diagnostic, index, encoding));
  return out;
}

std::vector<protocol::LspDiagnostic> parse_errors_to_lsp(std::span<const syntax::ParseError> errors,
                                                         std::string_view text, text::PositionEncoding encoding) {
  text::LineIndex index(text);
  std::vector<protocol::LspDiagnostic> out;
  out.reserve(errors.size());
  for (const syntax::ParseError& error : errors) {
    protocol::LspDiagnostic diagnostic;
    diagnostic.range = protocol::lsp_range(index, error.start, error.end, encoding);
    // In the protocol 1 means error.
    diagnostic.severity = 1;
    diagnostic.message = error.message;
    out.push_back(std::move(diagnostic));
  }
  return out;
}

protocol::LspDiagnostic project_diagnostic_to_lsp(const env::ProjectDiagnostic& diagnostic,
                                                  const text::LineIndex& index, text::PositionEncoding encoding) {
  protocol::LspDiagnostic out;
  out.range = protocol::lsp_range(index, diagnostic.start, diagnostic.end, encoding);
  // The same shift by one as for lint findings.
  out.severity = static_cast<uint8_t>(static_cast<uint8_t>(diagnostic.severity) + 1);
  out.code = std::string(diagnostic.code);
  out.message = diagnostic.message;
  return out;
}

}  // namespace quelm::ide
