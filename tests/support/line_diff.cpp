/*
 * Turns both texts into displayed lines, aligns them by their longest common subsequence into a
 * list of kept, removed and added steps, and prints that list with distant kept lines folded. The
 * steps point into the two line vectors, so these must stay alive and unchanged until the output
 * is built. Lines are compared in displayed form, so a missing last newline counts as a change.
 */
#include "line_diff.hpp"

#include <vector>

#include "golden_text.hpp"

namespace quelm::testing {
namespace {

constexpr size_t CONTEXT = 3;
// Beyond this many cells the longest common subsequence is not worth its
// table: everything shows as removed and added.
constexpr size_t MAX_CELLS = size_t{1} << 22;

std::vector<std::string> display_lines(std::string_view text) {
  std::vector<std::string> lines;
  // A closing newline opens no further line: "a\n" gives one line and an empty text none.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(golden::visible_line(text.substr(start)) + "   (no newline at the end)");
      break;
    }
    lines.push_back(golden::visible_line(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

struct Step {
  char mark;  // ' ', '-' or '+'
  const std::string* line;
};

std::vector<Step> diff_steps(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  size_t n = a.size(), m = b.size();
  std::vector<Step> steps;
  // 2047 lines on each side fill the limit exactly and still get a table; 2048 on each do not.
  if ((n + 1) * (m + 1) > MAX_CELLS) {
    for (const std::string& line : a) steps.push_back({'-', &line});
    for (const std::string& line : b) steps.push_back({'+', &line});
    return steps;
  }
  // common[i][j]: the longest common subsequence of a[i..] and b[j..].
  std::vector<uint32_t> common((n + 1) * (m + 1), 0);
  auto at = [m, &common](size_t i, size_t j) -> uint32_t& { return common[i * (m + 1) + j]; };
  // Filled from the ends backwards, since a cell needs its lower and right neighbours; the extra
  // last row and column stay 0.
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;) at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  size_t i = 0, j = 0;
  // On a tie the removal goes first, so a replaced line shows "- " before "+ ".
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      steps.push_back({' ', &a[i++]});
      ++j;
    } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
      steps.push_back({'-', &a[i++]});
    } else {
      steps.push_back({'+', &b[j++]});
    }
  }
  return steps;
}

}  // namespace

std::string line_diff(std::string_view expected, std::string_view actual) {
  std::vector<std::string> a = display_lines(expected), b = display_lines(actual);
  std::vector<Step> steps = diff_steps(a, b);
  std::vector<bool> shown(steps.size(), false);
  for (size_t k = 0; k < steps.size(); ++k) {
    if (steps[k].mark == ' ') continue;
    size_t from = k > CONTEXT ? k - CONTEXT : 0;
    size_t to = std::min(steps.size(), k + CONTEXT + 1);
    for (size_t s = from; s < to; ++s) shown[s] = true;
  }
  std::string out;
  bool skipping = false;
  for (size_t k = 0; k < steps.size(); ++k) {
    if (!shown[k]) {
      // One mark stands for a whole hidden run, so equal non-empty texts give just "  ...\n".
      if (!skipping) out += "  ...\n";
      skipping = true;
      continue;
    }
    skipping = false;
    out += steps[k].mark;
    out += ' ';
    out += *steps[k].line;
    out += '\n';
  }
  return out;
}

}  // namespace quelm::testing
