#include "semantic/builder/name_table.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::semantic {
namespace {

// One buffer per distinct long text, kept through the table's growth; short
// texts stay inline, and texts that differ only past the inline limit or in
// their last byte stay apart.
TEST(NameTable, MakesOneNameOfEachLongText) {
  NameTable table;
  std::vector<std::string> texts;
  for (int i = 0; i < 500; ++i) texts.push_back("configuration_" + std::to_string(i));
  texts.push_back("abcdefg");
  texts.push_back("abcdefgh");
  texts.push_back("abcdefgi");
  std::vector<Name> first;
  for (const std::string& text : texts) first.push_back(table.name(text));
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    Name again = table.name(texts[i]);
    EXPECT_EQ(again, texts[i]);
    EXPECT_EQ(first[i], texts[i]);
    if (texts[i].size() > Name::INLINE_CAPACITY) {
      EXPECT_EQ(again.view().data(), first[i].view().data());
    }
  }
  EXPECT_NE(first[0].view().data(), first[1].view().data());
}

}  // namespace
}  // namespace quelm::semantic
