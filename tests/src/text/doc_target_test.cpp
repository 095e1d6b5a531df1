#include "text/doc_target.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "syntax/doc_source_map.hpp"

using namespace quelm::text;
using quelm::syntax::DocSourceMap;
using quelm::tree::TextRange;

namespace {

// The map of a text of `length` bytes that came one to one from the file at `file_start`.
DocSourceMap shifted_map(uint32_t length, uint32_t file_start) {
  std::vector<TextRange> spans;
  for (uint32_t i = 0; i < length; ++i) spans.push_back({file_start + i, file_start + i + 1});
  return DocSourceMap::from_spans(file_start, spans);
}

}  // namespace

// Ranges past a text's end do not map; the table's second entry has no text.
TEST(FindDocTargetRange, FirstPlaceThatMapsWins) {
  DocSourceMap first = shifted_map(4, 100);
  DocSourceMap second = shifted_map(4, 200);
  const std::vector<const DocSourceMap*> table = {&first, nullptr, &second};
  struct Case {
    const char* name;
    std::vector<DocPlace> places;
    std::optional<TextRange> expected;
  };
  const Case cases[] = {
      {"the first place", {{0, 1, 2}, {1, 0, 1}}, TextRange{101, 102}},
      {"ordinals skip entries without text", {{1, 0, 3}}, TextRange{200, 203}},
      {"a second place in the same docstring", {{0, 5, 9}, {0, 1, 2}}, TextRange{101, 102}},
      {"a later docstring", {{0, 5, 9}, {0, 6, 7}, {1, 2, 4}}, TextRange{202, 204}},
      {"a stale ordinal skips that place only", {{0, 5, 9}, {2, 0, 1}, {1, 1, 1}}, TextRange{201, 201}},
      {"places out of order", {{1, 9, 9}, {0, 0, 4}}, TextRange{100, 104}},
      {"nothing maps", {{0, 5, 9}, {1, 3, 5}, {7, 0, 0}}, std::nullopt},
      {"no places", {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(find_doc_target_range<DocSourceMap>(c.places, table), c.expected) << c.name;
  EXPECT_EQ(find_doc_target_range<DocSourceMap>(cases[0].places, {}), std::nullopt);
}
