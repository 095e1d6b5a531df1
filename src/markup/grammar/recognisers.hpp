#pragma once
// The recognisers of the block parser: each looks at the content of one line
// (list_marker from any position inside it) and tells whether a block starts
// there, with the positions the builder cuts at. They are pure, so a builder
// can run its recogniser again and rely on the same answer.

#include <cstdint>
#include <optional>
#include <string_view>

#include "markup/grammar/doc_parser.hpp"
#include "markup/grammar/line_text.hpp"

namespace quelm::syntax::markup {

// A run of at least three backticks or tildes, at most 3 spaces in, with no
// byte of the run's kind after it: "```julia", "~~~".
struct FenceRun {
  uint32_t start;
  uint32_t end;
  char byte;
  uint32_t length() const { return end - start; }
};
std::optional<FenceRun> fence_opener(std::string_view text, const DocLine& line);

// A run that may close a fence: at most 3 spaces, the run, then only spaces
// and tabs. Which fence it closes depends on the run's byte and exact length.
std::optional<FenceRun> fence_closer(std::string_view text, const DocLine& line);

// "## Title ##": the "#" run and the content between the gaps and the
// closing run.
struct AtxHeading {
  uint32_t marker_start;
  uint32_t marker_end;
  uint32_t content_start;
  uint32_t content_end;
  friend bool operator==(const AtxHeading&, const AtxHeading&) = default;
};
std::optional<AtxHeading> atx_heading_line(std::string_view text, const DocLine& line);

// "$x^2$" alone on a line: the first and the last "$" of the trimmed content.
struct MathLine {
  uint32_t open;
  uint32_t close;
  friend bool operator==(const MathLine&, const MathLine&) = default;
};
std::optional<MathLine> math_line(std::string_view text, const DocLine& line);

// "===" or "---", three bytes or more, between spaces and tabs.
bool is_setext_underline(std::string_view text, const DocLine& line);

// Where the code of an indented code line starts, `width` bytes of spaces
// being the container's indent: after a tab, or after four more spaces.
std::optional<uint32_t> indented_code_start(std::string_view text, const DocLine& line, uint32_t width);

// "***", "- - -" and "**\t*": three or more of one rule byte among whitespace.
bool is_thematic_break(std::string_view text, const DocLine& line);

// A "|" that is the content's first byte or does not follow a backslash.
bool has_unescaped_pipe(std::string_view text, const DocLine& line);
bool is_table_delimiter_row(std::string_view text, const DocLine& line);

// Where an interpolation line's interpolation ends: "$name" or "$(x)" from
// the line's first byte, then only spaces and tabs.
std::optional<uint32_t> interpolation_line_end(std::string_view text, const DocLine& line);

// "> text": the ">" after at most 3 spaces, and where the quote's content
// starts (after one optional space).
struct QuoteLine {
  uint32_t marker;
  uint32_t content;
};
std::optional<QuoteLine> quote_line(std::string_view text, const DocLine& line);

// "- item", "12. item", "3) item", or a bare marker; sought from `from`,
// after spaces.
struct ListMarker {
  uint32_t start;
  uint32_t end;
  uint32_t content_start;
  bool ordered;  // the marker starts with a digit
  friend bool operator==(const ListMarker&, const ListMarker&) = default;
};
std::optional<ListMarker> list_marker(std::string_view text, uint32_t from, uint32_t end);

// `!!! note "Title"`: the "!!!", the lowercase kind, and the quoted title
// when there is one.
struct AdmonitionStart {
  uint32_t bangs;
  Span kind;
  std::optional<Span> title;
  friend bool operator==(const AdmonitionStart&, const AdmonitionStart&) = default;
};
std::optional<AdmonitionStart> admonition_start(std::string_view text, const DocLine& line);

// "[^label]: text": the "[", the position after the ":", and where the text
// starts.
struct FootnoteStart {
  uint32_t bracket;
  uint32_t after_colon;
  uint32_t content_start;
  friend bool operator==(const FootnoteStart&, const FootnoteStart&) = default;
};
std::optional<FootnoteStart> footnote_definition_start(std::string_view text, const DocLine& line);

}  // namespace quelm::syntax::markup
