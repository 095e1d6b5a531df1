// The hover text of bindings of a model built by hand.

#include "ide/hover/binding_hover.hpp"

#include <gtest/gtest.h>

#include "common/invariant.hpp"

namespace quelm::ide {
namespace binding_hover_test {

using semantic::BindingKind;

// A model by hand: a binding per (name, kind, start) and docstrings by binding.
struct HandModel {
  semantic::SemanticModel model;

  // Returns the binding's index in the model, which stays valid because bindings are only
  // appended. The end follows from the name's length: "area" at 9 ends at 13.
  uint32_t bind(std::string_view name, BindingKind kind, uint32_t start) {
    semantic::Binding binding;
    binding.name = semantic::Name(name);
    binding.kind = kind;
    binding.start = start;
    binding.end = start + static_cast<uint32_t>(name.size());
    model.bindings.push_back(binding);
    return static_cast<uint32_t>(model.bindings.size() - 1);
  }
  // Entries keep the order of the calls, which matters when one binding has several. Without a
  // binding the docstring belongs to none.
  void document(std::optional<uint32_t> binding, std::optional<std::string> text) {
    semantic::DocstringEntry entry;
    entry.binding = binding;
    if (text) entry.text = semantic::DocstringText{std::move(*text), {}};
    model.docstrings.push_back(std::move(entry));
  }
};

TEST(BindingHoverMarkdown, DeclarationLineOrNameThenKindAndDocstring) {
  // The starts below are byte offsets into this text, with "\r\n" counting as two: the second line
  // begins at 7 and its two spaces put "area" at 9. A change to the text means recounting them.
  const std::string text = "x = 1\r\n  area(r::Real) = pi * r^2  \r\nstruct P end\n\n";
  HandModel hand;
  uint32_t area = hand.bind("area", BindingKind::Function, 9);
  uint32_t local = hand.bind("x", BindingKind::Local, 0);
  uint32_t type = hand.bind("P", BindingKind::Type, 44);
  // 51 is the size of the text, so this binding sits on the empty line after the last newline.
  uint32_t blank = hand.bind("blank", BindingKind::Macro, 51);
  // Shares offset 9 with `area`, whose line is shown, so the field's kind must keep that line out.
  uint32_t field = hand.bind("f", BindingKind::Field, 9);
  hand.document(area, std::nullopt);  // not plain text: passed over
  hand.document(area, " \n ");        // blank: passed over
  hand.document(std::nullopt, "unattached");
  // The first usable docstring of `area`: it wins over the later one, and its outer newlines are
  // trimmed.
  hand.document(area, "\nArea of a circle.\n");
  hand.document(area, "a later docstring");
  struct Case {
    uint32_t binding;
    const char* markdown;
  };
  const Case cases[] = {
      {area, "```julia\narea(r::Real) = pi * r^2\n```\n\n*function*\n\n---\n\nArea of a circle."},
      {local, "```julia\nx\n```\n\n*local*"},
      {type, "```julia\nstruct P end\n```\n\n*type*"},
      // An empty line falls back on the name.
      {blank, "```julia\nblank\n```\n\n*macro*"},
      // Other kinds show their name whatever the line holds.
      {field, "```julia\nf\n```\n\n*field*"},
  };
  for (const Case& c : cases) EXPECT_EQ(binding_hover_markdown(hand.model, c.binding, text), c.markdown);
}

TEST(BindingHoverMarkdown, EveryKindHasItsLabel) {
  struct Case {
    BindingKind kind;
    const char* label;
  };
  // The kinds are listed by hand, so a new one is tested only once it has a row here.
  const Case cases[] = {
      {BindingKind::Global, "global"},
      {BindingKind::Local, "local"},
      {BindingKind::Const, "const"},
      {BindingKind::Parameter, "parameter"},
      {BindingKind::Keyword, "keyword"},
      {BindingKind::LoopVariable, "loop variable"},
      {BindingKind::LetBinding, "let binding"},
      {BindingKind::CatchVariable, "catch variable"},
      {BindingKind::TypeParameter, "type parameter"},
      {BindingKind::Field, "field"},
      {BindingKind::Function, "function"},
      {BindingKind::Macro, "macro"},
      {BindingKind::Type, "type"},
      {BindingKind::Module, "module"},
      {BindingKind::Import, "import"},
  };
  HandModel hand;
  for (const Case& c : cases) hand.bind("v", c.kind, 0);
  // Bindings were added in table order to an empty model, so an index is also a row. With no
  // docstring the label comes last, hence the check of the ending alone.
  for (uint32_t binding = 0; binding < std::size(cases); ++binding)
    EXPECT_TRUE(
        binding_hover_markdown(hand.model, binding, "v").ends_with(std::string("*") + cases[binding].label + "*"))
        << cases[binding].label;
}

TEST(BindingHoverMarkdown, IndexOutsideTheModelIsABrokenInvariant) {
  HandModel hand;
  hand.bind("x", BindingKind::Local, 0);
  // The one binding has index 0, so 1 is the first index past the end.
  EXPECT_THROW(binding_hover_markdown(hand.model, 1, "x"), InvariantError);
}

}  // namespace binding_hover_test
}  // namespace quelm::ide
