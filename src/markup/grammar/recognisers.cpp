/*
 * Tests the bytes of a line against the block rules and reports where the parts of a match begin
 * and end. Positions are offsets into the whole text, not into the line, so builders can cut
 * tokens with them directly. Several rules share the indentation check, and both fence rules share
 * the run scan. A line that does not fit gives an empty optional or false; choosing between rules
 * that accept the same line is left to the caller.
 */
#include "markup/grammar/recognisers.hpp"

#include "common/unicode_text.hpp"
#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

// The position after at most 3 leading spaces, or none when there are more.
std::optional<uint32_t> after_up_to_3_spaces(std::string_view text, const DocLine& line) {
  uint32_t at = skip_spaces(text, line.start, line.content_end);
  // Tabs are not skipped: after one, `at` points to the tab and the caller's marker test fails.
  if (at - line.start > 3) return std::nullopt;
  return at;
}

std::optional<FenceRun> fence_run_at(std::string_view text, const DocLine& line) {
  std::optional<uint32_t> at = after_up_to_3_spaces(text, line);
  // An empty line, or one of up to three spaces, has no byte to read at `at`.
  if (!at || *at == line.content_end) return std::nullopt;
  char byte = text[*at];
  if (byte != '`' && byte != '~') return std::nullopt;
  FenceRun run{*at, run_end(text, *at, line.content_end, byte), byte};
  if (run.length() < 3) return std::nullopt;
  return run;
}

// Whether every piece of a delimiter row between "|" is at least three of
// ":" and "-": "|---|:--:|", "--- | ---".
bool pieces_are_delimiters(std::string_view row) {
  size_t piece_start = 0;
  while (true) {
    size_t pipe = row.find('|', piece_start);
    // For the last piece `pipe` is npos; the difference is then at least as large as what remains,
    // and substr stops at the end of the row.
    std::string_view piece = unicode::trim_white_space(row.substr(piece_start, pipe - piece_start));
    // An empty piece, as in "---||---", is too short and rejects the row.
    if (piece.size() < 3 || piece.find_first_not_of(":-") != std::string_view::npos) return false;
    if (pipe == std::string_view::npos) return true;
    piece_start = pipe + 1;
  }
}

}  // namespace

std::optional<FenceRun> fence_opener(std::string_view text, const DocLine& line) {
  std::optional<FenceRun> run = fence_run_at(text, line);
  // Only the run's own byte is barred from the rest: "```x```" opens nothing, "~~~ `x`" does.
  if (!run || text.substr(run->end, line.content_end - run->end).find(run->byte) != std::string_view::npos)
    return std::nullopt;
  return run;
}

std::optional<FenceRun> fence_closer(std::string_view text, const DocLine& line) {
  std::optional<FenceRun> run = fence_run_at(text, line);
  // An info string bars a line from closing: "``` x" can open a fence but not close one, while a
  // bare "```" passes both tests.
  if (!run || skip_spaces_tabs(text, run->end, line.content_end) != line.content_end) return std::nullopt;
  return run;
}

std::optional<AtxHeading> atx_heading_line(std::string_view text, const DocLine& line) {
  std::optional<uint32_t> at = after_up_to_3_spaces(text, line);
  if (!at) return std::nullopt;
  uint32_t end = line.content_end;
  uint32_t marker_end = run_end(text, *at, end, '#');
  uint32_t hashes = marker_end - *at;
  // "#x" and a run of seven are no headings, but a bare "#" is one with empty content.
  if (hashes < 1 || hashes > 6 || (marker_end < end && !is_whitespace_byte(text[marker_end]))) return std::nullopt;
  AtxHeading heading{*at, marker_end, skip_spaces_tabs(text, marker_end, end), end};
  while (heading.content_end > heading.content_start && is_space_or_tab(text[heading.content_end - 1]))
    --heading.content_end;
  // "## Title ##" closes with a run after white space; "# x#" and "# ###" keep theirs.
  uint32_t closing = heading.content_end;
  while (closing > heading.content_start && text[closing - 1] == '#') --closing;
  // In "## Title ##" the content first spans 3 to 11, `closing` walks back to 9, and the space at
  // 8 lets the end drop to 8. In "# ###" `closing` reaches content_start, so the run is content.
  if (closing < heading.content_end && closing > heading.content_start && is_whitespace_byte(text[closing - 1])) {
    heading.content_end = closing;
    while (heading.content_end > heading.content_start && is_whitespace_byte(text[heading.content_end - 1]))
      --heading.content_end;
  }
  return heading;
}

