#include "semantic/resolution.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "semantic/visible_names.hpp"
#include "src/semantic/test_library.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

SemanticModel model_of(std::string_view text) { return build_semantic_model(syntax::parse_source(text).root); }

// The offset of the `nth` occurrence of `needle` (0 the first).
uint32_t offset_of(std::string_view text, std::string_view needle, int nth = 0) {
  size_t at = text.find(needle);
  for (int i = 0; i < nth; ++i) at = text.find(needle, at + 1);
  EXPECT_NE(at, std::string_view::npos) << needle;
  return static_cast<uint32_t>(at);
}

// A binding shows as its name and the offset of its declaring identifier.
std::string describe(const Resolution& resolution, const SemanticModel* model = nullptr) {
  const char* kinds[] = {"HostModuleGlobal",   "Undetermined", "Binding",       "ModuleGlobal",
                         "ModuleImportedName", "UsingExport",  "BuiltinExport", "Unresolved"};
  std::string text = kinds[static_cast<uint32_t>(resolution.kind)];
  if (resolution.kind == ResolutionKind::Binding && model) {
    const Binding& binding = model->bindings[resolution.binding];
    text += " " + std::string(binding.name.view()) + "@" + std::to_string(binding.start);
  }
  if (!resolution.module.empty()) text += " " + resolution.module;
  if (!resolution.name.empty()) text += " " + resolution.name;
  if (resolution.kind == ResolutionKind::ModuleGlobal) {
    text += " in ";
    for (const Name& segment : resolution.module_path) text += std::string(segment.view()) + ".";
  }
  return text;
}

ResolveContext bare_context(const SemanticModel& model, const LibraryLookup& library) {
  return ResolveContext{model, library, std::nullopt, nullptr, "", std::nullopt};
}

Scope scope(std::optional<ScopeId> parent, uint32_t start, uint32_t end, ScopeKind kind) {
  Scope made;
  made.parent = parent;
  made.start = start;
  made.end = end;
  made.kind = kind;
  return made;
}

Library standard_library() {
  Library library;
  library.add("Base", "export sin, Base\npublic inner\nsin(x) = 1\ninner() = 2");
  library.add("Core", "export Int, sin");
  library.add("Dep", "export shared, @dm\nshared() = 1\nmacro dm() end\nmodule Sub\n  export deep\n  deep() = 1\nend");
  return library;
}

TEST(Resolution, InnermostScope) {
  SemanticModel model;
  model.scopes = {scope(std::nullopt, 0, 100, ScopeKind::Root), scope(0, 10, 20, ScopeKind::Function),
                  scope(1, 10, 20, ScopeKind::Let)};
  EXPECT_EQ(innermost_scope(model, 20), 2u);  // the end is inside; the later of equal ranges wins
  EXPECT_EQ(innermost_scope(model, 21), 0u);
  EXPECT_EQ(innermost_scope(model, 500), 0u);
}

// The entry file's own `module P` is the root the harvest adopted: its
// names lie at the root, and a module nested in it below the root.
TEST(Resolution, EntryFileModuleIsThePackageRoot) {
  const std::string_view text = "module P\ninside()\nmodule Inner\ndeeper()\nend\nend\n";
  Library library = standard_library();
  ModuleSummary root = package("P", "inside() = 1\nmodule Inner\ndeeper() = 2\nend");
  SemanticModel model = model_of(text);
  ResolveContext context{model, library, ModulePath{}, &root, "P", std::nullopt};
  EXPECT_EQ(describe(resolve_name(context, "inside", offset_of(text, "inside()"), false)), "ModuleGlobal inside in ");
  EXPECT_EQ(describe(resolve_name(context, "deeper", offset_of(text, "deeper()"), false)),
            "ModuleGlobal deeper in Inner.");
}

