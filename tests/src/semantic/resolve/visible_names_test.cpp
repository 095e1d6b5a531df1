/*
 * Checks which names are visible at an offset, how a binding turns into a symbol key, and when the
 * imports of a script program count as known. Text is parsed into a semantic model, which a
 * ResolveContext joins with a Library filled by hand and, in two tests, a package summary. Results
 * are flattened to strings or names, so one comparison covers both content and order.
 */
#include "semantic/visible_names.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "src/semantic/test_library.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

SemanticModel model_of(std::string_view text) { return build_semantic_model(syntax::parse_source(text).root); }

// Finds the first occurrence only. The needle must occur in the text: a failed find would be cast
// to 4294967295 and used as an offset.
uint32_t offset_of(std::string_view text, std::string_view needle) { return static_cast<uint32_t>(text.find(needle)); }

// "KIND:MODULE:NAME" per entry, a binding's module left empty.
std::vector<std::string> describe(const std::vector<VisibleName>& names) {
  // Indexed by the numeric value of the kind, so the order must follow the enumerators, and a new
  // kind needs an entry here.
  const char* kinds[] = {"Binding", "ModuleMember", "UsingMember", "BuiltinMember"};
  std::vector<std::string> lines;
  for (const VisibleName& name : names) {
    lines.push_back(std::string(kinds[static_cast<uint32_t>(name.kind)]) + ":" + name.module + ":" + name.name);
  }
  return lines;
}

std::vector<std::string> names_of(const SemanticModel& model, const std::vector<BindingId>& ids) {
  std::vector<std::string> names;
  for (BindingId id : ids) names.emplace_back(model.bindings[id].name.view());
  return names;
}

// The needle "x\nend" occurs once, at the last line of the body of `f`, so it gives an offset
// inside the function. Keep it unique when changing this text.
const std::string_view FILE_TEXT = R"(x = 1
using Dep
macro mine() end
function f(x, y)
  using Other
  y = 2
  x
end
)";

TEST(VisibleNames, BindingsInnermostFirstOncePerName) {
  SemanticModel model = model_of(FILE_TEXT);
  // Within a scope the later binding comes first: `Other`, `y`, `x` from the function, then `f`,
  // `mine`, `Dep` from the file. The assignment `y = 2` adds no second `y`, because it lands on
  // the parameter.
  std::vector<BindingId> ids = visible_bindings_at(model, offset_of(FILE_TEXT, "x\nend"));
  EXPECT_EQ(names_of(model, ids), (std::vector<std::string>{"Other", "y", "x", "f", "mine", "Dep"}));
  // The parameter hides the global `x`.
  EXPECT_EQ(model.bindings[ids[2]].kind, BindingKind::Parameter);
}

TEST(VisibleNames, AllSourcesInDiscoveryOrder) {
  Library library;
  // `hidden` is public but not exported, so it must stay out of the lists below.
  library.add("Base", "export sin, x\npublic hidden");
  library.add("Dep", "export shared, f, @dm");
  library.add("Other", "export other");
  library.add("Uses", "export viaentry");
  ModuleSummary root = package("P", "using Uses\nimport Q: imp\nconst K = 1\nmacro pm() end");
  SemanticModel model = model_of(FILE_TEXT);
  ResolveContext context{model, library, ModulePath{}, &root, "P", std::nullopt};
  uint32_t top = 0;
  // Names already listed are dropped: Dep's `f` and `Dep`, Base's `x`.
  uint32_t in_f = offset_of(FILE_TEXT, "x\nend");
  // The order is the file's bindings, the package's members, the exports of used modules, then
  // Base's exports and Base itself. The macros `mine` and `pm` are missing because the last
  // argument is false.
  EXPECT_EQ(
      describe(visible_names(context, top, false)),
      (std::vector<std::string>{"Binding::f", "Binding::Dep", "Binding::x", "ModuleMember:P:K", "ModuleMember:P:Uses",
                                "ModuleMember:P:imp", "UsingMember:Dep:shared", "UsingMember:Uses:viaentry",
                                "BuiltinMember:Base:sin", "BuiltinMember:Base:Base"}));
  // The function's own `using` adds its exports only inside it.
  std::vector<std::string> inside = describe(visible_names(context, in_f, false));
  EXPECT_NE(std::find(inside.begin(), inside.end(), "UsingMember:Other:other"), inside.end());
  // With true only macros are listed, each with its "@", even though the sources declare them as
  // `mine` and `pm`.
  EXPECT_EQ(describe(visible_names(context, top, true)),
            (std::vector<std::string>{"Binding::@mine", "ModuleMember:P:@pm", "UsingMember:Dep:@dm"}));
}

