// The `@ref` target under a docstring position.

#include "ide/doc_ref_target.hpp"

#include <gtest/gtest.h>

#include "markup/doc_markup.hpp"

namespace quelm::ide {
namespace doc_ref_target_test {

// The docstring text with "|" marking the offset, and the target found there.
std::optional<DocRefTarget> ref_target_at_marker(std::string_view marked) {
  size_t at = marked.find('|');
  std::string text = std::string(marked.substr(0, at)) + std::string(marked.substr(at + 1));
  syntax::DocParseResult markup = syntax::parse_documentation(text);
  return doc_ref_target_at(markup.root, text, static_cast<uint32_t>(at));
}

TEST(DocRefTargetAt, LinksAndReferencesBeingTyped) {
  struct Case {
    const char* marked;
    std::optional<DocRefTarget> target;
  };
  const Case cases[] = {
      {"See [`sin`](@ref Base.s|in).", DocRefTarget{"Base.sin", 17, 25, 6}},
      {"See [`sin`](@ref Base.sin|).", DocRefTarget{"Base.sin", 17, 25, 8}},
      {"See [`sin`](@ref |Base.sin).", DocRefTarget{"Base.sin", 17, 25, 0}},
      // On "@ref" itself, and a link without an explicit target.
      {"See [`sin`](@r|ef Base.sin).", std::nullopt},
      {"See [`sin`](@ref|).", std::nullopt},
      {"See [x](#an|chor).", std::nullopt},
      {"See (@ref|", std::nullopt},
      {"See (@ref |", DocRefTarget{"", 10, 10, 0}},
      {"See (@ref  Base.so|", DocRefTarget{"Base.so", 11, 18, 7}},
      {"See (@ref f(x|", DocRefTarget{"f(x", 10, 13, 3}},
      {"See (@ref f(x)|", DocRefTarget{"f(x)", 10, 14, 4}},
      {"See (@ref foo)|", std::nullopt},
      {"See (@refs|", std::nullopt},
      {"(@ref a\nb|", std::nullopt},
      {"(@ref a) (@ref b|", DocRefTarget{"b", 15, 16, 1}},
      {"plain text|", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ref_target_at_marker(c.marked), c.target) << c.marked;
}

}  // namespace doc_ref_target_test
}  // namespace quelm::ide
