/*
 * Checks that a binding's docstring is the first entry for it that has text, trimmed, first on
 * entries made by hand and then on a model built from source.
 */
#include "semantic/docstring_lookup.hpp"

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// Either part may be absent: no binding stands for a docstring of something else, no text for one
// that is not plain.
DocstringEntry entry(std::optional<BindingId> binding, std::optional<std::string> text) {
  DocstringEntry documented;
  documented.binding = binding;
  if (text) documented.text = DocstringText{std::move(*text), {}};
  return documented;
}

TEST(BindingDocstring, FirstDocstringWithTextTrimmed) {
  // The first is for another binding, the second has no plain text ("$x"),
  // the third answers; the fourth documents binding 1 again.
  const std::vector<DocstringEntry> docstrings = {
      entry(0, "other"),
      entry(1, std::nullopt),
      entry(1, "\u3000\n  Adds one.\n\u00a0\t"),
      entry(1, "later"),
      entry(std::nullopt, "module text"),
  };
  // U+3000 and U+00A0 are not ASCII blanks, so the trimming has to know Unicode white space.
  EXPECT_EQ(binding_docstring(docstrings, 1), "Adds one.");
  EXPECT_EQ(binding_docstring(docstrings, 0), "other");
  EXPECT_EQ(binding_docstring(docstrings, 2), std::nullopt);
  EXPECT_EQ(binding_docstring({}, 0), std::nullopt);
}

TEST(BindingDocstring, OfABuiltModel) {
  SemanticModel model =
      build_semantic_model(syntax::parse_source("\"\"\"\n    f(x)\n\nAdds.\n\"\"\"\nf(x) = x\ng = 1").root);
  // The bindings are `f`, its parameter `x` and `g`; only `f` is documented.
  ASSERT_EQ(model.bindings.size(), 3u);
  EXPECT_EQ(binding_docstring(model.docstrings, 0), "f(x)\n\nAdds.");
  EXPECT_EQ(binding_docstring(model.docstrings, 2), std::nullopt);
}

}  // namespace
}  // namespace quelm::semantic
