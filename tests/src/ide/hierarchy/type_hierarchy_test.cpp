// The type hierarchy of one tree: items of type definitions, what a head
// declares as its supertype, and which occurrences of a name declare a
// subtype.

#include "ide/hierarchy/type_hierarchy.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::ide {
namespace type_hierarchy_test {

using text::PositionEncoding;

// A text with one "|" marking the cursor: the text without it, and the
// cursor's byte offset.
std::pair<std::string, uint32_t> without_cursor(std::string_view marked) {
  // The text must hold a "|". Without one, `find` returns npos, npos + 1 wraps to 0 and the whole
  // text would be appended to itself. Only the first mark is removed: "struct Cir|cle" gives
  // "struct Circle" and offset 10.
  size_t at = marked.find('|');
  std::string text(marked.substr(0, at));
  text += marked.substr(at + 1);
  return {text, static_cast<uint32_t>(at)};
}

std::string slice(std::string_view text, const protocol::LspRange& range, const text::LineIndex& index) {
  // The range holds lines and characters, so both ends go back to byte offsets first. The encoding
  // must be the one the range was made with and the index must belong to this same text, or the
  // cut lands elsewhere.
  size_t start = text::position_to_offset(index, range.start.line, range.start.character, PositionEncoding::Utf8);
  size_t end = text::position_to_offset(index, range.end.line, range.end.character, PositionEncoding::Utf8);
  return std::string(text.substr(start, end - start));
}

// "name kind detail | selection text | range text", or "null".
std::string prepared(std::string_view marked) {
  auto [text, offset] = without_cursor(marked);
  text::LineIndex index(text);
  text::LinePosition at = text::offset_to_position(index, offset, PositionEncoding::Utf8);
  // The cursor goes in as a line and character, and both steps name Utf8 so that characters are
  // counted in the same unit.
  auto items = prepare_type_hierarchy_in_text("file:///a.jl", text,
                                              {static_cast<uint32_t>(at.line), static_cast<uint32_t>(at.character)},
                                              PositionEncoding::Utf8);
  if (!items) return "null";
  // A failed EXPECT_EQ does not stop the helper; an empty list would go on to `at(0)`, which
  // throws instead of reading past the end.
  EXPECT_EQ(items->size(), 1u);
  const protocol::HierarchyItem& item = items->at(0);
  return item.name + " " + std::to_string(item.kind) + " " + item.detail.value_or("-") + " | " +
         slice(text, item.selection_range, index) + " | " + slice(text, item.range, index);
}

TEST(PrepareTypeHierarchy, ItemsOfTypeDefinitionsUnderTheCursor) {
  struct Case {
    const char* marked;
    const char* expected;
  };
  // A cursor just past the last letter, as in "Shape| end", still counts as on the name, while one
  // after the closing "end" finds nothing. The abstract type expects kind 11, the struct and
  // primitive types 23.
  const Case cases[] = {
      {"struct Cir|cle <: Shape\n  r::Float64\nend",
       "Circle 23 <: Shape | Circle | struct Circle <: Shape\n  r::Float64\nend"},
      {"abstract type Shape end|", "null"},
      {"abstract type Shape| end", "Shape 11 - | Shape | abstract type Shape end"},
      {"mutable struct |V{T} <: Shape{T} end", "V 23 {T} <: Shape{T} | V | mutable struct V{T} <: Shape{T} end"},
      {"primitive type Bits|8 8 end", "Bits8 23 - | Bits8 | primitive type Bits8 8 end"},
      // A use of a type of the file finds its definition.
      {"abstract type Shape end\narea(s::Sha|pe) = 0", "Shape 11 - | Shape | abstract type Shape end"},
      {"function ar|ea(s) end", "null"},
      {"x = Undefin|ed", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(prepared(c.marked), c.expected) << c.marked;
}

// Each "Shape" of the text, in order, and the subtype it declares.
TEST(SubtypeDeclaredAt, OnlyTheSupertypeOfAHeadDeclaresASubtype) {
  const std::string text =
      "abstract type Shape{T} end\n"
      "struct Circle <: Shape end\n"
      "struct V{T} <: Shape{T} end\n"
      "struct Q <: Geometry.Shape end\n"
      "struct Holder\n  s::Shape\nend\n"
      "area(x::Shape) = 0\n"
      "struct Shape2 <: Other end\n";
  syntax::ParseResult parsed = syntax::parse_source(text);
  std::vector<std::string> found;
  for (size_t at = text.find("Shape"); at != std::string::npos; at = text.find("Shape", at + 1)) {
    auto start = static_cast<uint32_t>(at);
    // The range spans the five letters of "Shape". The qualified `Geometry.Shape` still declares
    // `Q`, while the type's own head, the field and the parameter declare nothing.
    std::optional<TypeItem> subtype = subtype_declared_at(parsed.root, start, start + 5, text);
    found.push_back(subtype ? subtype->name : "-");
  }
  // `Shape2` is no occurrence of exactly the name's range.
  EXPECT_EQ(found, (std::vector<std::string>{"-", "Circle", "V", "Q", "-", "-", "-"}));
}

TEST(SupertypeName, PlainOrParametricNamesOnly) {
  struct Case {
    const char* head;
    const char* expected;
  };
  // "-" means that a supertype is written but yields no name, as for a qualified or interpolated
  // one; "no supertype" means that the head has no `<:` part.
  const Case cases[] = {
      {"struct A <: Shape end", "Shape"},        {"struct A{T} <: AbstractVector{T} end", "AbstractVector"},
      {"struct A <: Base.AbstractSet end", "-"}, {"struct A <: $(S) end", "-"},
      {"struct A end", "no supertype"},
  };
  for (const Case& c : cases) {
    std::string text = c.head;
    syntax::ParseResult parsed = syntax::parse_source(text);
    // Offset 7 is the "A" after "struct ", so each head in the table must start with that word and
    // one space.
    std::optional<TypeItem> item = type_hierarchy_item_for_definition(parsed.root, 7, text);
    // ASSERT leaves the test here, because `item` is dereferenced next.
    ASSERT_TRUE(item) << c.head;
    std::optional<syntax::SyntaxNode> signature = definition_signature(item->definition);
    ASSERT_TRUE(signature) << c.head;
    std::optional<SupertypeSplit> split = supertype_of_definition(*signature);
    std::string name = !split                             ? "no supertype"
                       : supertype_name(split->supertype) ? supertype_name(split->supertype)->text
                                                          : "-";
    EXPECT_EQ(name, c.expected) << c.head;
  }
}

}  // namespace type_hierarchy_test
}  // namespace quelm::ide