std::optional<MathLine> math_line(std::string_view text, const DocLine& line) {
  Span trimmed = trim_unicode_white_space(text, {line.start, line.content_end});
  // The length test keeps a lone "$" from serving as both ends. Inner "$" are not looked at:
  // "$$x$$" gives 0 and 4.
  if (trimmed.end - trimmed.start < 2 || text[trimmed.start] != '$' || text[trimmed.end - 1] != '$')
    return std::nullopt;
  return MathLine{trimmed.start, trimmed.end - 1};
}

bool is_setext_underline(std::string_view text, const DocLine& line) {
  uint32_t start = skip_spaces_tabs(text, line.start, line.content_end);
  uint32_t end = line.content_end;
  while (end > start && is_space_or_tab(text[end - 1])) --end;
  // The first byte picks the kind and its run must fill the trimmed line, so "==-" and "- - -"
  // fail.
  if (end - start < 3 || (text[start] != '=' && text[start] != '-')) return false;
  return run_end(text, start, end, text[start]) == end;
}

std::optional<uint32_t> indented_code_start(std::string_view text, const DocLine& line, uint32_t width) {
  // More than `width` bytes are needed, or text[after_indent] would lie outside the line's
  // content.
  if (line.content_end - line.start <= width) return std::nullopt;
  uint32_t after_indent = line.start + width;
  if (skip_spaces(text, line.start, after_indent) != after_indent) return std::nullopt;
  // A tab is a full indent by itself. With width 2, a line of two spaces and a tab has its code at
  // 3, and one of six spaces at 6; spaces beyond the four stay in the code.
  if (text[after_indent] == '\t') return after_indent + 1;
  if (skip_spaces(text, after_indent, line.content_end) - after_indent >= 4) return after_indent + 4;
  return std::nullopt;
}

bool is_thematic_break(std::string_view text, const DocLine& line) {
  char rule = 0;
  uint32_t count = 0;
  for (uint32_t at = line.start; at < line.content_end; ++at) {
    char c = text[at];
    if (is_whitespace_byte(c)) continue;
    // `rule` is 0 until the first rule byte fixes the kind: "*-*" fails at its second byte, "** *"
    // counts three.
    if ((c != '*' && c != '-') || (rule != 0 && c != rule)) return false;
    rule = c;
    ++count;
  }
  return count >= 3;
}

bool has_unescaped_pipe(std::string_view text, const DocLine& line) {
  // The test for the line's first byte keeps the look back from reading the previous line.
  for (uint32_t at = line.start; at < line.content_end; ++at)
    if (text[at] == '|' && (at == line.start || text[at - 1] != '\\')) return true;
  return false;
}

bool is_table_delimiter_row(std::string_view text, const DocLine& line) {
  Span trimmed = trim_unicode_white_space(text, {line.start, line.content_end});
  std::string_view row = text.substr(trimmed.start, trimmed.end - trimmed.start);
  // Outer pipes are optional. Left in place, they would give empty pieces at the edges, which fail
  // the length test; "|---|---|" is split as "---|---".
  if (row.starts_with('|')) row.remove_prefix(1);
  if (row.ends_with('|')) row.remove_suffix(1);
  return pieces_are_delimiters(row);
}

