// The clash of a rename within one file: the new name already bound where
// the renamed binding or one of its uses stands. `$0` marks the cursor.

#include "ide/rename_clash.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ide/rename.hpp"
#include "semantic/inner_constructors.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

struct ClashCase {
  std::string_view marked;
  std::string_view new_name;
  std::string_view refusal;  // empty: the rename is accepted
};

// clang-format off
const ClashCase CLASH_CASES[] = {
    {"$0heapify!(h) = h\nnsmallest(n, h) = n\n", "nsmallest",
     "cannot rename `heapify!` to `nsmallest`: `nsmallest` is already defined at /w/a.jl:2"},
    {"using Base: filter\n$0f(x) = x\nf(1)\n", "filter",
     "cannot rename `f` to `filter`: `filter` is already imported at /w/a.jl:1"},
    {"function g($0a)\n    b = 1\n    a + b\nend\n", "b",
     "cannot rename `a` to `b`: `b` is already a local at /w/a.jl:2"},
    // A use inside a nested function sees that function's parameter.
    {"$0a = 1\nh(b) = a + b\n", "b",
     "cannot rename `a` to `b`: `b` is already a local at /w/a.jl:2"},
    // Bound elsewhere, where no use of the renamed binding stands.
    {"function g($0a)\n    a\nend\nh(b) = b\n", "b", ""},
    {"function g($0a)\n    a\nend\n", "a", ""},
};
// clang-format on

TEST(FileRenameClash, RefusesANameBoundWhereARenamedUseStands) {
  for (const ClashCase& c : CLASH_CASES) {
    std::string text(c.marked);
    size_t at = text.find("$0");
    ASSERT_NE(at, std::string::npos) << c.marked;
    text.erase(at, 2);
    semantic::SemanticModel model = semantic::build_semantic_model(syntax::parse_source(text).root);
    std::optional<semantic::BindingId> binding = binding_to_rename(model, static_cast<uint32_t>(at));
    ASSERT_TRUE(binding) << c.marked;
    std::vector<semantic::BindingId> renamed = semantic::binding_with_constructors(model, *binding);
    std::optional<std::string> refusal = file_rename_clash(model, renamed, c.new_name, "/w/a.jl", text);
    EXPECT_EQ(refusal.value_or(""), c.refusal) << c.marked;
  }
}

}  // namespace
}  // namespace quelm::ide
