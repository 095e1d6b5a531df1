// From spans in byte offsets to the protocol's relative encoding: ordered,
// cut at line breaks, counted in the client's units, and given the id of
// the resulting data.

#include <algorithm>
#include <charconv>

#include "common/invariant.hpp"
#include "common/siphash.hpp"
#include "common/utf8.hpp"
#include "ide/semantic_tokens/semantic_tokens.hpp"

namespace quelm::ide {
namespace {

// Counts the client's units of one line as the pieces on it advance; pieces
// come in text order, so each byte is counted once.
class LineCursor {
 public:
  // Holds the index by reference, so the index must outlive the cursor; `encode_token_spans`
  // declares it first.
  LineCursor(const text::LineIndex& index, text::PositionEncoding encoding) : index_(index), encoding_(encoding) {}

  // The line and character of `offset`, which is not before the last one asked.
  std::pair<uint32_t, uint32_t> at(uint32_t offset) {
    std::span<const size_t> starts = index_.line_starts();
    // `line_of` is asked only when the offset has reached the next line's start. Counting then
    // restarts at that line's first byte, so text between its start and the first piece is
    // included in the character.
    if (line_ + 1 < starts.size() && starts[line_ + 1] <= offset) {
      line_ = index_.line_of(offset);
      offset_ = static_cast<uint32_t>(starts[line_]);
      character_ = 0;
    }
    character_ += units(offset_, offset);
    offset_ = offset;
    return {static_cast<uint32_t>(line_), character_};
  }

 private:
  uint32_t units(uint32_t from, uint32_t to) const {
    // In UTF-8 a unit is a byte. Otherwise UTF-16 units are counted at lead bytes: "é" (two bytes)
    // gives 1, a four-byte character gives 2, its surrogate pair.
    if (encoding_ == text::PositionEncoding::Utf8) return to - from;
    std::string_view text = index_.text();
    uint32_t count = 0;
    for (uint32_t i = from; i < to; ++i) {
      auto byte = static_cast<unsigned char>(text[i]);
      if (!utf8::is_continuation(byte)) count += byte >= 0xF0 ? 2 : 1;
    }
    return count;
  }

  const text::LineIndex& index_;
  text::PositionEncoding encoding_;
  size_t line_ = 0;
  uint32_t offset_ = 0;
  uint32_t character_ = 0;
};

// In order, inside the text, on character boundaries.
void check_span(const TokenSpan& span, uint32_t previous_end, std::string_view text) {
  // The size test comes before the boundary tests, so these are only asked about offsets within
  // the text.
  if (span.start < previous_end || span.start > span.end || span.end > text.size() ||
      !utf8::is_char_boundary(text, span.start) || !utf8::is_char_boundary(text, span.end))
    invariant_failed("semantic tokens are ordered spans of whole characters of the text");
}

}  // namespace

void order_token_spans(std::vector<TokenSpan>& spans) {
  // Of two equal spans the one added first stays first, so its type wins when the list is thinned.
  std::stable_sort(spans.begin(), spans.end(), [](const TokenSpan& a, const TokenSpan& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  // Thins in place: `kept` never passes the span being read. Each span is compared with the last
  // one kept, not the last one seen: of [0,5), [3,8), [5,6) the second is dropped and the third
  // stays.
  size_t kept = 0;
  for (const TokenSpan& span : spans)
    if (kept == 0 || span.start >= spans[kept - 1].end) spans[kept++] = span;
  spans.resize(kept);
}

std::vector<uint32_t> encode_token_spans(std::span<const TokenSpan> spans, std::string_view text,
                                         text::PositionEncoding encoding) {
  text::LineIndex index(text);
  LineCursor cursor(index, encoding);
  std::vector<uint32_t> data;
  data.reserve(spans.size() * 5);
  uint32_t previous_line = 0;
  uint32_t previous_start = 0;
  auto emit = [&](uint32_t start, uint32_t end, TokenType type) {
    auto [line, first] = cursor.at(start);
    uint32_t last = cursor.at(end).second;
    data.insert(data.end(), {line - previous_line, line == previous_line ? first - previous_start : first, last - first,
                             static_cast<uint32_t>(type), 0});
    previous_line = line;
    previous_start = first;
  };
  uint32_t previous_end = 0;
  for (const TokenSpan& span : spans) {
    check_span(span, previous_end, text);
    previous_end = span.end;
    uint32_t start = span.start;
    // One token per line piece, without its line break: "a\r\nb" gives "a" and "b", and a blank
    // line gives nothing.
    while (start < span.end) {
      size_t newline = text.substr(start, span.end - start).find('\n');
      bool at_line_break = newline != std::string_view::npos;
      uint32_t end = at_line_break ? start + static_cast<uint32_t>(newline) : span.end;
      uint32_t piece_end = end > start && text[end - 1] == '\r' ? end - 1 : end;
      if (piece_end > start) emit(start, piece_end, span.type);
      start = at_line_break ? end + 1 : span.end;
    }
  }
  return data;
}

std::string token_data_id_text(std::span<const uint32_t> data) {
  std::string out;
  out.reserve(data.size() * 3 + 2);
  out += '[';
  // The largest 32-bit number has ten digits, so the conversion always fits.
  char digits[16];
  for (size_t i = 0; i < data.size(); ++i) {
    // Every fifth number opens a new array; empty data gives "[]".
    if (i % 5 == 0)
      out += i == 0 ? "[" : "],[";
    else
      out += ',';
    char* end = std::to_chars(digits, digits + sizeof(digits), data[i]).ptr;
    out.append(digits, end);
  }
  if (!data.empty()) out += ']';
  out += ']';
  return out;
}

std::string token_data_result_id(std::span<const uint32_t> data) {
  return length_prefixed_siphash_hex(token_data_id_text(data));
}

}  // namespace quelm::ide