std::optional<uint32_t> interpolation_line_end(std::string_view text, const DocLine& line) {
  if (line.start == line.content_end || text[line.start] != '$') return std::nullopt;
  std::optional<uint32_t> end = interpolation_end(text, line.start, line.content_end);
  // Text after the interpolation, as in "$x is", leaves the line to the later rules.
  if (!end || skip_spaces_tabs(text, *end, line.content_end) != line.content_end) return std::nullopt;
  return end;
}

std::optional<QuoteLine> quote_line(std::string_view text, const DocLine& line) {
  std::optional<uint32_t> at = after_up_to_3_spaces(text, line);
  if (!at || *at == line.content_end || text[*at] != '>') return std::nullopt;
  uint32_t content = *at + 1;
  // One space belongs to the marker and further ones to the content: after ">" and five spaces,
  // four remain.
  if (content < line.content_end && text[content] == ' ') ++content;
  return QuoteLine{*at, content};
}

std::optional<ListMarker> list_marker(std::string_view text, uint32_t from, uint32_t end) {
  uint32_t start = skip_spaces(text, from, end);
  if (start == end) return std::nullopt;
  char first = text[start];
  uint32_t marker_end = start + 1;
  if (is_ascii_digit(first)) {
    while (marker_end < end && is_ascii_digit(text[marker_end])) ++marker_end;
    // Digits alone are no marker. "12. x" gives a marker from 0 to 3 and content at 4; "12 x"
    // gives none.
    if (marker_end == end || (text[marker_end] != '.' && text[marker_end] != ')')) return std::nullopt;
    ++marker_end;
  } else if (first != '*' && first != '+' && first != '-') {
    return std::nullopt;
  }
  // Keeps "-x" and "**bold**" as text. A marker at the end of the range is accepted, with
  // content_start equal to `end`.
  if (marker_end < end && !is_whitespace_byte(text[marker_end])) return std::nullopt;
  return ListMarker{start, marker_end, skip_whitespace_bytes(text, marker_end, end), is_ascii_digit(first)};
}

std::optional<AdmonitionStart> admonition_start(std::string_view text, const DocLine& line) {
  std::optional<uint32_t> at = after_up_to_3_spaces(text, line);
  // The inner substr limits the view to this line, so a short line cannot match with bytes of the
  // next.
  if (!at || text.substr(*at, line.content_end - *at).substr(0, 4) != "!!! ") return std::nullopt;
  AdmonitionStart start{*at, {*at + 4, *at + 4}, std::nullopt};
  while (start.kind.end < line.content_end && is_ascii_lower(text[start.kind.end])) ++start.kind.end;
  if (start.kind.empty()) return std::nullopt;
  Span rest = trim_unicode_white_space(text, {start.kind.end, line.content_end});
  if (rest.empty()) return start;
  // Whatever follows the kind must be a quoted title, so `!!! note Title` is refused, as is a
  // single quote mark. The span keeps both quotes.
  if (rest.end - rest.start < 2 || text[rest.start] != '"' || text[rest.end - 1] != '"') return std::nullopt;
  start.title = rest;
  return start;
}

std::optional<FootnoteStart> footnote_definition_start(std::string_view text, const DocLine& line) {
  std::optional<uint32_t> at = after_up_to_3_spaces(text, line);
  if (!at) return std::nullopt;
  std::string_view rest = text.substr(*at, line.content_end - *at);
  if (!rest.starts_with("[^")) return std::nullopt;
  size_t close = rest.find("]:", 2);
  // The first "]:" ends the label. For "[^a]: x" `close` is 3, the colon ends at 5 and the text
  // starts at 6; "[^a b]: x" fails on the space.
  if (close == std::string_view::npos || !is_footnote_label(rest.substr(2, close - 2))) return std::nullopt;
  uint32_t after_colon = *at + static_cast<uint32_t>(close) + 2;
  return FootnoteStart{*at, after_colon, skip_whitespace_bytes(text, after_colon, line.content_end)};
}

}  // namespace quelm::syntax::markup
