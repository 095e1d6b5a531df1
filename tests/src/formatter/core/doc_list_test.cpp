/*
 * Compares an inline list of four ints with plain vectors after copies, moves, insertions and
 * erasures. The counts used lie below, at and above four, so both kinds of storage take part.
 */
#include "formatter/core/doc_list.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace quelm::format {
namespace {

using List = InlineList<int, 4>;

List counting(int count) {
  List list;
  for (int i = 0; i < count; ++i) list.push_back(i);
  return list;
}

std::vector<int> contents(const List& list) { return {list.begin(), list.end()}; }

// Sizes on both sides of the inline room, since moving and copying take
// different paths for inline and heap storage.
TEST(InlineList, CopiesAndMovesKeepTheItemsAndLeaveTheSourceUsable) {
  for (int count : {0, 3, 4, 5, 9}) {
    List source = counting(count);
    std::vector<int> expected = contents(source);
    List copy = source;
    EXPECT_EQ(contents(copy), expected) << count;
    List moved = std::move(source);
    EXPECT_EQ(contents(moved), expected) << count;
    EXPECT_TRUE(source.empty()) << count;
    // Being empty is not enough: the moved-from list must also accept new items.
    source.push_back(7);
    EXPECT_EQ(contents(source), std::vector<int>{7}) << count;
    // Six items exceed the inline room, so the assignment replaces heap storage.
    List assigned = counting(6);
    assigned = std::move(moved);
    EXPECT_EQ(contents(assigned), expected) << count;
    assigned = copy;
    EXPECT_EQ(contents(assigned), expected) << count;
  }
}

TEST(InlineList, InsertsAndErasesAcrossTheInlineRoom) {
  List list = counting(3);
  list.insert(list.begin(), 9);
  // The list is 9, 0, 1, 2 here, exactly full; two more items take it to six.
  list.insert(list.begin() + 2, {5, 6});
  EXPECT_EQ(contents(list), (std::vector<int>{9, 0, 5, 6, 1, 2}));
  List more = counting(2);
  list.insert(list.end(), more.begin(), more.end());
  // The end is exclusive: of 9, 0, 5, 6, 1, 2, 0, 1 this removes 0 and 5.
  list.erase(list.begin() + 1, list.begin() + 3);
  EXPECT_EQ(contents(list), (std::vector<int>{9, 6, 1, 2, 0, 1}));
  list.erase(list.begin());
  list.pop_back();
  EXPECT_EQ(contents(list), (std::vector<int>{6, 1, 2, 0}));
}

}  // namespace
}  // namespace quelm::format
