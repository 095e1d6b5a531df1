#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "semantic/model.hpp"
#include "semantic/model_dump.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

std::string model_of(std::string_view text) {
  return dump_model(build_semantic_model(syntax::parse_source(text).root));
}

struct ModelCase {
  std::string_view text;
  std::string_view dump;
};

// What the declaration pass binds before the visiting pass reads.
// clang-format off
const ModelCase MODEL_CASES[] = {
    {"", "scope 0 Root 0..0 parent - name -\n"},
    // The code of an `@eval` in a loop runs at the file's scope: `g` is the
    // file's and `h` reads the file's `h`; the splice `$f` reads the loop's
    // `f`, the string's `$f` is read when the code runs.
    {"for f in (:a,)\n  @eval g(::typeof($f)) = h(\"$f\")\nend\nh(x) = x",
     "scope 0 Root 0..61 parent - name -\n"
     "scope 1 ForLoop 4..52 parent 0 name -\n"
     "scope 2 Function 23..48 parent 0 name -\n"
     "scope 3 Function 53..61 parent 0 name -\n"
     "binding 0 h Function scope 0 53..54 used\n"
     "binding 1 f LoopVariable scope 1 4..5 used\n"
     "binding 2 g Function scope 0 23..24 unused\n"
     "binding 3 x Parameter scope 3 55..56 used\n"
     "ref eval 18..22 scope 1 Read macro -> -\n"
     "ref typeof 27..33 scope 2 Read -> -\n"
     "ref f 35..36 scope 1 Read -> 1\n"
     "ref h 41..42 scope 2 Read -> 0\n"
     "ref f 45..46 scope 2 Read -> -\n"
     "ref x 60..61 scope 3 Read -> 3\n"},
    // A constant whose value is a name or a dotted name may alias a module.
    {"const HT = WebPkg\nconst S = HT.Sub\nconst n = 1 + 2\nS.f",
     "scope 0 Root 0..54 parent - name -\n"
     "binding 0 HT Const scope 0 6..8 used\n"
     "binding 1 S Const scope 0 24..25 used\n"
     "binding 2 n Const scope 0 41..42 unused\n"
     "ref WebPkg 11..17 scope 0 Read -> -\n"
     "ref HT 28..30 scope 0 Read -> 0\n"
     "ref S 51..52 scope 0 Read -> 1\n"
     "qualified HT.Sub 28..34 scope 0\n"
     "qualified S.f 51..54 scope 0\n"
     "alias HT = WebPkg\n"
     "alias S = HT.Sub\n"},
    // The assignment in the function makes a local: the file's `x` is not touched.
    {"x = 0\nfunction g()\n  x = 1\nend",
     "scope 0 Root 0..30 parent - name -\n"
     "scope 1 Function 6..30 parent 0 name -\n"
     "binding 0 x Global scope 0 0..1 unused\n"
     "binding 1 g Function scope 0 15..16 unused\n"
     "binding 2 x Local scope 1 21..22 unused\n"},
    // With `global x` it lands on a new binding of the file, written from the function.
    {"function g()\n  global x\n  x = 1\nend",
     "scope 0 Root 0..35 parent - name -\n"
     "scope 1 Function 0..35 parent 0 name -\n"
     "binding 0 g Function scope 0 9..10 unused\n"
     "binding 1 x Global scope 0 22..23 unused\n"
     "ref x 26..27 scope 1 Write -> 1\n"},
    // A use before the definition later in the block resolves.
    {"f() = g()\ng() = 1",
     "scope 0 Root 0..17 parent - name -\n"
     "scope 1 Function 0..9 parent 0 name -\n"
     "scope 2 Function 10..17 parent 0 name -\n"
     "binding 0 f Function scope 0 0..1 unused\n"
     "binding 1 g Function scope 0 10..11 used\n"
     "ref g 6..7 scope 1 Read -> 1\n"},
    {"export @m, h\nmacro m() end\nfunction k()\n  h = 1\nend",
     "scope 0 Root 0..51 parent - name -\n"
     "scope 1 Function 13..26 parent 0 name -\n"
     "scope 2 Function 27..51 parent 0 name -\n"
     "binding 0 m Macro scope 0 19..20 used\n"
     "binding 1 k Function scope 0 36..37 unused\n"
     "binding 2 h Local scope 2 42..43 unused\n"
     "export @m 7..9 scope 0 export -> 0\n"
     "export h 11..12 scope 0 export -> -\n"},
    // `.&=` updates in place: a read of the parameter, no new binding.
    {"f(p) = (p .&= 1)",
     "scope 0 Root 0..16 parent - name -\n"
     "scope 1 Function 0..16 parent 0 name -\n"
     "binding 0 f Function scope 0 0..1 unused\n"
     "binding 1 p Parameter scope 1 2..3 used\n"
     "ref p 8..9 scope 1 Read -> 1\n"},
    // The function's import is recorded when its body is visited, after the file's: sorted at the end.
    {"f() = (using D; 1)\nusing C",
     "scope 0 Root 0..26 parent - name -\n"
     "scope 1 Function 0..18 parent 0 name -\n"
     "binding 0 f Function scope 0 0..1 unused\n"
     "binding 1 C Import scope 0 25..26 unused\n"
     "binding 2 D Import scope 1 13..14 unused\n"
     "import D dots 0 13..14 scope 1 using\n"
     "import C dots 0 25..26 scope 0 using\n"},
};
// clang-format on

TEST(BuildSemanticModel, DeclaresEachBlockBeforeVisitingIt) {
  for (const ModelCase& test : MODEL_CASES) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(model_of(test.text), test.dump);
  }
}

// The names of quoted code, each in the scope of its quote; an interpolation
// is code, read where it stands, so its names are not among them, nor is the
// colon that marks a quote, while a quoted colon is.
TEST(BuildSemanticModel, RecordsTheNamesOfQuotedCode) {
  const std::string text = "y = 1\n:(f(x) + $y)\n:(:)\nfunction m()\n  quote g(:s) end\nend\n";
  SemanticModel model = build_semantic_model(syntax::parse_source(text).root);
  std::string names;
  for (const QuotedName& quoted : model.quoted_names) {
    EXPECT_EQ(text.substr(quoted.start, quoted.name.view().size()), quoted.name.view());
    names += std::string(quoted.name.view()) + "@" + std::to_string(quoted.scope) + " ";
  }
  EXPECT_EQ(names, "f@0 x@0 +@0 :@0 g@1 s@1 ");
  ASSERT_EQ(model.references.size(), 1u);
  EXPECT_EQ(model.references[0].name.view(), "y");
}

}  // namespace
}  // namespace quelm::semantic