TEST(VisibleNames, CoreWithoutBase) {
  Library library;
  library.add("Core", "export Int");
  SemanticModel model = model_of("");
  // No module path and no package summary: the file belongs to no package, and the empty text has
  // no bindings, so only builtin names can appear.
  ResolveContext context{model, library, std::nullopt, nullptr, "", std::nullopt};
  EXPECT_EQ(describe(visible_names(context, 0, false)),
            (std::vector<std::string>{"BuiltinMember:Core:Int", "BuiltinMember:Core:Core"}));
}

TEST(VisibleNames, BindingSymbol) {
  const std::string_view text = "module M\n  f(x) = 1\n  macro m() end\n  g = 1\nend";
  Library library;
  ModuleSummary root = package("P", text);
  SemanticModel model = model_of(text);
  ResolveContext context{model, library, ModulePath{}, &root, "P", std::nullopt};
  // Renders the key of the first binding with this name, so `f` in module `M` of package `P` gives
  // "M. P f 0". A missing binding gives "no binding", which keeps it apart from a binding without
  // a key.
  auto symbol_of = [&](std::string_view name) -> std::string {
    for (BindingId id = 0; id < model.bindings.size(); ++id) {
      if (model.bindings[id].name != name) continue;
      std::optional<SymbolKey> key = binding_symbol(model, id, context);
      if (!key) return "none";
      std::string path;
      for (const Name& segment : key->module_path) path += std::string(segment.view()) + ".";
      return path + " " + key->package + " " + key->name + " " + std::to_string(key->kind);
    }
    return "no binding";
  };
  EXPECT_EQ(symbol_of("f"), "M. P f 0");
  EXPECT_EQ(symbol_of("m"), "M. P @m 1");
  EXPECT_EQ(symbol_of("x"), "none");  // a parameter
  EXPECT_EQ(symbol_of("g"), "none");  // assigned, not declared by the summary
}

TEST(VisibleNames, ImportsAllKnown) {
  Library library;
  library.add("Installed", "module Inner end");
  struct Case {
    std::vector<UsingSummary> usings;
    bool known;
  };
  const Case cases[] = {
      {{}, true},
      {{{0, {"Installed"}}, {0, {"Installed", "Inner"}}}, true},
      {{{2, {"Sibling"}}}, false},
      {{{0, {"NotInstalled"}}}, false},
      {{{0, {"Installed", "Missing"}}}, false},
      {{{0, {}}}, false},
  };
  for (const Case& c : cases) {
    ScriptProgram program;
    // The root module has no usings and the case's usings sit in `A`, so looking at the root alone
    // would wrongly accept the unknown ones.
    program.modules[{}] = HostModule{};
    program.modules[{"A"}] = HostModule{c.usings, {}};
    EXPECT_EQ(imports_all_known(program, library), c.known) << c.usings.size();
  }
  ScriptProgram incomplete;
  // The flag alone decides here: this program has no usings, and the same program without the flag
  // is accepted below.
  incomplete.incomplete = true;
  EXPECT_FALSE(imports_all_known(incomplete, library));
  EXPECT_TRUE(imports_all_known(ScriptProgram{}, library));
}

}  // namespace
}  // namespace quelm::semantic
