/*
 * Builds diagnostics, names their severities and applicabilities, and orders them for output.
 */
#include "linter/diagnostic.hpp"

#include <algorithm>
#include <utility>

namespace quelm::linter {

// The enumerator's value is the index, so the names must stay in the order of the enumerators.
std::string_view severity_word(Severity severity) { return config::SEVERITY_NAMES.at(static_cast<size_t>(severity)); }

std::string_view applicability_word(Applicability applicability) {
  return applicability == Applicability::Safe ? "safe" : "unsafe";
}

Diagnostic Diagnostic::make(std::string_view rule, uint32_t start, uint32_t end, std::string body) {
  Diagnostic diagnostic;
  // Stored as a view, so the rule text must outlive the diagnostic; `message.name` below owns its
  // copy.
  diagnostic.rule = rule;
  diagnostic.range = {start, end};
  diagnostic.message.name = std::string(rule);
  diagnostic.message.body = std::move(body);
  return diagnostic;
}

bool diagnostic_before(const Diagnostic& a, const Diagnostic& b) {
  if (a.range.start != b.range.start) return a.range.start < b.range.start;
  if (a.range.end != b.range.end) return a.range.end < b.range.end;
  return a.rule < b.rule;
}

void sort_diagnostics(std::vector<Diagnostic>& diagnostics) {
  std::ranges::stable_sort(diagnostics, diagnostic_before);
}

}  // namespace quelm::linter
