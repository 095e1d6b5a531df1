/*
 * Parses a text and lints the tree only if the parse gave no errors. Both public functions share
 * one lint step that takes a finished parse, so the cancellable one can test its flag between the
 * two costly stages without parsing twice.
 */
#include "server/document_lint.hpp"

#include <optional>

#include "linter/lint_files.hpp"
#include "server/diagnostic_conversion.hpp"
#include "syntax/parse.hpp"

namespace quelm::server {

namespace {

std::vector<linter::Diagnostic> lint_parsed(const syntax::ParseResult& parsed, std::string_view text,
                                            const LintConfig& lint) {
  if (!parsed.errors.empty()) return {};
  linter::FileLintResult result =
      linter::lint_source(std::nullopt, parsed.root, {}, lint.plain, std::nullopt, linter::ProjectContext{}, text);
  // A member of a local is not moved implicitly on return; without the move the list would be
  // copied.
  return std::move(result.diagnostics);
}

}  // namespace

std::vector<linter::Diagnostic> lint_document_text(std::string_view text, const LintConfig& lint) {
  return lint_parsed(syntax::parse_source(text), text, lint);
}

std::optional<std::vector<LspDiagnostic>> document_diagnostics(std::string_view text, const LintConfig& lint,
                                                               text::PositionEncoding encoding,
                                                               const std::atomic<bool>* superseded) {
  // A null flag means the run cannot be superseded. Relaxed order is enough, as no other data is
  // read on the strength of the flag.
  auto is_superseded = [superseded] { return superseded && superseded->load(std::memory_order_relaxed); };
  syntax::ParseResult parsed = syntax::parse_source(text);
  if (!parsed.errors.empty()) return parse_errors_to_lsp(parsed.errors, text, encoding);
  if (is_superseded()) return std::nullopt;
  std::vector<linter::Diagnostic> found = lint_parsed(parsed, text, lint);
  if (is_superseded()) return std::nullopt;
  return lint_diagnostics_to_lsp(found, text, encoding);
}

}  // namespace quelm::server
