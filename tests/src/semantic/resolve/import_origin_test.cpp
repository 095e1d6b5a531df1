#include "semantic/import_origin.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "src/semantic/test_library.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

SemanticModel model_of(std::string_view text) { return build_semantic_model(syntax::parse_source(text).root); }

// "package:A.B:name", "package::name" at the root, or "none".
std::string described(const std::optional<PackageSymbol>& symbol) {
  if (!symbol) return "none";
  std::string path;
  for (const Name& segment : symbol->module_path) path += (path.empty() ? "" : ".") + std::string(segment.view());
  return symbol->package + ":" + path + ":" + symbol->name;
}

// The packages of the cases: P's sub-module imports its parent's names
// (`..P` is P itself), Ext imports `foo` and adds a method to it, Own
// writes one after a `using` (its own function, which Julia refuses to
// add), A re-exports B's `f` and, through B, C's `h`; the
// modules of Loop import `x` from each other.
Library packages() {
  Library library;
  library.add("Base", "export sin\nsin(x) = 1");
  library.add("P",
              "export foo, Thing\nfoo(x) = x\nstruct Thing end\n"
              "module Sub\nusing ..P: foo, Thing, foo as renamed\nend\nmodule Sub2\nend\n"
              "module Ext\nimport ..P: foo\nfoo(x::Int) = x\nend\nmodule Own\nusing ..P: foo\nfoo(x::Int) = x\nend");
  library.add("A", "export f, h\nmodule C\nh() = 1\nend\nmodule B\nusing ..C: h\nexport f, h\nf(x) = x\nend\nusing .B");
  library.add("Loop", "module M1\nusing ..M2: x\nend\nmodule M2\nusing ..M1: x\nend");
  return library;
}

struct Case {
  const char* where;  // the package and module path of the file, "" for a file of no package
  std::string_view text;
  std::string_view needle;  // the name at its first occurrence
  int nth;
  const char* expected;
};

TEST(ImportOrigin, NamesFollowImportsAndReexportsToTheirDeclaration) {
  Library plain = packages();
  Library indexed = packages();
  indexed.index();
  const Case cases[] = {
      // A file that P.Sub includes sees Sub's imports.
      {"P Sub", "bar(x::Thing) = foo(x)\n", "foo", 0, "P::foo"},
      {"P Sub", "bar(x::Thing) = foo(x)\n", "Thing", 0, "P::Thing"},
      {"P Sub", "g() = renamed(1)\n", "renamed", 0, "P::foo"},
      // A method written for an imported function is the imported one's.
      {"P Ext", "g() = foo(1)\n", "foo", 0, "P::foo"},
      {"P Own", "g() = foo(1)\n", "foo", 0, "P:Own:foo"},
      // The file's own import binding, also renamed, and relative to its module.
      {"P", "module Sub2\nusing ..P: foo as f2\nf2(1)\nend\n", "f2(1)", 0, "P::foo"},
      {"P", "module Sub2\nusing ..Sub: foo\nfoo(1)\nend\n", "foo(1)", 0, "P::foo"},
      // Re-exports, through a whole-module using and an import of a sibling.
      {"", "using A\nf(1)\n", "f(1)", 0, "A:B:f"},
      {"", "using A\nh()\n", "h()", 0, "A:C:h"},
      {"", "using A: f\nf(1)\n", "f(1)", 0, "A:B:f"},
      {"", "import A.B.f\nf(1)\n", "f(1)", 0, "A:B:f"},
      // What nothing declares, a circle of imports, Base and the file's own names.
      {"", "using Loop.M1: x\nx\n", "x\n", 0, "none"},
      {"", "using A\nsin(1)\n", "sin", 0, "none"},
      {"", "f(x) = x\nf(1)\n", "f(1)", 0, "none"},
      {"", "using Missing: f\nf(1)\n", "f(1)", 0, "none"},
  };
  // The hashed facts and the memo answer as the summaries' lists do; twice,
  // so that the second round reads the memo.
  for (const Library* library_of : {&plain, &indexed, &indexed})
    for (const Case& c : cases) {
      const Library& library = *library_of;
      SemanticModel model = model_of(c.text);
      std::string where = c.where;
      const ModuleSummary* root = where.empty() ? nullptr : library.find_package(where.substr(0, 1));
      std::optional<ModulePath> path;
      if (root) {
        path.emplace();
        if (where.size() > 2) path->emplace_back(where.substr(2));
      }
      ResolveContext context{model, library, path, root, root ? where.substr(0, 1) : "", std::nullopt};
      size_t at = c.text.find(c.needle);
      for (int i = 0; i < c.nth; ++i) at = c.text.find(c.needle, at + 1);
      ASSERT_NE(at, std::string_view::npos) << c.needle;
      std::string_view name = c.needle.substr(0, c.needle.find_first_of("(\n"));
      EXPECT_EQ(described(resolve_origin(context, name, static_cast<uint32_t>(at), false)), c.expected)
          << c.where << " | " << c.text;
    }
}

// A name re-exported along a chain of packages, each using the one before
// and the one before that: the declaration at the chain's start, however
// long the chain; nothing, and soon, when no package declares it.
TEST(ImportOrigin, ChainsOfReexportsEndAtTheDeclarationOrNowhere) {
  constexpr int LENGTH = 40;
  for (bool indexed : {false, true}) {
    Library library;
    library.add("Pk0", "export deep\ndeep(x) = x");
    for (int i = 1; i <= LENGTH; ++i) {
      std::string uses = "Pk" + std::to_string(i - 1) + (i > 1 ? ", Pk" + std::to_string(i - 2) : "");
      library.add("Pk" + std::to_string(i), "using " + uses + ", Outside\nexport deep, ghost");
    }
    if (indexed) library.index();
    for (const auto& [name, expected] : {std::pair{"deep", "Pk0::deep"}, std::pair{"ghost", "none"}}) {
      std::string text = "using Pk" + std::to_string(LENGTH) + "\n" + name + "(1)\n";
      SemanticModel model = model_of(text);
      ResolveContext context{model, library, std::nullopt, nullptr, "", std::nullopt};
      uint32_t at = static_cast<uint32_t>(text.find(name, 5));
      EXPECT_EQ(described(resolve_origin(context, name, at, false)), expected) << name << " indexed " << indexed;
    }
  }
}

// A script's `using .A: f` reads the package A that the scripts' module
// loads; a script module that loads no A has no `.A`.
TEST(ImportOrigin, RelativeImportsOfScriptsReachTheLoadedPackage) {
  Library library = packages();
  const std::string_view text = "using .A: f\nf(1)\n";
  SemanticModel model = model_of(text);
  ScriptProgram loads;
  loads.modules[{}].usings.push_back({0, {"A"}});
  ScriptProgram bare;
  bare.modules[{}];
  for (const auto& [program, expected] : {std::pair{&loads, "A:B:f"}, std::pair{&bare, "none"}}) {
    ResolveContext context{model, library, std::nullopt, nullptr, "", std::vector<ScriptHost>{{{}, program}}};
    context.own_form_after_hosts = true;
    EXPECT_EQ(described(resolve_origin(context, "f", static_cast<uint32_t>(text.find("f(1)")), false)), expected);
  }
}

}  // namespace
}  // namespace quelm::semantic
