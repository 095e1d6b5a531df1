/*
 * Draws one diagnostic as a title, a location and numbered source lines with markers beneath. The
 * writer's constructor clamps the range and settles the lines to show and the gutter width;
 * rendering then appends to a single output string from top to bottom. Positions are byte offsets
 * until they are measured as display columns, and that measure has to match the way tabs are
 * expanded, or the carets would miss their characters.
 */
#include "linter/render/snippet.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "text/line_index.hpp"

namespace quelm::linter {
namespace {

constexpr size_t TAB_WIDTH = 4;
// Interior lines of a multi-line range beyond this many fold into "...".
constexpr size_t UNFOLDED_INTERIOR_LINES = 3;

constexpr std::string_view RESET = "\x1b[0m";
constexpr std::string_view GUTTER_STYLE = "\x1b[1;34m";
constexpr std::string_view TITLE_STYLE = "\x1b[1m";

std::string_view level_word(SnippetLevel level) {
  switch (level) {
    case SnippetLevel::Error: return "error";
    case SnippetLevel::Warning: return "warning";
    case SnippetLevel::Info: return "info";
    case SnippetLevel::Help: return "help";
  }
  return "error";
}

std::string_view level_style(SnippetLevel level) {
  switch (level) {
    case SnippetLevel::Error: return "\x1b[1;31m";
    case SnippetLevel::Warning: return "\x1b[1;33m";
    case SnippetLevel::Info: return "\x1b[1;34m";
    case SnippetLevel::Help: return "\x1b[1;36m";
  }
  return RESET;
}

// Columns of text[from, to): four for a tab, one for every other character.
size_t columns(std::string_view text, size_t from, size_t to) {
  // Continuation bytes of a UTF-8 character add nothing: a tab followed by a two-byte "é" measures
  // 4 + 1 = 5.
  size_t count = 0;
  for (size_t i = from; i < to && i < text.size(); ++i) {
    if (text[i] == '\t') {
      count += TAB_WIDTH;
    } else if (!utf8::is_continuation(static_cast<unsigned char>(text[i]))) {
      ++count;
    }
  }
  return count;
}

std::string expand_tabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c == '\t') {
      out.append(TAB_WIDTH, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

size_t digit_count(size_t number) {
  size_t digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

class SnippetWriter {
 public:
  SnippetWriter(const SnippetReport& report, bool styled) : report_(report), styled_(styled), index_(report.source) {
    size_t size = report.source.size();
    start_ = std::min(report.start, size);
    size_t end = std::clamp(report.end, start_, size);
    // The last byte inside the range, not the one after it, so a range that ends with a line feed
    // does not spill onto the next line. The range [4, 9) gives 8; an empty range gives its start.
    last_ = end > start_ ? end - 1 : start_;
    start_line_ = index_.line_of(start_);
    last_line_ = index_.line_of(last_);
    shown_lines_ = index_.line_count();
    // The empty line after a final newline is shown only when it is marked.
    if (shown_lines_ > 1 && report.source.ends_with('\n') && last_line_ + 1 < shown_lines_) --shown_lines_;
    // The largest line number decides the width: four lines from number 8 end at 11, so the gutter
    // is two digits wide.
    width_ = digit_count(report.first_line_number + shown_lines_ - 1);
    multi_line_ = start_line_ != last_line_;
  }

  std::string render() {
    out_ += paint(fmt::format("{}", level_word(report_.level)), level_style(report_.level));
    out_ += paint(fmt::format(": {}", report_.title), TITLE_STYLE);
    out_ += '\n';
    // The column counts from 1 in display columns, so the character after one leading tab is at
    // column 5.
    text::LineColumn position{start_line_ + report_.first_line_number, column_of(start_) + 1};
    out_ += fmt::format("{}{} {}:{}:{}\n", std::string(width_, ' '), paint("-->", GUTTER_STYLE), report_.origin,
                        position.line, position.column);
    empty_gutter_line();
    for (size_t line = 0; line < shown_lines_; ++line) {
      if (folded(line)) {
        // The first folded line prints the dots for the whole run; the other folded lines print
        // nothing.
        if (line == start_line_ + 2) out_ += paint("...", GUTTER_STYLE) + "\n";
        continue;
      }
      source_line(line);
      if (line == start_line_ && !multi_line_) single_line_marker();
      if (multi_line_ && line == start_line_) start_marker();
      if (multi_line_ && line == last_line_) end_marker();
    }
    empty_gutter_line();
    // Moves the output away, so a writer can render once.
    return std::move(out_);
  }

 private:
  std::string paint(std::string_view text, std::string_view style) const {
    if (!styled_) return std::string(text);
    return fmt::format("{}{}{}", style, text, RESET);
  }

  size_t column_of(size_t offset) const {
    size_t line_start = index_.line_starts()[index_.line_of(offset)];
    return columns(report_.source, line_start, offset);
  }

  bool folded(size_t line) const {
    if (!report_.fold || !multi_line_ || line <= start_line_ + 1 || line + 1 >= last_line_) return false;
    return last_line_ - start_line_ - 1 > UNFOLDED_INTERIOR_LINES;
  }

  void gutter(std::optional<size_t> number) {
    std::string shown = number ? fmt::format("{:>{}}", *number, width_) : std::string(width_, ' ');
    out_ += paint(fmt::format("{} |", shown), GUTTER_STYLE);
  }

  void empty_gutter_line() {
    gutter(std::nullopt);
    out_ += '\n';
  }

  void source_line(size_t line) {
    gutter(line + report_.first_line_number);
    std::string content = expand_tabs(index_.line_content(line));
    std::string body;
    if (multi_line_) {
      // The start line has no bar because the margin opens beneath it. Bar and blank margin both
      // take two columns, which the multi-line markers add to their own column.
      bool inside = line > start_line_ && line <= last_line_;
      body = inside ? paint("|", level_style(report_.level)) + (content.empty() ? "" : " ") : "  ";
    }
    // A line without text gets no trailing blanks.
    if (content.empty() && body == "  ") body.clear();
    body += content;
    if (!body.empty()) out_ += ' ' + body;
    out_ += '\n';
  }

  void marker_line(std::string_view marks, bool labelled) {
    gutter(std::nullopt);
    std::string text(marks);
    if (labelled && !report_.label.empty()) text += fmt::format(" {}", report_.label);
    out_ += fmt::format(" {}\n", paint(text, level_style(report_.level)));
  }

  void single_line_marker() {
    size_t from = column_of(start_);
    // At the end of the text there is nothing to measure, yet one caret is still drawn.
    size_t carets = std::max<size_t>(1, columns(report_.source, start_, last_ + 1));
    // An empty range in front of a tab would measure four columns, but it marks a position and
    // gets one caret.
    if (last_ == start_ && report_.end <= report_.start) carets = 1;
    gutter(std::nullopt);
    std::string marks = std::string(carets, '^');
    if (!report_.label.empty()) marks += fmt::format(" {}", report_.label);
    out_ += fmt::format(" {}{}\n", std::string(from, ' '), paint(marks, level_style(report_.level)));
  }

  // The first character of the range, reached from the left margin:
  // ` _____^`.
  void start_marker() {
    // For a character at column 4 this gives 6: a blank, five underscores, then the caret at
    // offset 6, which is where the two-column margin puts the character.
    size_t column = column_of(start_) + 2;
    marker_line(fmt::format(" {}^", std::string(column - 1, '_')), false);
  }

  // The last character of the range, closing the margin: `|_____^ label`.
  void end_marker() {
    // Same arithmetic as the start marker, with the bar in place of the blank. The label goes here
    // alone, so it appears once per range.
    size_t column = column_of(last_) + 2;
    marker_line(fmt::format("|{}^", std::string(column - 1, '_')), true);
  }

  // Held by reference: the report, and the text it views, must outlive the writer.
  const SnippetReport& report_;
  bool styled_;
  text::LineIndex index_;
  size_t start_ = 0;
  size_t last_ = 0;
  // Line fields count from 0 within the snippet; the report's first line number is added when they
  // are shown.
  size_t start_line_ = 0;
  size_t last_line_ = 0;
  size_t shown_lines_ = 0;
  size_t width_ = 1;
  bool multi_line_ = false;
  std::string out_;
};

}  // namespace

std::string render_snippet(const SnippetReport& report, bool styled) { return SnippetWriter(report, styled).render(); }

}  // namespace quelm::linter
