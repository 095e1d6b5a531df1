// The index of the global scopes' bindings must answer every lookup as the
// walk over the scope's bindings does: the newest binding of the name, a
// macro found as `macro m` or as an imported `@m`, each module apart.

#include "semantic/global_names.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "src/semantic/test_library.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// Resolves every reference of the text, as a plain name and as a macro, with
// the index and with the walk a model without one takes.
size_t expect_index_agrees_with_walk(std::string_view text, const std::string& where) {
  const syntax::ParseResult parsed = syntax::parse_source(text);
  const SemanticModel indexed = build_semantic_model(parsed.root);
  SemanticModel walked = indexed;
  walked.global_names = GlobalNameIndex();
  EXPECT_TRUE(indexed.global_names.covers(indexed.scopes.size(), indexed.bindings.size())) << where;
  EXPECT_FALSE(walked.global_names.covers(walked.scopes.size(), walked.bindings.size())) << where;
  Library library;
  library.add("Base", "export sin\nsin(x) = 1\n");
  const ResolveContext with_index{indexed, library, std::nullopt, nullptr, "", std::nullopt};
  const ResolveContext with_walk{walked, library, std::nullopt, nullptr, "", std::nullopt};
  size_t lookups = 0;
  for (const Reference& reference : indexed.references) {
    for (bool is_macro : {false, true}) {
      ++lookups;
      std::string_view name = reference.name.view();
      EXPECT_EQ(resolve_name_in_hosts(with_index, name, reference.start, is_macro),
                resolve_name_in_hosts(with_walk, name, reference.start, is_macro))
          << where << " `" << name << "` at " << reference.start << (is_macro ? " as a macro" : "");
    }
  }
  return lookups;
}

TEST(GlobalNameIndex, AgreesWithTheWalk) {
  // Redefinitions, a macro defined and imported under one name, a name of
  // the root and of a module, locals that shadow, and a use of Base.
  constexpr std::string_view TEXT = R"(f(x) = 1
f = 2
macro m(x) x end
using Printf: @m
@m f
g() = sin(f)
module Inner
f(y) = y
macro m() end
@m
h() = f(1) + sin(2)
end
function k(f)
    f + sin(3)
end
)";
  EXPECT_GT(expect_index_agrees_with_walk(TEXT, "snippet"), 0u);
}

TEST(GlobalNameIndex, AgreesWithTheWalkOnTheCorpus) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << corpus_location();
  size_t lookups = 0;
  for (const CorpusFile& file : files) lookups += expect_index_agrees_with_walk(file.text, file.path.string());
  EXPECT_GT(lookups, 0u);
}

}  // namespace
}  // namespace quelm::semantic
