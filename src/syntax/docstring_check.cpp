/*
 * Tests a finished docstring text against the file bytes without decoding the literal again. One
 * pass looks at the map's runs alone, the next expands each run into per-byte spans and compares
 * them with the source, and the last sends offsets through both lookup directions. They append to
 * one shared vector and carry on after a fault, so a later pass has to cope with a map that an
 * earlier one has already faulted.
 */
#include "syntax/docstring_check.hpp"

#include <algorithm>

#include "common/utf8.hpp"

namespace quelm::syntax {
namespace {

// From the content start to the closing delimiter (the literal's end when it has none).
TextRange content_range(const SyntaxNode& literal, uint32_t content_start) {
  uint32_t end = literal.range().end;
  for (const SyntaxElement& child : literal.children_with_tokens())
    if (child.is_token() && child.kind() == SyntaxKind::STRING_DELIM_CLOSE) end = child.range().start;
  // A content start beyond the end gives an empty range instead of an inverted one.
  return {content_start, std::max(content_start, end)};
}

void check_runs(const DocSourceMap& map, std::vector<DocMapViolation>& out) {
  // The text offset where the next run must start: after a run at 0 with count 5, a start of 6 is
  // a gap and 4 an overlap.
  uint32_t covered = 0;
  for (size_t r = 0; r < map.runs.size(); ++r) {
    const SourceMapRun& run = map.runs[r];
    if (run.doc_start != covered || run.count == 0) out.push_back({DocMapFault::RunGap, run.doc_start});
    // Counting on from the run's own start reports a gap once, not again for every later run.
    covered = run.doc_start + run.count;
    if (r > 0) {
      const SourceMapRun& previous = map.runs[r - 1];
      // The right side is where the previous run's last span starts: file_start 10, stride 1 and
      // count 4 give 13. Starting at 13 again is allowed, since the bytes of one escape share a
      // span.
      if (run.file_start < previous.file_start + previous.stride * (previous.count - 1))
        out.push_back({DocMapFault::SpanOrder, run.doc_start});
    }
  }
  if (covered != map.text_len) out.push_back({DocMapFault::RunGap, covered});
}

void check_spans(std::string_view source, TextRange content, const DocstringText& doc,
                 std::vector<DocMapViolation>& out) {
  for (const SourceMapRun& run : doc.map.runs) {
    for (uint32_t k = 0; k < run.count; ++k) {
      uint32_t at = run.doc_start + k;
      TextRange span{run.file_start + k * run.stride, run.file_start + k * run.stride + run.span_len};
      // Tested before the reads below, which index both the source and the text.
      if (!content.contains_range(span) || span.end > source.size() || at >= doc.text.size()) {
        out.push_back({DocMapFault::SpanOutsideContent, at});
        continue;
      }
      char file_byte = source[span.start];
      // A longer span comes from an escape, a raw backslash pair or a CR LF, so just its first
      // file byte is tested, not the text byte it gave.
      bool sound = span.length() == 1 ? file_byte == doc.text[at] || (file_byte == '\r' && doc.text[at] == '\n')
                                      : file_byte == '\\' || file_byte == '\r';
      if (!sound) out.push_back({DocMapFault::SpanByteMismatch, at});
    }
  }
}

void check_lookups(const SyntaxNode& literal, const DocstringText& doc, std::vector<DocMapViolation>& out) {
  std::string_view text = doc.text;
  // Steps by character because file_offset_to_doc answers with character starts; a byte inside a
  // character could not map back to itself.
  for (uint32_t i = 0; i < text.size(); i += utf8::char_length_or_one(text, i)) {
    std::optional<TextRange> span = doc.doc_range_to_file(i, i + 1);
    if (!span || doc.file_offset_to_doc(span->start) != i) out.push_back({DocMapFault::RoundTrip, i});
  }
  TextRange range = literal.range();
  // Includes the delimiters and the end offset; a lookup that finds nothing there is no fault.
  for (uint32_t offset = range.start; offset <= range.end; ++offset) {
    std::optional<uint32_t> at = doc.file_offset_to_doc(offset);
    if (at && (*at > text.size() || !utf8::is_char_boundary(text, *at)))
      out.push_back({DocMapFault::OffCharacter, offset});
  }
}

}  // namespace

std::vector<DocMapViolation> check_docstring_map(std::string_view source, const SyntaxNode& literal,
                                                 const DocstringText& doc) {
  std::vector<DocMapViolation> out;
  check_runs(doc.map, out);
  check_spans(source, content_range(literal, doc.map.content_start), doc, out);
  // Reported once at 0, wherever the invalid byte is.
  if (utf8::first_invalid(doc.text)) out.push_back({DocMapFault::TextNotUtf8, 0});
  check_lookups(literal, doc, out);
  return out;
}

std::string_view doc_map_fault_name(DocMapFault fault) {
  switch (fault) {
    case DocMapFault::RunGap: return "run gap";
    case DocMapFault::SpanOrder: return "span order";
    case DocMapFault::SpanOutsideContent: return "span outside content";
    case DocMapFault::SpanByteMismatch: return "span byte mismatch";
    case DocMapFault::TextNotUtf8: return "text not UTF-8";
    case DocMapFault::RoundTrip: return "round trip";
    case DocMapFault::OffCharacter: return "lookup off a character";
  }
  return "unknown fault";
}

std::string describe(const std::vector<DocMapViolation>& violations) {
  std::string out;
  for (const DocMapViolation& violation : violations) {
    out += doc_map_fault_name(violation.fault);
    out += " at ";
    out += std::to_string(violation.at);
    out += '\n';
  }
  return out;
}

}  // namespace quelm::syntax
