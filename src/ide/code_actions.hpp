#pragma once
// The quick fixes of a Julia document: every fix of every lint finding that
// meets the requested range becomes one code action of kind "quickfix",
// carrying its finding as published and the edit that applies the fix.
// Findings come in the linter's order and fixes in their finding's order;
// an unsafe fix is titled "... (unsafe)" and is not preferred.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "linter/diagnostic.hpp"
#include "protocol/edits.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// Whether a finding takes part in a request over `range`: the two meet,
// both ends inclusive, so a finding the range only touches at one end, or
// an empty range (a bare cursor) at either end of it, counts.
bool finding_meets_range(const linter::Diagnostic& finding, syntax::TextRange range);

// Where the walk over the findings of one request stands.
struct FixActionState {
  std::span<const linter::Diagnostic> findings;
  syntax::TextRange range;
  size_t finding = 0;
  size_t fix = 0;
};

// The action of the next fix of a finding that meets the range; none at the
// end of the findings.
std::optional<protocol::CodeAction> fix_code_action(FixActionState& state, const text::LineIndex& index,
                                                    text::PositionEncoding encoding, std::string_view uri);

// Every action of a request, in order.
std::vector<protocol::CodeAction> fix_code_actions(std::span<const linter::Diagnostic> findings,
                                                   syntax::TextRange range, const text::LineIndex& index,
                                                   text::PositionEncoding encoding, std::string_view uri);

}  // namespace quelm::ide
