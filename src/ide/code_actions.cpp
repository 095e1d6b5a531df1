/*
 * Turns lint findings into quick fix actions, one per call, with the position among findings and
 * fixes kept in the caller's state. The list form drains that same position until nothing is left,
 * so both forms yield the same actions in the same order.
 */
#include "ide/code_actions.hpp"

#include <string>

#include "ide/diagnostics/diagnostic_conversion.hpp"

namespace quelm::ide {
namespace {

protocol::CodeAction action_of(const linter::Diagnostic& finding, const linter::Fix& fix, const text::LineIndex& index,
                               text::PositionEncoding encoding, std::string_view uri) {
  bool safe = fix.applicability == linter::Applicability::Safe;
  protocol::CodeAction action;
  action.title = safe ? fix.description : fix.description + " (unsafe)";
  action.kind = "quickfix";
  action.diagnostics.push_back(lint_diagnostic_to_lsp(finding, index, encoding));
  action.uri = std::string(uri);
  protocol::LspRange range = protocol::lsp_range(index, fix.start, fix.end, encoding);
  action.edits.push_back(protocol::TextEdit{range, fix.content});
  if (safe) action.is_preferred = true;
  return action;
}

}  // namespace

bool finding_meets_range(const linter::Diagnostic& finding, syntax::TextRange range) {
  // A finding at 4..8 meets 8..8 and 2..4 but not 9..9.
  return finding.range.start <= range.end && range.start <= finding.range.end;
}

std::optional<protocol::CodeAction> fix_code_action(FixActionState& state, const text::LineIndex& index,
                                                    text::PositionEncoding encoding, std::string_view uri) {
  for (; state.finding < state.findings.size(); ++state.finding, state.fix = 0) {
    const linter::Diagnostic& finding = state.findings[state.finding];
    // Passes over a finding that has no fix left or lies outside the range; the loop step then
    // sets `fix` back to 0 for the next one.
    if (state.fix >= finding.fixes.size() || !finding_meets_range(finding, state.range)) continue;
    // The index moves on before returning, so the next call resumes in the same finding: with two
    // fixes the calls leave `fix` at 1, then 2, and the third call goes on to the next finding.
    return action_of(finding, finding.fixes[state.fix++], index, encoding, uri);
  }
  return std::nullopt;
}

std::vector<protocol::CodeAction> fix_code_actions(std::span<const linter::Diagnostic> findings,
                                                   syntax::TextRange range, const text::LineIndex& index,
                                                   text::PositionEncoding encoding, std::string_view uri) {
  FixActionState state{findings, range};
  std::vector<protocol::CodeAction> actions;
  while (std::optional<protocol::CodeAction> action = fix_code_action(state, index, encoding, uri))
    actions.push_back(std::move(*action));
  return actions;
}

}  // namespace quelm::ide
