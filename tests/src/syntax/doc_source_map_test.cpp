#include "syntax/doc_source_map.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace quelm::syntax;

namespace {

struct RangeQuery {
  uint32_t start, end;
  std::optional<TextRange> file;
};

struct OffsetQuery {
  uint32_t first, last;               // every file offset from first to last inclusive
  std::optional<uint32_t> byte;       // the unsnapped answer
  std::optional<uint32_t> character;  // moved back to the character start
};

struct MapCase {
  const char* name;
  uint32_t content_start;
  std::string text;
  std::vector<TextRange> spans;  // the span of each text byte
  std::vector<SourceMapRun> runs;
  std::vector<RangeQuery> ranges;
  std::vector<OffsetQuery> offsets;
};

const std::optional<uint32_t> none;

// clang-format off
const MapCase CASES[] = {
    {"empty text", 5, "", {}, {},
     {{0, 0, TextRange{5, 5}}, {0, 1, std::nullopt}},
     {{5, 5, 0, 0}, {4, 4, none, none}, {6, 6, none, none}}},
    {"plain abc", 10, "abc", {{10, 11}, {11, 12}, {12, 13}}, {{0, 3, 10, 1, 1}},
     {{1, 3, TextRange{11, 13}}, {3, 3, TextRange{13, 13}}, {2, 4, std::nullopt}, {2, 1, std::nullopt}},
     {{13, 13, 3, 3}, {9, 9, none, none}, {10, 10, 0, 0}}},
    // a \n b: the escape ends the first run and starts one of span length 2.
    {"escaped line feed", 0, "a\nb", {{0, 1}, {1, 3}, {3, 4}},
     {{0, 1, 0, 1, 1}, {1, 1, 1, 1, 2}, {2, 1, 3, 1, 1}},
     {{1, 2, TextRange{1, 3}}, {0, 3, TextRange{0, 4}}},
     {{1, 2, 1, 1}, {3, 3, 2, 2}, {4, 4, 3, 3}}},
    // \u00e9: both bytes share the six-byte span.
    {"one escaped character", 0, "\xc3\xa9", {{0, 6}, {0, 6}}, {{0, 2, 0, 0, 6}},
     {{1, 2, TextRange{0, 6}}, {2, 2, TextRange{6, 6}}},
     {{0, 5, 0, 0}, {6, 6, 2, 2}}},
    // \u0041\u00e9: the first byte of é continues the run of A with stride 6.
    {"escape after escape", 0, "A\xc3\xa9", {{0, 6}, {6, 12}, {6, 12}},
     {{0, 2, 0, 6, 6}, {2, 1, 6, 1, 6}},
     {{1, 3, TextRange{6, 12}}, {0, 1, TextRange{0, 6}}},
     {{0, 5, 0, 0}, {6, 11, 2, 1}, {12, 12, 3, 3}}},
    // \xc3\xa9: two one-byte escapes that form one character.
    {"character from byte escapes", 0, "\xc3\xa9", {{0, 4}, {4, 8}}, {{0, 2, 0, 4, 4}},
     {{0, 2, TextRange{0, 8}}},
     {{0, 3, 0, 0}, {4, 7, 1, 0}, {8, 8, 2, 2}}},
    // Plain é copied byte for byte: its second byte snaps back too.
    {"plain multi-byte character", 3, "x\xc3\xa9", {{3, 4}, {4, 5}, {5, 6}}, {{0, 3, 3, 1, 1}},
     {{1, 3, TextRange{4, 6}}},
     {{4, 4, 1, 1}, {5, 5, 2, 1}}},
    // ab LF, then cd indented by four stripped spaces: a range across the
    // lines keeps the indentation between them; the indentation maps nowhere.
    {"dedented lines", 10, "ab\ncd", {{10, 11}, {11, 12}, {12, 13}, {17, 18}, {18, 19}},
     {{0, 3, 10, 1, 1}, {3, 2, 17, 1, 1}},
     {{1, 4, TextRange{11, 18}}, {3, 3, TextRange{17, 17}}, {5, 5, TextRange{19, 19}}},
     {{13, 16, none, none}, {17, 17, 3, 3}, {19, 19, 5, 5}, {9, 9, none, none}}},
    // A CR LF normalised to one LF: the LF maps to both bytes and back.
    {"normalised line end", 0, "a\nb", {{0, 1}, {1, 3}, {3, 4}},
     {{0, 1, 0, 1, 1}, {1, 1, 1, 1, 2}, {2, 1, 3, 1, 1}},
     {{1, 2, TextRange{1, 3}}},
     {{1, 2, 1, 1}}},
    // Three equal escapes in a row make one run of stride 2.
    {"row of escapes", 0, "\n\n\n", {{0, 2}, {2, 4}, {4, 6}}, {{0, 3, 0, 2, 2}},
     {{1, 3, TextRange{2, 6}}},
     {{2, 3, 1, 1}, {5, 5, 2, 2}, {6, 6, 3, 3}}},
};
// clang-format on

TEST(DocSourceMap, BuildsRunsAndLooksUpBothWays) {
  for (const MapCase& c : CASES) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.spans.size(), c.text.size());
    DocSourceMap map = DocSourceMap::from_spans(c.content_start, c.spans);
    EXPECT_EQ(map.text_len, c.text.size());
    EXPECT_EQ(map.content_start, c.content_start);
    EXPECT_EQ(map.runs, c.runs);
    for (const RangeQuery& q : c.ranges) {
      std::optional<TextRange> got = map.doc_range_to_file(q.start, q.end);
      EXPECT_EQ(got, q.file) << "text range " << q.start << ".." << q.end;
    }
    for (const OffsetQuery& q : c.offsets) {
      for (uint32_t offset = q.first; offset <= q.last; ++offset) {
        EXPECT_EQ(map.file_offset_to_doc_byte(offset), q.byte) << "file offset " << offset;
        EXPECT_EQ(map.file_offset_to_doc(offset, c.text), q.character) << "file offset " << offset;
      }
    }
  }
}

}  // namespace
