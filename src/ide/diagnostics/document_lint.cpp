/*
 * Produces the diagnostics of one document from its text alone. The text is parsed first; syntax
 * errors end the work, otherwise a semantic model is built and handed to the linter with the plain
 * rule set. document_diagnostics also converts the result for the client and can give up between
 * the steps.
 */
#include "ide/diagnostics/document_lint.hpp"

#include <optional>

#include "ide/diagnostics/diagnostic_conversion.hpp"
#include "linter/lint_files.hpp"
#include "linter/module_uses.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {

namespace {

std::vector<linter::Diagnostic> lint_parsed(const syntax::ParseResult& parsed, std::string_view text,
                                            const LintConfig& lint, const std::optional<std::filesystem::path>& file) {
  if (!parsed.errors.empty()) return {};
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  linter::ModuleUses uses;
  if (file) {
    // The entry points to the model and the text, so both must outlive the gathering. It is the
    // only entry, hence index 0 below.
    linter::ModuleUsesEntry entry{*file, parsed.root, &model, text};
    uses = linter::gather_module_uses(std::span(&entry, 1));
  }
  linter::FileModuleUses file_uses = uses.of(0);
  linter::FileLintResult result =
      linter::lint_source(file, parsed.root, {}, lint.plain, std::nullopt, linter::ProjectContext{}, text,
                          {&model, file ? &file_uses : nullptr});
  // A member is not moved implicitly on return, so the move avoids copying the list.
  return std::move(result.diagnostics);
}

}  // namespace

std::vector<linter::Diagnostic> lint_document_text(std::string_view text, const LintConfig& lint,
                                                   const std::optional<std::filesystem::path>& file) {
  return lint_parsed(syntax::parse_source(text), text, lint, file);
}

std::optional<std::vector<protocol::LspDiagnostic>> document_diagnostics(
    std::string_view text, const LintConfig& lint, text::PositionEncoding encoding,
    const std::optional<std::filesystem::path>& file, const std::atomic<bool>* superseded) {
  // Without a flag the work is never superseded. Relaxed order is enough, as no other data is read
  // on the strength of the flag.
  auto is_superseded = [superseded] { return superseded && superseded->load(std::memory_order_relaxed); };
  syntax::ParseResult parsed = syntax::parse_source(text);
  // Syntax errors are returned without consulting the flag.
  if (!parsed.errors.empty()) return parse_errors_to_lsp(parsed.errors, text, encoding);
  if (is_superseded()) return std::nullopt;
  std::vector<linter::Diagnostic> found = lint_parsed(parsed, text, lint, file);
  if (is_superseded()) return std::nullopt;
  return lint_diagnostics_to_lsp(found, text, encoding);
}

}  // namespace quelm::ide
