// The declaration of a binding the file defines, from the file's own
// summary (no workspace package here): module-level functions and types
// only, found in the sub-module the binding lies in.

#include "ide/hover/declared_binding.hpp"

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "src/ide/source_library.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace declared_binding_test {

// The markdown of the first binding named `name` in the text.
std::optional<std::string> declared(std::string_view text, std::string_view name) {
  syntax::ParseResult parse = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  test_support::SourceLibrary library;
  std::optional<db::FileModuleContext> none;
  HoverSource source{model, text, library, none, parse.root};
  for (semantic::BindingId binding = 0; binding < model.bindings.size(); ++binding) {
    if (model.bindings[binding].name.view() == name) return declared_binding_markdown(source, binding);
  }
  ADD_FAILURE() << "no binding " << name;
  return std::nullopt;
}

TEST(DeclaredBinding, ModuleLevelFunctionsAndTypesOfTheFile) {
  struct Case {
    const char* text;
    const char* name;
    std::optional<std::string> markdown;
  };
  const Case cases[] = {
      {"\"Adds.\"\nadd(a, b) = a + b\nadd(a) = a\n", "add", "```julia\nadd(a, b)\nadd(a)\n```\n\n---\n\nAdds."},
      // A type written over several lines reads as one header, with its constructors.
      {"struct Box{\n    T<:Real,\n}\n    x::T\nend\nBox(x) = Box{typeof(x)}(x)\n", "Box",
       "```julia\nstruct Box{T <: Real}\n```\n\n---\n\n```julia\nBox(x)\n```"},
      // In the sub-module the binding lies in.
      {"module Outer\nmodule Inner\n\"Deep.\"\ndeep() = 1\nend\nend\n", "deep",
       "```julia\ndeep()\n```\n\n---\n\nDeep."},
      // Not a module-level function or type: the caller shows the binding itself.
      {"function f()\n    g(x) = x\nend\n", "g", std::nullopt},
      {"const LIMIT = 10\n", "LIMIT", std::nullopt},
      {"x = 1\n", "x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(declared(c.text, c.name), c.markdown) << c.text;
}

}  // namespace declared_binding_test
}  // namespace quelm::ide
