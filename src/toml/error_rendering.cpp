/*
 * Turns an error into terminal text: a position line, the source line behind a gutter, a row of
 * carets, then the message. render_error calls append_snippet, which clamps the span, gets the
 * surrounding line from locate, and builds the shown text and the marker row in step, character by
 * character, so the carets line up with the text above them. An error without a span gets no
 * snippet and names its key path instead.
 */
#include <utf8proc.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "toml/error.hpp"
#include "toml/key_text.hpp"

namespace quelm::toml {

namespace {

// Characters of context kept on each side of the error in very long lines, so
// that a 10 MB line prints as one screen line.
constexpr uint32_t LEFT_CONTEXT = 60;
constexpr uint32_t LINE_WINDOW = 120;

struct Location {
  uint32_t line_number;  // 1-based
  uint32_t line_start;
  uint32_t line_end;  // before the line break
};

// Counts the line feeds before `offset`, so an offset standing on a line feed belongs to the line
// it ends. `offset` must not exceed the size of `source`.
Location locate(std::string_view source, uint32_t offset) {
  uint32_t line_number = 1;
  uint32_t line_start = 0;
  const char* data = source.data();
  while (true) {
    const void* found = std::memchr(data + line_start, '\n', offset - line_start);
    if (found == nullptr) break;
    line_start = static_cast<uint32_t>(static_cast<const char*>(found) - data) + 1;
    ++line_number;
  }
  const void* next = std::memchr(data + offset, '\n', source.size() - offset);
  uint32_t line_end = next == nullptr ? static_cast<uint32_t>(source.size())
                                      : static_cast<uint32_t>(static_cast<const char*>(next) - data);
  // Drops the carriage return of a CRLF ending, without moving the end before `offset`.
  if (line_end > line_start && line_end > offset && source[line_end - 1] == '\r') --line_end;
  return {line_number, line_start, line_end};
}

// One character of the shown line: its text (control characters and invalid
// bytes become U+FFFD) and its display width.
struct ShownChar {
  uint32_t offset;
  uint32_t length;
  char32_t shown;
};

// A byte that does not decode counts as one character of length 1, so the loops over the line keep
// moving forward.
ShownChar shown_char_at(std::string_view source, uint32_t offset) {
  utf8::Decoded decoded = utf8::decode(source, offset);
  if (decoded.length == 0) return {offset, 1, 0xFFFD};
  char32_t c = decoded.code_point;
  if ((c < 0x20 && c != '\t') || c == 0x7F || c == '\r') c = 0xFFFD;
  return {offset, decoded.length, c};
}

uint32_t display_width(char32_t c) {
  if (c == '\t') return 1;
  int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  return width < 0 ? 1 : static_cast<uint32_t>(width);
}

void append_snippet(std::string& out, std::string_view source, Span span) {
  uint32_t size = static_cast<uint32_t>(source.size());
  uint32_t start = std::min(span.start, size);
  while (start > 0 && start < size && utf8::is_continuation(static_cast<unsigned char>(source[start]))) --start;
  // A span that ends before it starts becomes empty.
  uint32_t end = std::max(start, std::min(span.end, size));
  Location where = locate(source, start);

  // The column counts the characters before the error; only the last few of
  // them are shown.
  uint32_t column = 1;
  // Counts code points, not bytes or screen cells: after a two-byte `é` the column is 2.
  for (uint32_t i = where.line_start; i < start; ++i)
    if (!utf8::is_continuation(static_cast<unsigned char>(source[i]))) ++column;
  // Steps back over at most 60 whole characters, stopping at the start of the line.
  uint32_t shown_start = start;
  for (uint32_t back = 0; back < LEFT_CONTEXT && shown_start > where.line_start; ++back) {
    --shown_start;
    while (shown_start > where.line_start && utf8::is_continuation(static_cast<unsigned char>(source[shown_start])))
      --shown_start;
  }
  bool cut_left = shown_start > where.line_start;

  std::string line_text;
  std::string marker;
  if (cut_left) {
    line_text.append("...");
    marker.append("   ");
  }
  uint32_t shown_count = 0;
  for (uint32_t i = shown_start; i < start; ++shown_count) {
    ShownChar c = shown_char_at(source, i);
    utf8::append(line_text, c.shown);
    // A tab is repeated in the marker, so the terminal expands both rows alike.
    if (c.shown == '\t')
      marker.push_back('\t');
    else
      marker.append(display_width(c.shown), ' ');
    i += c.length;
  }
  uint32_t carets = 0;
  uint32_t i = start;
  bool cut_right = false;
  while (i < where.line_end) {
    // The window includes the left context: with 60 characters shown before the error, at most 60
    // follow from there on.
    if (shown_count >= LINE_WINDOW) {
      cut_right = true;
      break;
    }
    ShownChar c = shown_char_at(source, i);
    utf8::append(line_text, c.shown);
    // Only shown characters inside the span count, so a span over several lines is marked up to
    // the end of its first line.
    if (i < end) carets += std::max<uint32_t>(1, display_width(c.shown));
    i += c.length;
    ++shown_count;
  }
  if (cut_right) line_text.append("...");
  // An empty span, or one at the end of the line, still gets one caret.
  marker.append(std::max<uint32_t>(carets, 1), '^');

  std::string number = std::to_string(where.line_number);
  std::string gutter(number.size(), ' ');
  out.append(fmt::format("TOML error at line {}, column {}\n", where.line_number, column));
  out.append(fmt::format("{} |\n", gutter));
  out.append(fmt::format("{} | {}\n", number, line_text));
  out.append(fmt::format("{} | {}\n", gutter, marker));
}

}  // namespace

std::string format_key_path(const std::vector<std::string>& keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out.push_back('.');
    append_key_text(out, keys[i]);
  }
  return out;
}

std::string render_error(std::string_view source, const Error& error) {
  std::string out;
  if (error.span) append_snippet(out, source, *error.span);
  out.append(error.message);
  if (!error.span && !error.key_path.empty()) out.append(fmt::format("\nin `{}`", format_key_path(error.key_path)));
  return out;
}

}  // namespace quelm::toml
