#include "ide/diagnostics/diagnostic_conversion.hpp"

#include "linter/registry.hpp"
#include "linter/render.hpp"

namespace quelm::ide {

namespace {

LspPosition position_of(const text::LineIndex& index, size_t offset, text::PositionEncoding encoding) {
  text::LinePosition position = text::offset_to_position(index, offset, encoding);
  return {static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)};
}

LspRange range_of(const text::LineIndex& index, uint32_t start, uint32_t end, text::PositionEncoding encoding) {
  return {position_of(index, start, encoding), position_of(index, end, encoding)};
}

// A link needs at least a scheme: letters, digits, "+", "-", "." after a
// letter, then ":".
bool has_uri_scheme(std::string_view link) {
  size_t colon = link.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!is_alpha(link[0])) return false;
  for (char c : link.substr(1, colon - 1))
    if (!is_alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  return true;
}

std::optional<std::string> documentation_href(std::string_view rule) {
  if (!linter::is_shipped_rule_id(rule)) return std::nullopt;
  std::string link = linter::rule_documentation_link(rule);
  if (!has_uri_scheme(link)) return std::nullopt;
  return link;
}

}  // namespace

LspDiagnostic lint_diagnostic_to_lsp(const linter::Diagnostic& diagnostic, const text::LineIndex& index,
                                     text::PositionEncoding encoding) {
  LspDiagnostic out;
  out.range = range_of(index, diagnostic.range.start, diagnostic.range.end, encoding);
  out.severity = static_cast<uint8_t>(static_cast<uint8_t>(diagnostic.severity) + 1);
  out.code = std::string(diagnostic.rule);
  out.code_href = documentation_href(diagnostic.rule);
  out.message = diagnostic.message.body;
  out.unnecessary = diagnostic.rule.starts_with("unused-");
  return out;
}

std::vector<LspDiagnostic> lint_diagnostics_to_lsp(std::span<const linter::Diagnostic> diagnostics,
                                                   std::string_view text, text::PositionEncoding encoding) {
  text::LineIndex index(text);
  std::vector<LspDiagnostic> out;
  out.reserve(diagnostics.size());
  for (const linter::Diagnostic& diagnostic : diagnostics) out.push_back(lint_diagnostic_to_lsp(diagnostic, index, encoding));
  return out;
}

std::vector<LspDiagnostic> parse_errors_to_lsp(std::span<const syntax::ParseError> errors, std::string_view text,
                                               text::PositionEncoding encoding) {
  text::LineIndex index(text);
  std::vector<LspDiagnostic> out;
  out.reserve(errors.size());
  for (const syntax::ParseError& error : errors) {
    LspDiagnostic diagnostic;
    diagnostic.range = range_of(index, error.start, error.end, encoding);
    diagnostic.severity = 1;
    diagnostic.message = error.message;
    out.push_back(std::move(diagnostic));
  }
  return out;
}

LspDiagnostic project_diagnostic_to_lsp(const env::ProjectDiagnostic& diagnostic, const text::LineIndex& index,
                                        text::PositionEncoding encoding) {
  LspDiagnostic out;
  out.range = range_of(index, diagnostic.start, diagnostic.end, encoding);
  out.severity = static_cast<uint8_t>(static_cast<uint8_t>(diagnostic.severity) + 1);
  out.code = std::string(diagnostic.code);
  out.message = diagnostic.message;
  return out;
}

}  // namespace quelm::ide
