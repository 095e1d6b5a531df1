/*
 * Builds a model from a small source text and checks that model equality sees changes in names,
 * docstrings, exports, qualified reads and offsets, yet ignores comment text and the scope index.
 */
#include <string>

#include <gtest/gtest.h>

#include "semantic/model.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

SemanticModel equality_model_of(const std::string& text) {
  return build_semantic_model(syntax::parse_source(text).root);
}

TEST(ModelEquality, ComparesEveryTableButNotTheDerivedIndex) {
  const std::string base = "\"\"\"doc\"\"\"\nf(x) = x  # note\nusing A: b\nexport f\nA.c\n";
  struct Case {
    std::string other;
    bool equal;
  };
  // The edits keep the base's length, so a mismatch comes from content and not from shifted
  // offsets. The last case is the exception: one extra space before the comment moves `using` and
  // all after it by one byte.
  const Case cases[] = {
      {base, true},
      {"\"\"\"doc\"\"\"\nf(x) = x  # nope\nusing A: b\nexport f\nA.c\n", true},    // a comment of the same length
      {"\"\"\"dog\"\"\"\nf(x) = x  # note\nusing A: b\nexport f\nA.c\n", false},   // docstring text
      {"\"\"\"doc\"\"\"\ng(x) = x  # note\nusing A: b\nexport f\nA.c\n", false},   // a binding's name
      {"\"\"\"doc\"\"\"\nf(x) = x  # note\nusing A: d\nexport f\nA.c\n", false},   // an imported name
      {"\"\"\"doc\"\"\"\nf(x) = x  # note\nusing A: b\npublic f\nA.c\n", false},   // export against public
      {"\"\"\"doc\"\"\"\nf(x) = x  # note\nusing A: b\nexport f\nA.e\n", false},   // a qualified read
      {"\"\"\"doc\"\"\"\nf(x) = x   # note\nusing A: b\nexport f\nA.c\n", false},  // offsets moved
  };
  SemanticModel model = equality_model_of(base);
  for (const Case& c : cases) EXPECT_EQ(model == equality_model_of(c.other), c.equal) << c.other;

  SemanticModel without_index = model;
  without_index.scope_index = ScopeIndex();
  EXPECT_EQ(without_index, model);
  // No text above has a quoted name, so one is pushed by hand to show that this table counts too.
  SemanticModel quoting = model;
  quoting.quoted_names.push_back({Name("c"), 0, 0});
  EXPECT_NE(quoting, model);
}

}  // namespace
}  // namespace quelm::semantic
