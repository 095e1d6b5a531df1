// What the text before a completion cursor asks for, and whether the cursor
// lies in a string literal, as tables over small texts ("|" is the cursor).

#include "ide/completion/completion_prefix.hpp"

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace completion_prefix_test {

// A text without its cursor mark, and the byte offset where the mark stood.
struct Cut {
  std::string text;
  uint32_t offset;
};

// Only the first "|" is the cursor, and a text without one has it at the end. The offset is found
// before the mark is erased and stays right afterwards: "\alp|ha" becomes "\alpha" with offset 4.
Cut cut(std::string marked) {
  size_t at = marked.find('|');
  if (at == std::string::npos) return {marked, static_cast<uint32_t>(marked.size())};
  marked.erase(at, 1);
  return {marked, static_cast<uint32_t>(at)};
}

// An escape is shown with the byte offset of its backslash, so "x = \alp" gives "escape 4". The
// final std::get throws if the variant holds none of the four kinds handled here.
std::string describe(const CompletionPrefix& prefix) {
  if (std::holds_alternative<NamesPrefix>(prefix)) return "names";
  if (std::holds_alternative<MacrosPrefix>(prefix)) return "macros";
  if (const auto* escape = std::get_if<EscapePrefix>(&prefix)) return "escape " + std::to_string(escape->start);
  const auto& qualified = std::get<QualifiedPrefix>(prefix);
  std::string out = qualified.is_macro ? "macro" : "member";
  for (const std::string& name : qualified.path) out += " " + name;
  return out;
}

// A path is built only from names joined directly by dots: "(x).fo" falls back to names, and the
// space in "a .b." cuts the path to b.
TEST(CompletionPrefix, ClassifiesTheTextBeforeTheCursor) {
  const std::string longest = "\\:hand_with_index_finger_and_thumb_crossed:";
  // Pins the length on which the boundary rows depend. Inserting an a after the backslash makes 44
  // bytes, one too many, while the row with "x " in front still works because the limit counts
  // back from the cursor.
  ASSERT_EQ(longest.size(), 43u);
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {"", "names"},
      {"pri", "names"},
      {"x = pri", "names"},
      {"push!", "names"},
      {"αβ", "names"},
      {"x²", "names"},
      {"(x).fo", "names"},
      {"(x).@fo", "macros"},
      {"@", "macros"},
      {"@ti", "macros"},
      {"x = @ti", "macros"},
      {"Base.", "member Base"},
      {"Base.Iterators.fl", "member Base Iterators"},
      {"x.y", "member x"},
      {"a .b.", "member b"},
      {"Base.@ti", "macro Base"},
      {"\\", "escape 0"},
      {"x = \\alp", "escape 4"},
      {"\\:+1", "escape 0"},
      {"\\^(", "escape 0"},
      {"A\\b", "escape 1"},
      {"\\alp|ha", "escape 0"},
      // The walk stops at a character an escape name cannot hold.
      {"\\al.p", "member al"},
      {"\\α", "names"},
      {"x = \\al pha", "names"},
      // The whole longest name is still seen; one byte more and it is not.
      {longest, "escape 0"},
      {"x " + longest, "escape 2"},
      {"\\a" + longest.substr(1), "names"},
      // The start of the text stops the walk before a backslash is found.
      {"ab", "names"},
  };
  for (const Case& c : cases) {
    Cut at = cut(c.text);
    EXPECT_EQ(describe(completion_prefix_at(at.text, at.offset)), c.expected) << c.text;
  }
}

TEST(CompletionPrefix, AnOffsetBeyondTheTextIsItsEnd) {
  EXPECT_EQ(describe(completion_prefix_at("Base.", 99)), "member Base");
}

// "α" takes two bytes, so offset 1 falls between them. Unlike an offset past the end, this one is
// refused and not adjusted.
TEST(CompletionPrefix, AnOffsetInsideACharacterIsABrokenInvariant) {
  EXPECT_THROW((void)completion_prefix_at("α", 1), InvariantError);
}

// A literal includes the position before its opening quote but not the one after its closing
// quote. Unclosed literals keep their kind, and the inside of an interpolation counts as code
// again.
TEST(StringContext, TellsCodeStringsAndOtherLiterals) {
  struct Case {
    const char* text;
    StringContext expected;
  } cases[] = {
      {"x = a|b", StringContext::Code},
      {"x = \"a\\n|b\"", StringContext::PlainString},
      {"x = \"a\\n|", StringContext::PlainString},
      {"x = \"ab\"| ", StringContext::Code},
      {"x = |\"ab\"", StringContext::PlainString},
      {"x = r\"\\al|\"", StringContext::OtherString},
      {"x = r\"\\al|", StringContext::OtherString},
      {"x = raw\"a|\"", StringContext::OtherString},
      {"x = `ls \\al|`", StringContext::OtherString},
      {"x = \"a$(b|)\"", StringContext::Code},
      {"\"\"\"\ndoc \\al|\n\"\"\"\nf", StringContext::PlainString},
      {"", StringContext::Code},
  };
  for (const Case& c : cases) {
    Cut at = cut(c.text);
    syntax::ParseResult parsed = syntax::parse_source(at.text);
    EXPECT_EQ(string_context_at(parsed.root, at.offset), c.expected) << c.text;
  }
}

}  // namespace completion_prefix_test
}  // namespace quelm::ide