// One file of package P, included at the root, resolved in its own form.
TEST(Resolution, OwnForm) {
  const std::string_view text = R"(top = 1
using Dep
using Dep.Sub
import Dep
using Dep: shared
using .Dep
g(x) = top + x + shared + deep + sin + Int + inner + nowhere + P + inside + imp + viaentry
function h()
  using Other
  local top = 2
  top = 3
  top
end
@dm m
macro mine() end
@mine
module Inner
  top + Inner + P
end
)";
  Library library = standard_library();
  library.add("Other", "export viaentry");
  ModuleSummary root = package("P", "using Other\nimport X: imp\ninside() = 1\nmodule Inner\nend");
  SemanticModel model = model_of(text);
  ResolveContext context{model, library, ModulePath{}, &root, "P", std::nullopt};
  SemanticModel bare_model = model_of(text);
  ResolveContext bare = bare_context(bare_model, library);
  struct Case {
    std::string_view name;
    uint32_t offset;
    bool is_macro;
    std::string own, bare;
  };
  // "Binding NAME@OFFSET" for the `nth` occurrence of `needle`, `skip` bytes in.
  auto b = [&](std::string_view name, std::string_view needle, int skip = 0, int nth = 0) {
    return "Binding " + std::string(name) + "@" + std::to_string(offset_of(text, needle, nth) + skip);
  };
  uint32_t in_g = offset_of(text, "top +");
  uint32_t in_h = offset_of(text, "top\nend");
  uint32_t in_inner = offset_of(text, "top + Inner");
  const Case cases[] = {
      {"x", in_g, false, b("x", "g(x", 2), b("x", "g(x", 2)},
      {"top", in_g, false, b("top", "top = 1"), b("top", "top = 1")},
      // The local binding wins over the global one; assigning it again binds nothing new.
      {"top", in_h, false, b("top", "top = 2"), b("top", "top = 2")},
      {"shared", in_g, false, b("shared", "shared\n"), b("shared", "shared\n")},
      {"deep", in_g, false, "UsingExport Sub deep", "UsingExport Sub deep"},
      {"sin", in_g, false, "BuiltinExport Base sin", "BuiltinExport Base sin"},
      {"Int", in_g, false, "BuiltinExport Core Int", "BuiltinExport Core Int"},
      // `public` names of Base do not count.
      {"inner", in_g, false, "Unresolved", "Unresolved"},
      {"nowhere", in_g, false, "Unresolved", "Unresolved"},
      {"P", in_g, false, "ModuleGlobal P in ", "Unresolved"},
      {"inside", in_g, false, "ModuleGlobal inside in ", "Unresolved"},
      {"imp", in_g, false, "ModuleImportedName imp", "Unresolved"},
      // The package module's own usings; the file's `using Other` lives in h only.
      {"viaentry", in_g, false, "UsingExport Other viaentry", "Unresolved"},
      {"viaentry", in_h, false, "UsingExport Other viaentry", "UsingExport Other viaentry"},
      {"dm", offset_of(text, "@dm"), true, "UsingExport Dep @dm", "UsingExport Dep @dm"},
      {"mine", offset_of(text, "@mine"), true, b("mine", "mine()"), b("mine", "mine()")},
      {"mine", offset_of(text, "@mine"), false, "Unresolved", "Unresolved"},
      // The top-level binding is not seen in a module block of the file.
      {"top", in_inner, false, "Unresolved", "Unresolved"},
      {"Inner", in_inner, false, "ModuleGlobal Inner in Inner.", "Unresolved"},
      {"P", in_inner, false, "Unresolved", "Unresolved"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(resolve_name_in_hosts(context, c.name, c.offset, c.is_macro), &model), c.own) << c.name;
    EXPECT_EQ(describe(resolve_name_in_hosts(bare, c.name, c.offset, c.is_macro), &bare_model), c.bare) << c.name;
  }
}

