/*
 * Renders failed debug checks as one Markdown string. render_debug_report writes the summary, then
 * appends each entry in turn, either as an error line or through append_diff. That helper splits
 * both texts into views over the failure's own strings, finds the first line where they part, and
 * prints shared context followed by the left and the right side from there on. Comparing and
 * printing both use the split lines, so "\r\n" against "\n" shows no difference.
 */
#include "cli/debug_report.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace quelm::cli {
namespace {

constexpr size_t CONTEXT_LINES = 3;
constexpr size_t SIDE_LINES = 40;

uint64_t first_differing(const std::vector<std::string_view>& left, const std::vector<std::string_view>& right) {
  // The four-iterator form stops at the end of the shorter side, so the lines a, b against a alone
  // give 2.
  auto differ = std::mismatch(left.begin(), left.end(), right.begin(), right.end()).first;
  return static_cast<uint64_t>(differ - left.begin()) + 1;
}

// The lines of one side from line `start` on (numbered from 1), each after
// `sign`, cut after SIDE_LINES with a marker line.
void append_side(std::string& out, char sign, const std::vector<std::string_view>& lines, uint64_t start) {
  // `start` can be one past the last line, when this side is a prefix of the other; it then adds
  // nothing.
  if (lines.size() < start) return;
  size_t from = start - 1;
  size_t to = std::min(lines.size(), from + SIDE_LINES);
  for (size_t i = from; i < to; ++i) fmt::format_to(std::back_inserter(out), "{}{}\n", sign, lines[i]);
  if (to < lines.size()) fmt::format_to(std::back_inserter(out), "{} [truncated]\n", sign);
}

void append_diff(std::string& out, const CheckFailure& failure) {
  std::vector<std::string_view> left = split_report_lines(failure.left);
  std::vector<std::string_view> right = split_report_lines(failure.right);
  uint64_t start = first_differing(left, right);
  fmt::format_to(std::back_inserter(out), "- Approx. diff start line: {}\n\n```diff\n", start);
  size_t context_end = std::min<uint64_t>(start - 1, left.size());
  size_t context_begin = context_end > CONTEXT_LINES ? context_end - CONTEXT_LINES : 0;
  for (size_t i = context_begin; i < context_end; ++i) fmt::format_to(std::back_inserter(out), " {}\n", left[i]);
  append_side(out, '-', left, start);
  append_side(out, '+', right, start);
  out += "```\n\n";
}

}  // namespace

std::vector<std::string_view> split_report_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Without a newline the whole rest is consumed; npos + 1 would wrap to 0 and the loop would
    // never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

uint64_t first_differing_line(std::string_view left, std::string_view right) {
  return first_differing(split_report_lines(left), split_report_lines(right));
}

std::string render_debug_report(DebugCheck checks, uint64_t files_read, const std::vector<ReportEntry>& entries) {
  std::string out =
      fmt::format("# Debug-format regression report\n\n- Checks: `{}`\n- Files checked: {}\n- Failures: {}\n\n",
                  value_name(checks), files_read, entries.size());
  if (entries.empty()) return out + "All checks passed.\n";
  out += "## Failures\n\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const CheckFailure& failure = entries[i].failure;
    fmt::format_to(std::back_inserter(out), "### {}. `{}` ({})\n\n", i + 1, entries[i].path,
                   failure_kind_name(failure.kind));
    // For a FormatError, `left` carries the error text, so it is printed and not compared.
    if (failure.kind == FailureKind::FormatError)
      fmt::format_to(std::back_inserter(out), "- Error: {}\n\n", failure.left);
    else
      append_diff(out, failure);
  }
  return out;
}

}  // namespace quelm::cli
