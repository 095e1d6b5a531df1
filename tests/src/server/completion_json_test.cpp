// The items' JSON text: only the members an item fills, in the order the
// JSON values write them, and resolve data that reads back.

#include "server/jobs/completion_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "protocol/resolve_data.hpp"

namespace quelm::server {

using namespace ide;
namespace completion_json_test {

TEST(CompletionItemsText, WritesTheFilledMembersOfEachItem) {
  std::vector<CompletionItem> items = {
      {.label = "end", .kind = CompletionKind::Keyword},
      {.label = "println",
       .kind = CompletionKind::Function,
       .detail = "Base",
       .data = ResolveData{{"Base", "Iterators"}, "println"}},
      {.label = "\\alpha",
       .kind = CompletionKind::Text,
       .detail = "α",
       .documentation = "`α` U+03B1",
       .filter_text = "\\alpha",
       .text_edit = protocol::TextEdit{{{2, 4}, {2, 8}}, "α"}},
  };
  EXPECT_EQ(
      completion_items_text(items),
      R"([{"kind":14,"label":"end","sortText":"0"},)"
      R"({"data":{"module_path":["Base","Iterators"],"name":"println"},"detail":"Base","kind":3,"label":"println",)"
      R"("sortText":"1"},)"
      R"({"detail":"α","documentation":{"kind":"markdown","value":"`α` U+03B1"},"filterText":"\\alpha",)"
      R"("kind":1,"label":"\\alpha","sortText":"2","textEdit":{"newText":"α","range":{"end":{"character":8,"line":2},)"
      R"("start":{"character":4,"line":2}}}}])");
  EXPECT_EQ(completion_items_text({}), "[]");

  nlohmann::json read = nlohmann::json::parse(completion_items_text(items));
  EXPECT_EQ(protocol::read_item_resolve_data(read[1]), items[1].data);
  EXPECT_EQ(protocol::read_item_resolve_data(read[0]), std::nullopt);
}

// A client that orders items by "sortText" keeps the server's order, also
// where it differs from the labels' order.
TEST(CompletionItemsText, SortTextsKeepTheOrderGiven) {
  std::vector<CompletionItem> items;
  for (std::string_view label : {"mark", "macro", "map", "ma", "a", "z", "m", "b", "c", "d", "e"})
    items.push_back({.label = std::string(label), .kind = CompletionKind::Variable});
  nlohmann::json read = nlohmann::json::parse(completion_items_text(items));
  std::vector<std::string> sort_texts;
  for (const nlohmann::json& item : read) sort_texts.push_back(item["sortText"].get<std::string>());
  EXPECT_EQ(sort_texts.front(), "00");
  EXPECT_EQ(sort_texts.back(), "10");
  EXPECT_TRUE(std::ranges::is_sorted(sort_texts));
}

}  // namespace completion_json_test
}  // namespace quelm::server