// The entry file opens the package's own module, which the summary is:
// its names are at the package's top, not in a sub-module named as it.
TEST(Resolution, EntryFileBindingsLieAtThePackageTop) {
  constexpr std::string_view text = "module P\nf() = g()\nmodule Q\nf\nend\nend\n";
  Library library = standard_library();
  ModuleSummary root = package("P", "f() = 1\ng() = 2\nmodule Q\nend");
  SemanticModel model = model_of(text);
  ResolveContext context{model, library, ModulePath{}, &root, "P", std::nullopt};
  EXPECT_EQ(describe(resolve_name(context, "g", offset_of(text, "g()"), false)), "ModuleGlobal g in ");
  EXPECT_EQ(describe(resolve_name(context, "f", offset_of(text, "f\nend"), false)), "Unresolved");
  std::optional<SymbolKey> f;
  for (BindingId id = 0; id < model.bindings.size(); ++id) {
    if (model.bindings[id].name == "f") f = binding_symbol(model, id, context);
  }
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->module_path.empty());
  // Below another host module the first name is a sub-module's.
  ResolveContext nested{model, library, ModulePath{Name("Q")}, &root, "P", std::nullopt};
  EXPECT_EQ(describe(resolve_name(nested, "g", offset_of(text, "g()"), false)), "Unresolved");
}

// What another file of the package adds to its module: a sub-module is a
// global of the module; a method added to another module's function is not,
// the name stays that module's.
TEST(Resolution, WhatTheFilesOfAPackageModuleBind) {
  constexpr std::string_view text = "Tokenize.Lexer\nsin(1)\nextended(1)\nmine(1)\n";
  Library library = standard_library();
  ModuleSummary root = package("P",
                               "module Tokenize\nstruct Lexer end\nend\n"
                               "Base.sin(x::Kind) = 1\nBase.extended(x::Kind) = 2\nP.mine(x) = 3\n");
  SemanticModel model = model_of(text);
  ResolveContext context{model, library, ModulePath{}, &root, "P", std::nullopt};
  EXPECT_EQ(describe(resolve_name(context, "Tokenize", 0, false)), "ModuleGlobal Tokenize in ");
  EXPECT_EQ(describe(resolve_name(context, "sin", offset_of(text, "sin"), false)), "BuiltinExport Base sin");
  EXPECT_EQ(describe(resolve_name(context, "extended", offset_of(text, "extended"), false)), "Unresolved");
  EXPECT_EQ(describe(resolve_name(context, "mine", offset_of(text, "mine"), false)), "ModuleGlobal mine in ");
}

TEST(Resolution, OnlyWholeModuleAbsoluteUsingsExport) {
  Library library = standard_library();
  const std::string_view texts[] = {"import Dep", "using Dep: dm", "using .Dep", "using ..Dep", "using Nope"};
  for (std::string_view text : texts) {
    SemanticModel model = model_of(text);
    ResolveContext context = bare_context(model, library);
    EXPECT_EQ(describe(resolve_name(context, "shared", 0, false)), "Unresolved") << text;
  }
  SemanticModel model = model_of("using Nope, Dep.Sub, Dep");
  ResolveContext context = bare_context(model, library);
  EXPECT_EQ(describe(resolve_name(context, "shared", 0, false)), "UsingExport Dep shared");
}

