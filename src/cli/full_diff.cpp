/*
 * Turns a line diff into one marked text that shows every line. render_full_diff walks the same
 * diff twice through for_each_shown_line, first to add up the size and then to write, so both
 * passes must count and emit alike.
 */
#include "cli/full_diff.hpp"

#include <span>

#include "text/line_diff.hpp"

namespace quelm::cli {

namespace {

// Calls `show(mark, line)` for every line the diff text shows, in order.
template <class Show>
void for_each_shown_line(const text::LineDiff& diff, Show&& show) {
  std::span<const std::string_view> old_lines = diff.old_lines;
  std::span<const std::string_view> new_lines = diff.new_lines;
  auto show_all = [&](char mark, std::span<const std::string_view> lines) {
    for (std::string_view line : lines) show(mark, line);
  };
  for (const text::DiffOp& op : diff.ops) {
    auto old_part = old_lines.subspan(op.old_index, op.old_length);
    auto new_part = new_lines.subspan(op.new_index, op.new_length);
    if (op.kind == text::DiffOpKind::Equal) {
      show_all(' ', old_part);
    } else {
      // An operation with no lines on one side has an empty span there and prints nothing for it.
      show_all('-', old_part);
      show_all('+', new_part);
    }
  }
}

// The empty test comes first because back() on an empty view is undefined.
bool ends_line(std::string_view line) { return !line.empty() && line.back() == '\n'; }

}  // namespace

std::string render_full_diff(std::string_view old_text, std::string_view new_text) {
  text::LineDiff diff = text::line_diff(old_text, new_text);
  size_t size = 0;
  // One for the mark, plus one if a line break must be added: " a\n", "-b\n", "+B\n" and an
  // unended " c" take 3 each, 12 in all.
  for_each_shown_line(diff, [&](char, std::string_view line) { size += 1 + line.size() + (ends_line(line) ? 0 : 1); });
  std::string out;
  out.reserve(size);
  for_each_shown_line(diff, [&](char mark, std::string_view line) {
    out += mark;
    out += line;
    if (!ends_line(line)) out += '\n';
  });
  return out;
}

}  // namespace quelm::cli
