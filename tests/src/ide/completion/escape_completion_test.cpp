// The escape tables and their lookups: the rows that identify the tables,
// prefix runs in byte order, and the items with their edits.

#include "ide/completion/escape_completion.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace quelm::ide {
namespace escape_completion_test {

std::vector<std::string> labels(const std::vector<CompletionItem>& items) {
  std::vector<std::string> out;
  for (const CompletionItem& item : items) out.push_back(item.label);
  return out;
}

// The cursor is taken to be at the end of the text, so the typed escape runs from start, the byte
// offset of its backslash, to the last byte.
std::vector<CompletionItem> complete(std::string_view text, uint32_t start) {
  text::LineIndex index(text);
  return latex_emoji_completions(index, start, static_cast<uint32_t>(text.size()), text::PositionEncoding::Utf16);
}

TEST(EscapeTables, HoldTheRowsOfTheReplTablesInByteOrder) {
  std::span<const EscapePair> latex = latex_escapes();
  std::span<const EscapePair> emoji = emoji_escapes();
  ASSERT_EQ(latex.size(), 2550u);
  ASSERT_EQ(emoji.size(), 1242u);
  // The search stops at the first neighbours with a.name >= b.name, so reaching the end proves
  // strictly rising names without duplicates. A prefix lookup can return one span only because
  // names that share a prefix lie side by side in this order.
  for (std::span<const EscapePair> table : {latex, emoji}) {
    EXPECT_TRUE(std::ranges::adjacent_find(
                    table, [](const EscapePair& a, const EscapePair& b) { return a.name >= b.name; }) == table.end());
  }
  EXPECT_EQ(latex.front().name, "\\0/3");
  EXPECT_EQ(latex.front().symbol, "↉");
  EXPECT_EQ(latex.back().name, "\\zeta");
  EXPECT_EQ(latex.back().symbol, "ζ");
  EXPECT_EQ(emoji.front().name, "\\:+1:");
  EXPECT_EQ(emoji.front().symbol, "👍");
  EXPECT_EQ(emoji.back().name, "\\:zzz:");
  EXPECT_EQ(emoji.back().symbol, "💤");
  // Counts code points through the documentation, which writes one "U+" for each of them. The
  // documentation also quotes the symbol, so a plus sign in the symbol itself is subtracted:
  // U+226A U+0338 gives 2 - 0 = 2.
  auto two_code_points = std::ranges::count_if(latex, [](const EscapePair& pair) {
    return std::ranges::count(escape_documentation(pair.symbol), '+') - std::ranges::count(pair.symbol, '+') == 2;
  });
  EXPECT_EQ(two_code_points, 23);
  // Four bytes are the backslash, two colons and a one-byte name. The upper bound is met by the
  // hand_with_index_finger_and_thumb_crossed row: 40 bytes of name and 3 around it.
  EXPECT_TRUE(std::ranges::all_of(emoji, [](const EscapePair& pair) {
    return pair.name.starts_with("\\:") && pair.name.ends_with(":") && pair.name.size() >= 4 && pair.name.size() <= 43;
  }));
}

TEST(EscapeTables, TellingRowsLookUpExactly) {
  struct Case {
    const char* name;
    const char* symbol;
  } cases[] = {
      {"\\1/", "⅟"},         {"\\_1", "₁"},
      {"\\^2", "²"},         {"\\alpha", "α"},
      {"\\varepsilon", "ε"}, {"\\epsilon", "ϵ"},
      {"\\euler", "ℯ"},      {"\\xor", "⊻"},
      {"\\nand", "⊼"},       {"\\del", "∇"},
      {"\\hat", "\u0302"},   {"\\NotLessLess", "\u226A\u0338"},
      {"\\:-1:", "👎"},       {"\\:100:", "💯"},
      {"\\:pizza:", "🍕"},    {"\\:hand_with_index_finger_and_thumb_crossed:", "\U0001FAF0"},
  };
  for (const Case& c : cases) {
    std::string_view name = c.name;
    auto table = name.starts_with("\\:") ? emoji_escapes() : latex_escapes();
    // A full name is also a prefix, and in byte order it sorts before its own extensions, so an
    // exact match has to be the front of the run.
    std::span<const EscapePair> found = escapes_with_prefix(table, name);
    ASSERT_FALSE(found.empty()) << name;
    EXPECT_EQ(found.front().name, name);
    EXPECT_EQ(found.front().symbol, c.symbol) << name;
  }
}

TEST(EscapeCompletion, OffersThePrefixRunsLatexFirst) {
  EXPECT_EQ(labels(complete("x = \\alp", 4)), std::vector<std::string>{"\\alpha"});
  // The lone backslash begins the emoji names too, yet the count is that of the LaTeX table: emoji
  // are held back until the colon is typed.
  EXPECT_EQ(complete("\\", 0).size(), 2550u);
  std::vector<CompletionItem> all_emoji = complete("\\:", 0);
  ASSERT_EQ(all_emoji.size(), 1242u);
  EXPECT_EQ(all_emoji.front().label, "\\:+1:");
  EXPECT_EQ(labels(complete("\\:smile:", 0)), std::vector<std::string>{"\\:smile:"});
  // Byte order puts pig2 before pig and pig_nose last, because the byte after "pig" is '2' (0x32),
  // ':' (0x3A) or '_' (0x5F).
  EXPECT_EQ(labels(complete("\\:pi", 0)),
            (std::vector<std::string>{"\\:pickup_truck:", "\\:pie:", "\\:pig2:", "\\:pig:", "\\:pig_nose:", "\\:pill:",
                                      "\\:pinata:", "\\:pinched_fingers:", "\\:pinching_hand:", "\\:pineapple:",
                                      "\\:pink_heart:", "\\:pisces:", "\\:pizza:"}));
  EXPECT_TRUE(complete("\\qqqq", 0).empty());
}

TEST(EscapeCompletion, AnItemReplacesTheWholeEscapeBySymbol) {
  std::vector<CompletionItem> items = complete("x = \\alp", 4);
  ASSERT_EQ(items.size(), 1u);
  const CompletionItem& item = items[0];
  EXPECT_EQ(item.kind, CompletionKind::Text);
  EXPECT_EQ(item.detail, "α");
  // The filter text keeps the backslash, as does the range below, so the client matches the same
  // characters that the edit replaces.
  EXPECT_EQ(item.filter_text, "\\alpha");
  EXPECT_EQ(item.documentation, "`α` U+03B1");
  EXPECT_FALSE(item.data);
  ASSERT_TRUE(item.text_edit);
  EXPECT_EQ(item.text_edit->new_text, "α");
  EXPECT_EQ(item.text_edit->range, (protocol::LspRange{{0, 4}, {0, 8}}));
  EXPECT_EQ(escape_documentation("\u226A\u0338"), "`≪̸` U+226A U+0338");
  EXPECT_EQ(escape_documentation("💤"), "`💤` U+1F4A4");
}

TEST(EscapeCompletion, EditRangesCountInTheNegotiatedUnits) {
  // 😄 is two UTF-16 units and four bytes.
  std::string text = "a\n😄 = \\alp";
  text::LineIndex index(text);
  auto end = static_cast<uint32_t>(text.size());
  auto start = static_cast<uint32_t>(text.find('\\'));
  auto utf16 = latex_emoji_completions(index, start, end, text::PositionEncoding::Utf16);
  auto utf8 = latex_emoji_completions(index, start, end, text::PositionEncoding::Utf8);
  ASSERT_EQ(utf16.size(), 1u);
  EXPECT_EQ(utf16[0].text_edit->range, (protocol::LspRange{{1, 5}, {1, 9}}));
  EXPECT_EQ(utf8[0].text_edit->range, (protocol::LspRange{{1, 7}, {1, 11}}));
}

}  // namespace escape_completion_test
}  // namespace quelm::ide