// In a sub-module of a package, a relative whole-module `using` of a module
// of the package brings its exports, ahead of Base's: P's own `sin` hides
// Base's. A name P exports from its imports is one P has from them.
TEST(Resolution, RelativeUsingsOfPackageModulesExport) {
  Library library = standard_library();
  ModuleSummary root = package("P",
                               "using Dep: shared\nexport helper, sin, shared, @mac\nhelper() = 1\nsin(x) = 2\n"
                               "macro mac() end\nmodule Side\n  export side\n  side() = 1\nend\n"
                               "module Sub\n  using ..P\nend\nmodule Plain\nend");
  struct Case {
    std::string_view text;
    std::vector<Name> host;
    std::string_view name;
    bool is_macro;
    std::string expected;
  };
  const Case cases[] = {
      {"helper()", {Name("Sub")}, "helper", false, "ModuleGlobal helper in "},
      {"sin(1)", {Name("Sub")}, "sin", false, "ModuleGlobal sin in "},
      {"shared()", {Name("Sub")}, "shared", false, "ModuleImportedName shared"},
      {"@mac", {Name("Sub")}, "mac", true, "ModuleGlobal @mac in "},
      {"side()", {Name("Sub")}, "side", false, "Unresolved"},
      // Written in the file itself, counted from the module it stands in.
      {"using ..Side\nside()", {Name("Plain")}, "side", false, "ModuleGlobal side in Side."},
      {"module Sub\nusing ..Side\nend\nside()", {}, "side", false, "Unresolved"},
      {"using ..Nope\nsin(1)", {Name("Plain")}, "sin", false, "BuiltinExport Base sin"},
      {"sin(1)", {Name("Plain")}, "sin", false, "BuiltinExport Base sin"},
  };
  for (const Case& c : cases) {
    SemanticModel model = model_of(c.text);
    ResolveContext context{model, library, ModulePath(c.host), &root, "P", std::nullopt};
    uint32_t at = offset_of(c.text, std::string(c.name) + (c.is_macro ? "" : "("));
    EXPECT_EQ(describe(resolve_name(context, c.name, at, c.is_macro)), c.expected) << c.text;
  }
}

TEST(Resolution, NoBaseMeansNoFallback) {
  Library library;
  library.add("Core", "export Int");
  SemanticModel model = model_of("x");
  ResolveContext context = bare_context(model, library);
  EXPECT_EQ(describe(resolve_name(context, "Int", 0, false)), "Unresolved");
  EXPECT_FALSE(resolve_in_base_or_core(library, "Int"));
}

TEST(Resolution, HostForm) {
  const std::string_view text = "f() = a + b + Main + Dep.x + shared + deep\nmodule A\n  a + A\nend";
  Library library = standard_library();
  ScriptProgram one;
  one.modules[{}] = HostModule{.usings = {{0, {"Dep"}}}, .names = {"a"}};
  one.modules[{"A"}] = HostModule{.usings = {{0, {"Dep", "Sub"}}, {1, {"Dep"}}}, .names = {}};
  ScriptProgram other;
  other.modules[{"B"}] = HostModule{.usings = {}, .names = {"a"}};
  SemanticModel model = model_of(text);
  ResolveContext context = bare_context(model, library);
  context.hosts = std::vector<ScriptHost>{{{}, &one}};
  uint32_t top = 0;
  uint32_t in_a = offset_of(text, "a + A");
  struct Case {
    std::string_view name;
    uint32_t offset;
    std::string expected;
  };
  const Case cases[] = {
      {"a", top, "HostModuleGlobal a"},           {"Main", top, "HostModuleGlobal Main"},
      {"shared", top, "UsingExport Dep shared"},  {"f", top, "Binding f@0"},
      {"A", in_a, "HostModuleGlobal A"},          {"a", in_a, "Unresolved"},
      {"deep", in_a, "UsingExport Dep.Sub deep"}, {"sin", in_a, "BuiltinExport Base sin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(resolve_name_in_hosts(context, c.name, c.offset, false), &model), c.expected) << c.name;
  }
  // A module the program does not hold still knows its own name.
  ScriptHost nested{{"X", "Y"}, &one};
  EXPECT_EQ(describe(resolve_name(context, "Y", top, false, &nested)), "HostModuleGlobal Y");

  // Two programs including the file in different modules disagree about `a`.
  context.hosts = std::vector<ScriptHost>{{{"A"}, &one}, {{"B"}, &other}};
  EXPECT_EQ(describe(resolve_name_in_hosts(context, "a", top, false)), "Undetermined");
  EXPECT_EQ(describe(resolve_name_in_hosts(context, "sin", top, false)), "BuiltinExport Base sin");
  context.hosts = std::vector<ScriptHost>{};
  EXPECT_EQ(describe(resolve_name_in_hosts(context, "f", top, false)), "Undetermined");
}

}  // namespace
}  // namespace quelm::semantic
