#pragma once
// The map from a docstring's text back to the file. The text differs from the
// literal's bytes (delimiters gone, indentation stripped, line ends
// normalised, escapes decoded), so every text byte remembers the file span
// that produced it; the spans are kept compressed into runs.
//
//   "a\nb" at offset 0     text a, LF, b: runs (0,1,0,1,1) (1,1,1,1,2) (2,1,3,1,1)
//   "\u00e9"               text é: one run (0,2,0,0,6), both bytes share the escape's span
//
// Invariants of a map built by `from_spans`: the runs cover the text without
// gap or overlap, in text order; span starts never decrease along the text,
// so the runs are in file order too and no two start at the same offset; a
// run of one position has stride 1.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tree/green.hpp"

namespace quelm::syntax {

using tree::TextRange;

// Positions doc_start + k (k < count) have the file spans that start at
// file_start + k * stride and are span_len bytes long.
struct SourceMapRun {
  uint32_t doc_start = 0;
  uint32_t count = 0;
  uint32_t file_start = 0;
  uint32_t stride = 0;
  uint32_t span_len = 0;

  // The end of the span of the run's last position.
  uint32_t file_end() const { return file_start + stride * (count - 1) + span_len; }
  friend bool operator==(const SourceMapRun&, const SourceMapRun&) = default;
};

struct DocSourceMap {
  std::vector<SourceMapRun> runs;
  uint32_t text_len = 0;
  uint32_t content_start = 0;  // the file offset where the literal's content begins

  friend bool operator==(const DocSourceMap&, const DocSourceMap&) = default;

  // The map of a text whose byte i came from the file span spans[i].
  static DocSourceMap from_spans(uint32_t content_start, std::span<const TextRange> spans);

  // The file range that text bytes start to end - 1 came from; an empty text
  // range maps to the start of its position's span (the end of the text to
  // the end of the last span). Absent for a range outside the text.
  std::optional<TextRange> doc_range_to_file(uint32_t start, uint32_t end) const;

  // The text byte whose span holds the file offset, or text_len at the end of
  // the last span. This may be inside a multi-byte character: in the content
  // \u0041\u00e9 the offsets 6 to 11 give 2, the second byte of é. Absent
  // where nothing of the text came from: a delimiter, a stripped
  // indentation, a removed line continuation, outside the literal.
  std::optional<uint32_t> file_offset_to_doc_byte(uint32_t offset) const;

  // The same, moved back to the start of its character in `text`, the text
  // the map was built with: in the content \u0041\u00e9 the offsets 6 to 11
  // give 1. This is the lookup for cursors and cuts.
  std::optional<uint32_t> file_offset_to_doc(uint32_t offset, std::string_view text) const;
};

}  // namespace quelm::syntax
