#include "semantic/module_alias.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

struct AliasCase {
  std::string_view text;
  std::string_view read;  // the expansion of the file's last qualified read, or "none"
};

// clang-format off
const AliasCase ALIAS_CASES[] = {
    {"const HT = WebPkg\nHT.decode(x)", "WebPkg.decode"},
    // An alias of an alias, of a sub-module.
    {"const HT = WebPkg\nconst S = HT.Streams\nS.Stream", "WebPkg.Streams.Stream"},
    {"module M\nconst HT = WebPkg\nf() = HT.g()\nend", "WebPkg.g"},
    // A parameter of the same name hides the alias.
    {"const HT = WebPkg\nfunction f(HT)\n  HT.x\nend", "none"},
    // The file's top level is not seen inside its `module` block.
    {"const HT = WebPkg\nmodule M\nHT.x\nend", "none"},
    {"const A = B\nconst B = A\nA.x", "none"},
    {"const n = 1 + 2\nn.x", "none"},
    {"HT = WebPkg\nHT.x", "none"},
};
// clang-format on

TEST(ModuleAlias, AQualifiedReadThroughAnAliasReadsTheAliasedPath) {
  for (const AliasCase& c : ALIAS_CASES) {
    SemanticModel model = build_semantic_model(syntax::parse_source(c.text).root);
    ASSERT_FALSE(model.qualified_reads.empty()) << c.text;
    const QualifiedRead& read = model.qualified_reads.back();
    std::optional<std::vector<Name>> expanded = expand_module_alias(model, read.path, read.scope);
    std::string text = "none";
    if (expanded) {
      text.clear();
      for (const Name& segment : *expanded) text += (text.empty() ? "" : ".") + std::string(segment.view());
    }
    EXPECT_EQ(text, c.read) << c.text;
  }
}

}  // namespace
}  // namespace quelm::semantic
