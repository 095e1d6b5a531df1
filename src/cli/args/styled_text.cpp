/*
 * Collects text as a list of styled runs and renders it with or without ANSI escapes. The `add`
 * methods keep two rules: no run is empty, and neighbouring runs differ in style. `trim_end`
 * preserves them by removing the runs it empties, which also keeps `empty()` correct. Measuring
 * and trimming look at the text alone, so the escapes that `render` inserts never count as width.
 */
#include "cli/args/styled_text.hpp"

#include "common/utf8.hpp"

namespace quelm::cli::args {
namespace {

std::string_view escape_for(Style style) {
  switch (style) {
    case Style::Plain: return "";
    case Style::Header:
    case Style::Usage: return "\x1b[1m\x1b[32m";
    case Style::Literal: return "\x1b[1m\x1b[36m";
    case Style::Placeholder: return "\x1b[36m";
    case Style::Error: return "\x1b[1m\x1b[31m";
    case Style::Valid: return "\x1b[32m";
    case Style::Invalid: return "\x1b[33m";
  }
  return "";
}

constexpr std::string_view RESET = "\x1b[0m";

}  // namespace

StyledText& StyledText::add(std::string_view text, Style style) {
  if (text.empty()) return *this;
  if (!runs_.empty() && runs_.back().style == style) {
    runs_.back().text += text;
  } else {
    runs_.push_back({style, std::string(text)});
  }
  return *this;
}

StyledText& StyledText::add(const StyledText& other) {
  for (const Run& run : other.runs_) add(run.text, run.style);
  return *this;
}

std::string StyledText::render(bool color) const {
  std::string out;
  for (const Run& run : runs_) {
    if (color && run.style != Style::Plain) {
      out += escape_for(run.style);
      out += run.text;
      // Each styled run is closed on its own, so no style carries over into the next run or past
      // the end.
      out += RESET;
    } else {
      out += run.text;
    }
  }
  return out;
}

size_t StyledText::width() const {
  size_t width = 0;
  for (const Run& run : runs_)
    for (unsigned char byte : run.text) width += utf8::is_continuation(byte) ? 0 : 1;
  return width;
}

void StyledText::trim_end() {
  while (!runs_.empty()) {
    std::string& text = runs_.back().text;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    if (!text.empty()) return;
    runs_.pop_back();
  }
}

}  // namespace quelm::cli::args
