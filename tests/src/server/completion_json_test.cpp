// The items' JSON text: only the members an item fills, in the order the
// JSON values write them, and resolve data that reads back.

#include "server/completion_json.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quelm::server {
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
  EXPECT_EQ(completion_items_text(items),
            R"([{"kind":14,"label":"end"},)"
            R"({"data":{"module_path":["Base","Iterators"],"name":"println"},"detail":"Base","kind":3,"label":"println"},)"
            R"({"detail":"α","documentation":{"kind":"markdown","value":"`α` U+03B1"},"filterText":"\\alpha",)"
            R"("kind":1,"label":"\\alpha","textEdit":{"newText":"α","range":{"end":{"character":8,"line":2},)"
            R"("start":{"character":4,"line":2}}}}])");
  EXPECT_EQ(completion_items_text({}), "[]");

  nlohmann::json read = nlohmann::json::parse(completion_items_text(items));
  EXPECT_EQ(resolve_data_from_json(read[1]["data"]), items[1].data);
  EXPECT_EQ(resolve_data_from_json(read[0]["data"]), std::nullopt);
}

}  // namespace completion_json_test
}  // namespace quelm::server
