#include "semantic/name.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::semantic {
namespace {

// Around the inline limit of 7 bytes, and a long text shared by its copies.
TEST(Name, KeepsItsTextThroughCopiesAndMoves) {
  for (size_t size : {0, 1, 6, 7, 8, 24, 200}) {
    SCOPED_TRACE(size);
    std::string text(size, 'a');
    if (size > 0) text.back() = 'z';
    Name name(text);
    EXPECT_EQ(name, std::string_view(text));
    Name copy = name;
    Name moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved, name);
    if (size > Name::INLINE_CAPACITY) {
      EXPECT_EQ(moved.view().data(), name.view().data());
    }
    std::vector<Name> many(3, name);
    many.erase(many.begin());
    many[0] = Name("short");
    many[1] = many[0];
    EXPECT_EQ(many[1], "short");
    many[0] = Name("a long name");
    many[1] = many[0];
    many[0] = many[0];
    EXPECT_EQ(many[0], "a long name");
    EXPECT_EQ(many[1].view().data(), many[0].view().data());
    EXPECT_EQ(name, std::string_view(text));
  }
}

TEST(Name, ComparesByteForByte) {
  EXPECT_EQ(Name("x"), Name("x"));
  EXPECT_NE(Name("x"), Name("X"));
  EXPECT_LT(Name("abc"), Name("abd"));
  EXPECT_LT(Name("ab"), Name(std::string(30, 'b')));
  EXPECT_NE(Name(""), Name(std::string_view("\0", 1)));
  // Long texts in buffers of their own, and texts on both sides of the inline limit.
  EXPECT_EQ(Name(std::string(30, 'b')), Name(std::string(30, 'b')));
  EXPECT_NE(Name(std::string(30, 'b')), Name(std::string(29, 'b') + "c"));
  EXPECT_NE(Name("abcdefg"), Name("abcdefgh"));
  EXPECT_NE(Name("abcdefgh"), Name("abcdefg"));
}

}  // namespace
}  // namespace quelm::semantic
