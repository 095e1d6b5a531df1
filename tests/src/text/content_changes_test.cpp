/*
 * Runs lists of content changes against a TextBuffer and compares the text, the line starts and
 * the reported byte edits with the expected ones. A change replaces either the whole text or a
 * range of lines and characters, and the position encoding decides how characters are counted. A
 * successful result holds the edits, or an empty optional if a whole text was in the list. A
 * refused list gives a message and must leave the buffer as it was.
 */
#include "text/content_changes.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::text;

namespace {

ContentChange whole(std::string text) { return {std::move(text), std::nullopt, std::nullopt}; }

// The start pair comes first, both pairs count from zero, and the end is exclusive: 0, 1, 0, 2 on
// "abc" covers just the b.
ContentChange ranged(uint32_t l0, uint32_t c0, uint32_t l1, uint32_t c1, std::string text,
                     std::optional<uint32_t> length = std::nullopt) {
  return {std::move(text), ChangeRange{l0, c0, l1, c1}, length};
}

TEST(ApplyContentChanges, ChangeLists) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ContentChange> changes;
    PositionEncoding encoding;
    std::string expected;
    std::optional<std::vector<ByteEdit>> edits;  // none: the whole text was replaced
  };
  const auto U8 = PositionEncoding::Utf8;
  const auto U16 = PositionEncoding::Utf16;
  // In the second case each range is read in the text that the change before it left: "ab\ncd"
  // becomes "xab\ncd", then bytes 5 to 6 turn it into "xab\ncY\n", then deleting bytes 1 to 4
  // leaves "xcY\n".
  const Case cases[] = {
      {"the last whole text wins and later ranges apply to it",
       "old",
       {whole("A"), ranged(0, 0, 0, 0, "r1"), whole("B\nb"), ranged(1, 0, 1, 1, "c")},
       U8,
       "B\nc",
       std::nullopt},
      {"ranged changes apply one after the other, offsets in the intermediate texts",
       "ab\ncd",
       {ranged(0, 0, 0, 0, "x"), ranged(1, 1, 1, 2, "Y\n"), ranged(0, 1, 1, 0, "")},
       U8,
       "xcY\n",
       std::vector<ByteEdit>{{0, 0, "x"}, {5, 6, "Y\n"}, {1, 4, ""}}},
      {"an empty list changes nothing", "a\nb", {}, U8, "a\nb", std::vector<ByteEdit>{}},
      {"a range beyond the text appends",
       "ab\n",
       {ranged(7, 3, 9, 1, "c")},
       U8,
       "ab\nc",
       std::vector<ByteEdit>{{3, 3, "c"}}},
      {"a range beyond its line stops before the line break",
       "ab\r\ncd",
       {ranged(0, 1, 0, 40, "X")},
       U8,
       "aX\r\ncd",
       std::vector<ByteEdit>{{1, 2, "X"}}},
      {"rangeLength is never read", "abc", {ranged(0, 1, 0, 2, "", 30)}, U8, "ac", std::vector<ByteEdit>{{1, 2, ""}}},
      {"UTF-16 positions count astral characters twice",
       "\xF0\x9F\x98\x80"
       "a\n",
       {ranged(0, 2, 0, 3, "b")},
       U16,
       "\xF0\x9F\x98\x80"
       "b\n",
       std::vector<ByteEdit>{{4, 5, "b"}}},
      {"UTF-8 positions count bytes",
       "\xC3\xA9xy",
       {ranged(0, 3, 0, 4, "")},
       U8,
       "\xC3\xA9x",
       std::vector<ByteEdit>{{3, 4, ""}}},
  };
  for (const Case& c : cases) {
    TextBuffer buffer(c.text);
    auto result = apply_content_changes(buffer, c.changes, c.encoding);
    ASSERT_TRUE(result) << c.name << ": " << result.error();
    EXPECT_EQ(buffer.text(), c.expected) << c.name;
    EXPECT_EQ(buffer.line_starts(), compute_line_starts(c.expected)) << c.name;
    // The outer layer tells success, the inner one whether edits exist, so this must hold before
    // the double dereference below. An empty edit list is not the same as none.
    ASSERT_EQ(result->has_value(), c.edits.has_value()) << c.name;
    if (c.edits) {
      EXPECT_EQ(**result, *c.edits) << c.name;
    }
  }
}

// A bad change refuses the whole list, however many changes before it were
// good: the buffer matches neither a half-applied list nor the client's text.
TEST(ApplyContentChanges, RefusedListLeavesTheBufferUnchanged) {
  struct Case {
    const char* name;
    std::vector<ContentChange> changes;
    const char* message;
  };
  const Case cases[] = {
      {"an inverted range after good changes",
       {ranged(0, 0, 0, 0, "x\n"), ranged(1, 3, 1, 1, "y")},
       "content change 2 ends before it starts (1:3 to 1:1)"},
      {"an inverted range after a whole text",
       {whole("new\ntext"), ranged(1, 0, 0, 0, "")},
       "content change 2 ends before it starts (1:0 to 0:0)"},
      {"an inverted range that clamps to the same line",
       {ranged(0, 9, 0, 1, "")},
       "content change 1 ends before it starts (0:9 to 0:1)"},
  };
  for (const Case& c : cases) {
    TextBuffer buffer("abc\ndef");
    auto before = buffer.shared_text();
    auto result = apply_content_changes(buffer, c.changes, PositionEncoding::Utf16);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.message) << c.name;
    // This compares the shared handles rather than the characters, so swapping in an equal copy of
    // the text would fail as well.
    EXPECT_EQ(buffer.shared_text(), before) << c.name;
    EXPECT_EQ(buffer.line_starts(), (std::vector<size_t>{0, 4})) << c.name;
  }
}

}  // namespace
