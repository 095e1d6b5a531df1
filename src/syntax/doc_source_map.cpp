/*
 * Builds the compressed map from text bytes to file spans and answers lookups in both directions.
 * Each lookup finds a candidate run by binary search, then does arithmetic inside that run and
 * checks that the position really belongs to it. The searches need runs sorted by both text and
 * file start.
 */
#include "syntax/doc_source_map.hpp"

#include <algorithm>

#include "common/invariant.hpp"
#include "common/utf8.hpp"

namespace quelm::syntax {
namespace {

// The run just before the first run whose key is above `value`; none when
// every run's key is above it.
template <class Key>
const SourceMapRun* candidate_run(const std::vector<SourceMapRun>& runs, uint32_t value, Key key) {
  auto after = std::upper_bound(runs.begin(), runs.end(), value,
                                [&](uint32_t sought, const SourceMapRun& run) { return sought < key(run); });
  return after == runs.begin() ? nullptr : &*(after - 1);
}

const SourceMapRun* run_by_doc(const std::vector<SourceMapRun>& runs, uint32_t doc_offset) {
  return candidate_run(runs, doc_offset, [](const SourceMapRun& run) { return run.doc_start; });
}

const SourceMapRun* run_by_file(const std::vector<SourceMapRun>& runs, uint32_t file_offset) {
  return candidate_run(runs, file_offset, [](const SourceMapRun& run) { return run.file_start; });
}

uint32_t span_start(const SourceMapRun& run, uint32_t doc_offset) {
  return run.file_start + (doc_offset - run.doc_start) * run.stride;
}

// The candidate run never starts after the offset, so the unsigned difference cannot wrap.
bool holds(const SourceMapRun* run, uint32_t doc_offset) { return run && doc_offset - run->doc_start < run->count; }

}  // namespace

DocSourceMap DocSourceMap::from_spans(uint32_t content_start, std::span<const TextRange> spans) {
  DocSourceMap map;
  map.text_len = static_cast<uint32_t>(spans.size());
  map.content_start = content_start;
  for (uint32_t i = 0; i < map.text_len; ++i) {
    uint32_t start = spans[i].start;
    uint32_t length = spans[i].length();
    if (!map.runs.empty() && map.runs.back().span_len == length) {
      SourceMapRun& last = map.runs.back();
      // A second position fixes the run's stride; later ones must keep to it.
      if (last.count == 1 && start >= last.file_start) {
        last.stride = start - last.file_start;
        last.count = 2;
        continue;
      }
      // Spans 5..6, 6..7 and 7..8 give one run: the second sets stride 1, and the third fits
      // because 5 + 2 * 1 is 7. A next span at 12 opens a new run.
      if (last.count >= 2 && start == last.file_start + last.count * last.stride) {
        ++last.count;
        continue;
      }
    }
    // Stride 1 is only a filler here, as a single position is always reached with k = 0.
    map.runs.push_back({i, 1, start, 1, length});
  }
  return map;
}

std::optional<TextRange> DocSourceMap::doc_range_to_file(uint32_t start, uint32_t end) const {
  if (start > end || end > text_len) return std::nullopt;
  if (start == end) {
    if (runs.empty()) return TextRange{content_start, content_start};
    const SourceMapRun* run = run_by_doc(runs, start);
    // At the end of the text no run holds the position, so the end of the last span stands in.
    uint32_t at = holds(run, start) ? span_start(*run, start) : runs.back().file_end();
    return TextRange{at, at};
  }
  const SourceMapRun* first = run_by_doc(runs, start);
  // Looks up the last byte included, because end itself may belong to a later run or to none.
  const SourceMapRun* last = run_by_doc(runs, end - 1);
  if (!holds(first, start) || !holds(last, end - 1)) return std::nullopt;
  TextRange range{span_start(*first, start), span_start(*last, end - 1) + last->span_len};
  require(range.start <= range.end, "docstring source map runs out of file order");
  return range;
}

std::optional<uint32_t> DocSourceMap::file_offset_to_doc_byte(uint32_t offset) const {
  if (runs.empty()) return offset == content_start ? std::optional<uint32_t>(0) : std::nullopt;
  // The end of the text maps back although no span holds it.
  if (offset == runs.back().file_end()) return text_len;
  const SourceMapRun* run = run_by_file(runs, offset);
  if (!run) return std::nullopt;
  // Stride 0 means that all positions share one span, so the first is taken and the division
  // avoided. The clamp keeps an offset beyond the run's last span at its last position, for the
  // length test below to reject.
  uint32_t k = run->stride == 0 ? 0 : std::min((offset - run->file_start) / run->stride, run->count - 1);
  uint32_t start = run->file_start + k * run->stride;
  // A stride longer than the span leaves gaps: with spans 5..6 and 9..10 in one run, offset 7
  // gives k = 0 and lies 2 past a span of length 1.
  if (offset - start >= run->span_len) return std::nullopt;
  return run->doc_start + k;
}

std::optional<uint32_t> DocSourceMap::file_offset_to_doc(uint32_t offset, std::string_view text) const {
  std::optional<uint32_t> doc = file_offset_to_doc_byte(offset);
  if (!doc) return doc;
  // A character has at most three continuation bytes.
  uint32_t at = *doc;
  for (int step = 0; step < 3 && at > 0 && !utf8::is_char_boundary(text, at); ++step) --at;
  return at;
}

}  // namespace quelm::syntax
