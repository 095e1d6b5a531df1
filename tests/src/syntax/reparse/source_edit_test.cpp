// Source edits: the edit between two texts, the fit rule, and applying edits.

#include "syntax/source_edit.hpp"

#include <random>

#include <gtest/gtest.h>

#include "common/invariant.hpp"

using namespace quelm::syntax;

namespace {

TEST(SourceEdit, EditBetweenTwoTexts) {
  struct Case {
    std::string_view old_text, new_text;
    SourceEdit expected;
  };
  // clang-format off
  const Case cases[] = {
      {"abc",            "abc",            {3, 3, ""}},
      {"",               "xyz",            {0, 0, "xyz"}},
      {"xyz",            "",               {0, 3, ""}},
      {"abc",            "ac",             {1, 2, ""}},
      {"aa",             "aaa",            {2, 2, "a"}},  // as late as possible
      {"aaa",            "aa",             {2, 3, ""}},
      {"\u00e9",         "\u00e8",         {0, 2, "\u00e8"}},  // the shared lead byte is not cut
      {"a\u00e9",        "a\u00e8",        {1, 3, "\u00e8"}},
      {"x\u4e2d",        "x\u4e6d",        {1, 4, "\u4e6d"}},  // nor the shared last byte
      {"f(x)\n",         "f(x, y)\n",      {3, 3, ", y"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SourceEdit edit = text_edit_between(c.old_text, c.new_text);
    EXPECT_EQ(edit, c.expected) << c.old_text << " -> " << c.new_text;
    EXPECT_EQ(apply_source_edit(edit, c.old_text), c.new_text);
  }
}

// Any two texts: the edit fits the old one and turns it into the new one.
TEST(SourceEdit, EditBetweenRandomTextsRebuildsTheNewText) {
  const std::string_view pieces[] = {"a", "b", "\n", "\u00e9", "\u00e8", "\u4e2d", "\U0001F600", "\U0001F601"};
  std::mt19937 random(118);
  auto text = [&] {
    std::string out;
    for (int n = std::uniform_int_distribution<int>(0, 8)(random); n > 0; --n)
      out += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
    return out;
  };
  for (int round = 0; round < 5000; ++round) {
    std::string a = text();
    std::string b = text();
    SourceEdit edit = text_edit_between(a, b);
    ASSERT_TRUE(edit_fits(edit, a)) << a << " -> " << b;
    ASSERT_EQ(apply_source_edit(edit, a), b) << a << " -> " << b;
  }
}

// Long texts are compared a block at a time: an edit at any place, near a
// block's edge or not, is found exactly.
TEST(SourceEdit, EditBetweenLongTextsAtEveryPlace) {
  std::string base;
  for (int i = 0; i < 300; ++i) base += static_cast<char>('a' + i % 25);  // never 'z'
  for (size_t at = 0; at < base.size(); ++at) {
    std::string inserted = base.substr(0, at) + "z" + base.substr(at);
    std::string replaced = base;
    replaced[at] = 'z';
    std::string removed = base;
    removed.erase(at, 1);
    EXPECT_EQ(text_edit_between(base, inserted), (SourceEdit{at, at, "z"})) << at;
    EXPECT_EQ(text_edit_between(base, replaced), (SourceEdit{at, at + 1, "z"})) << at;
    EXPECT_EQ(text_edit_between(base, removed), (SourceEdit{at, at + 1, ""})) << at;
  }
}

TEST(SourceEdit, FitRule) {
  struct Case {
    std::string_view text;
    SourceEdit edit;
    bool fits;
  };
  // clang-format off
  const Case cases[] = {
      {"abc",        {1, 2, "x"}, true},
      {"abc",        {3, 3, "x"}, true},   // insertion at the end
      {"",           {0, 0, "x"}, true},
      {"abc",        {2, 1, ""},  false},  // inverted
      {"abc",        {2, 4, ""},  false},  // beyond the end
      {"abc",        {4, 4, ""},  false},
      {"a\u00e9b",   {2, 3, ""},  false},  // start inside a character
      {"a\u00e9b",   {1, 2, ""},  false},  // end inside a character
      {"a\u00e9b",   {1, 3, "e"}, true},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(edit_fits(c.edit, c.text), c.fits) << c.text << " " << c.edit.start << ".." << c.edit.end;
}

TEST(SourceEdit, ApplyingEditsInOrder) {
  std::string text = "ab";
  for (const SourceEdit& edit : {SourceEdit{0, 0, "x"}, SourceEdit{1, 1, "y"}}) text = apply_source_edit(edit, text);
  EXPECT_EQ(text, "xyab");
  text = "ab";
  for (const SourceEdit& edit : {SourceEdit{1, 1, "y"}, SourceEdit{0, 0, "x"}}) text = apply_source_edit(edit, text);
  EXPECT_EQ(text, "xayb");
  EXPECT_THROW((void)apply_source_edit({1, 3, ""}, "ab"), quelm::InvariantError);
}

}  // namespace
