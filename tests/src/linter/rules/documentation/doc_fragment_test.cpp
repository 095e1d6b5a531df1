/*
 * Checks that a fragment pieced together from parts of a docstring keeps the way back to its
 * origin. Positions pass through two mappings: fragment byte to docstring byte, then docstring
 * byte to file offset.
 */
#include "linter/rules/documentation/doc_fragment.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace quelm::linter::rules {
namespace {

TEST(DocFragment, KeepsOneDocstringOffsetPerByteAndRefusesBadRanges) {
  std::string_view doc = "a\xc3\xa9 b";  // "aé b", é at 1..3
  DocFragment fragment;
  push_fragment(fragment, doc, 0, 3);
  push_fragment(fragment, doc, 2, 3);  // cuts é
  push_fragment(fragment, doc, 3, 1);  // reversed
  push_fragment(fragment, doc, 4, 9);  // past the text
  push_fragment(fragment, doc, 4, 5);
  EXPECT_EQ(fragment.text,
            "a\xc3\xa9"
            "b");
  // The space at byte 3 was never pushed, so b, fragment byte 3, maps to 4.
  EXPECT_EQ(fragment.offsets, (std::vector<uint32_t>{0, 1, 2, 4}));
  // The end is a docstring position, not the fragment's length, which is 4.
  EXPECT_EQ(fragment.end, 5u);
}

// Docstring byte i came from file offset 100 + i.
semantic::DocstringText shifted_doc(std::string text) {
  // One span per byte makes every docstring offset map exactly.
  std::vector<syntax::TextRange> spans;
  for (uint32_t i = 0; i < text.size(); ++i) spans.push_back({100 + i, 101 + i});
  syntax::DocSourceMap map = syntax::DocSourceMap::from_spans(100, spans);
  return {std::move(text), std::move(map)};
}

TEST(DocFragment, MapsErrorsAcrossPiecesAndDropsThoseOutsideTheText) {
  semantic::DocstringText doc = shifted_doc("ab  cd");
  DocFragment fragment;
  push_fragment(fragment, doc.text, 0, 2);
  push_fragment(fragment, doc.text, 4, 6);  // text "abcd"
  // The fragment has 4 bytes: an empty error at 4 is kept and maps to docstring 6, while 3 to 5
  // runs past it and is dropped.
  std::vector<syntax::ParseError> errors = {
      {"across", 1, 3, 0},  // "bc": docstring 1..5
      {"at end", 4, 4, 0},  // the fragment's end
      {"inside", 0, 0, 0}, {"past", 3, 5, 0}, {"reversed", 2, 1, 0},
  };
  std::vector<DocCodeError> out;
  report_fragment_errors(fragment, errors, doc, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].message, "across");
  EXPECT_EQ(out[0].range, (syntax::TextRange{101, 105}));
  EXPECT_EQ(out[1].range, (syntax::TextRange{106, 106}));
  EXPECT_EQ(out[2].range, (syntax::TextRange{100, 100}));
}

}  // namespace
}  // namespace quelm::linter::rules
