/*
 * Exercises the lookups that answer questions about a module from its summary: following a path to
 * a sub-module, listing or testing names, collecting methods, and deciding whether an import could
 * bring in names nobody can account for. Snippets are parsed into summary trees, and several
 * expectations compare addresses inside such a tree, so the tree has to stay alive and unmoved
 * while results are checked. The earlier tests mostly share one snippet. The later ones combine a
 * model of an open file with a library of known packages and, optionally, the host module that
 * includes the file.
 */
#include "semantic/summary_lookups.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "src/semantic/test_library.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// Positions in this text matter: `show` is expected at `functions[1]` and the filled `Sub` at
// `submodules[0]`, ahead of its empty namesake. A new top-level declaration also changes the exact
// lists in `NameLists`. `g` is made public but has no definition here, which is why it is expected
// to be undeclared.
const std::string_view MODULE_TEXT = R"(
export f, @m, T
public g
import Other: h, @n
using Dep
f(x) = 1
Base.show(io, x) = 2
struct T end
const C = 1
macro m() end
module Sub
  module Deep
    const D = 1
    Base.show(io, y) = 3
  end
  struct S end
end
module Sub end
)";

// An empty path yields the root itself, and a found module is a pointer into `root` rather than a
// copy.
TEST(SummaryLookups, FindModule) {
  ModuleSummary root = summary_of(MODULE_TEXT);
  EXPECT_EQ(find_module_summary(root, {}), &root);
  const std::string deep[] = {"Sub", "Deep"};
  const ModuleSummary* found = find_module_summary(root, deep);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->globals.at(0).name, "D");
  // `Deep` does exist under `Sub`, but an unknown first segment ends the search; later segments
  // are not looked for elsewhere.
  const std::string missing[] = {"Nope", "Deep"};
  EXPECT_EQ(find_module_summary(root, missing), nullptr);
  // The first `Sub` wins; the second is never reached.
  const std::string sub[] = {"Sub"};
  // Both modules have the same name, so the address is what tells them apart.
  EXPECT_EQ(find_module_summary(root, sub), &root.submodules[0]);
}

TEST(SummaryLookups, DeclaresExportsImports) {
  ModuleSummary root = summary_of(MODULE_TEXT);
  struct Case {
    std::string_view key;
    // Goes to `module_declares` alone; exports and imports are asked by key. That is why the row
    // with `@m` and false is undeclared yet still exported.
    bool macro;
    bool declares, exports, imports;
  };
  const Case cases[] = {
      {"f", false, true, true, false},
      // Extending `Base.show` declares `show`.
      {"show", false, true, false, false},
      {"T", false, true, true, false},
      {"C", false, true, false, false},
      {"@m", true, true, true, false},
      {"@m", false, false, true, false},
      // `public` alone is no export.
      {"g", false, false, false, false},
      {"h", false, false, false, true},
      {"@n", false, false, false, true},
      {"Dep", false, false, false, true},
      // Sub-modules are not consulted.
      {"D", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(module_declares(root, c.key, c.macro), c.declares) << c.key;
    EXPECT_EQ(module_exports_name(root, c.key), c.exports) << c.key;
    EXPECT_EQ(module_imports_name(root, c.key), c.imports) << c.key;
  }
  // Builds the key form used in the table above: a macro's key carries the `@`.
  EXPECT_EQ(lookup_key("m", true), "@m");
  EXPECT_EQ(lookup_key("m", false), "m");
}

// The body exports nothing, so `P` can come only from the self names that `package` adds. `f` is
// defined but not exported, and stays false.
TEST(SummaryLookups, ExportsOwnNameOfAPackage) {
  ModuleSummary root = package("P", "f() = 1");
  EXPECT_TRUE(module_exports_name(root, "P"));
  EXPECT_FALSE(module_exports_name(root, "f"));
}

// Unlike `module_declares`, this search descends: `D` is found two levels down in `Sub.Deep`,
// while the table above expects false for it. Names of modules count as well.
TEST(SummaryLookups, TreeDeclares) {
  ModuleSummary root = summary_of(MODULE_TEXT);
  for (std::string_view name : {"T", "C", "Sub", "Deep", "D", "S"})
    EXPECT_TRUE(module_tree_declares(root, name)) << name;
  // Functions and macros do not count.
  for (std::string_view name : {"f", "show", "@m", "Nope"}) EXPECT_FALSE(module_tree_declares(root, name)) << name;
}

// Order is part of the expectation. Sub-modules and their contents are left out, so neither `Sub`
// nor `D` appears. `import Other: h, @n` contributes the listed names and not `Other`, whereas the
// plain `using Dep` contributes `Dep`.
TEST(SummaryLookups, NameLists) {
  ModuleSummary root = summary_of(MODULE_TEXT);
  using Names = std::vector<std::string>;
  EXPECT_EQ(declared_names(root, false), (Names{"f", "show", "T", "C"}));
  EXPECT_EQ(declared_names(root, true), (Names{"@m"}));
  EXPECT_EQ(exported_names(root, false), (Names{"f", "T"}));
  EXPECT_EQ(exported_names(root, true), (Names{"@m"}));
  EXPECT_EQ(imported_names_of(root, false), (Names{"h", "Dep"}));
  EXPECT_EQ(imported_names_of(root, true), (Names{"@n"}));
}

TEST(SummaryLookups, CollectMethodsOfAQualifiedFunction) {
  ModuleSummary root = summary_of(MODULE_TEXT);
  std::vector<const FunctionSummary*> found;
  const std::string base[] = {"Base"};
  collect_methods_named(root, base, "show", found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &root.functions[1]);
  // The search covers nested modules too, and reports the outer module's method before the one in
  // `Sub.Deep`.
  EXPECT_EQ(found[1], &root.submodules[0].submodules[0].functions[0]);
  // Unqualified functions are never collected, nor other qualifiers.
  found.clear();
  collect_methods_named(root, {}, "f", found);
  const std::string longer[] = {"Base", "X"};
  collect_methods_named(root, longer, "show", found);
  EXPECT_TRUE(found.empty());
}

TEST(SummaryLookups, BindingLookupName) {
  struct Case {
    std::string_view name;
    BindingKind kind;
    // The expected key for a plain and for a macro lookup; nullopt means the binding cannot be
    // found that way. A `Macro` binding is named without `@` and gains one, while an import
    // already carries it in its name.
    std::optional<std::string> plain, macro;
  };
  const Case cases[] = {
      {"m", BindingKind::Macro, std::nullopt, "@m"},
      {"@foo", BindingKind::Import, std::nullopt, "@foo"},
      {"foo", BindingKind::Import, "foo", std::nullopt},
      {"x", BindingKind::Global, "x", std::nullopt},
  };
  for (const Case& c : cases) {
    Binding binding{.name = Name(c.name), .kind = c.kind};
    EXPECT_EQ(binding_lookup_name(binding, false), c.plain) << c.name;
    EXPECT_EQ(binding_lookup_name(binding, true), c.macro) << c.name;
    // The non-building test answers to exactly those keys.
    for (std::string_view key : {std::string_view("m"), std::string_view("@m"), std::string_view("@foo"),
                                 std::string_view("foo"), std::string_view("x"), std::string_view("@x")}) {
      // An empty optional equals no key, so a nullopt row expects false for all six keys.
      EXPECT_EQ(binding_answers_to(binding, key, false), c.plain == key) << c.name << " " << key;
      EXPECT_EQ(binding_answers_to(binding, key, true), c.macro == key) << c.name << " " << key;
    }
  }
}

TEST(SummaryLookups, UnknownImportsOfAFile) {
  Library library;
  library.add(package("Foo", "module Bar end"));
  struct Case {
    std::string_view text;
    bool unknown;
  };
  // Knowing the package is not enough: `Foo.Baz` is unknown because `Foo` holds only `Bar`. One
  // unknown name among several suffices, also inside a nested module.
  const Case cases[] = {
      {"using Foo", false},
      {"using Foo.Bar", false},
      {"using Foo.Baz", true},
      {"using Unknown", true},
      // Relative usings cannot be followed, even to a module that exists.
      {"module Sub end\nusing .Sub", true},
      // Colon forms and imports never count.
      {"using LinearAlgebra: norm\nimport Unknown", false},
      {"module M\n  using Foo, Nope\nend", true},
  };
  for (const Case& c : cases) {
    SemanticModel model = build_semantic_model(syntax::parse_source(c.text).root);
    EXPECT_EQ(has_unknown_imports(model, library, std::nullopt), c.unknown) << c.text;
  }
}

TEST(SummaryLookups, UnknownImportsOfTheHostModules) {
  Library library;
  library.add(package("Foo", ""));
  // The host's sub-module `Inner` uses a package nobody knows; its root only Foo.
  ModuleSummary host = package("Host", "using Foo\nmodule Inner\n  using Missing\nend\nmodule Other\n  using .X\nend");
  // Has no imports of its own, so its answers come from the host's modules alone.
  SemanticModel top_file = build_semantic_model(syntax::parse_source("f() = 1").root);
  SemanticModel inner_file = build_semantic_model(syntax::parse_source("module Inner\nend").root);
  const std::string at_root[] = {"Nowhere"};
  const std::string at_other[] = {"Other"};
  EXPECT_FALSE(has_unknown_imports(top_file, library, HostContext{host, {}}));
  // A module of the file's own adds its path in the host.
  EXPECT_TRUE(has_unknown_imports(inner_file, library, HostContext{host, {}}));
  // `using .X` looks inside `Other`, which has no such sub-module.
  EXPECT_TRUE(has_unknown_imports(top_file, library, HostContext{host, at_other}));
  // Paths the host does not have are skipped.
  EXPECT_FALSE(has_unknown_imports(top_file, library, HostContext{host, at_root}));
}

// A relative `using` in a module of the host is followed within the
// package; name resolution brings its exports, so it counts as known unless
// its target's exports are not all in its summary: code that runs `eval`,
// includes a computed path or re-exports another module.
TEST(SummaryLookups, RelativeUsingsOfTheHostModules) {
  Library library;
  // `Quiet`, `Loud` and `Sub` must remain the first three modules, since the checks at the end
  // index them as 0, 1 and 2. Add further modules after them.
  ModuleSummary host = package("P",
                               "module Quiet\nend\n"
                               "module Loud\n  export shout\n  shout() = 1\nend\n"
                               "module Sub\n  using ..P\n  using ..Quiet\n  using .Mine\n  module Mine end\nend\n"
                               "module UsesLoud\n  using ..Loud\nend\n"
                               "module Deep\n  module Inner\n    using ...P\n  end\nend\n"
                               "module Outside\n  using ...Above\nend\n"
                               "module ViaImport\n  using ..LinearAlgebra\nend\n"
                               "module Generated\n  for n in (:a, :b)\n    @eval export $n\n  end\nend\n"
                               "module UsesGenerated\n  using ..Generated\nend\n"
                               "module Evals\n  export e\n  for n in (:a,)\n    @eval $n() = 1\n  end\nend\n"
                               "module UsesEvals\n  using ..Evals\nend\n"
                               "module Computed\n  export c\n  include(joinpath(@__DIR__, \"c.jl\"))\nend\n"
                               "module UsesComputed\n  using ..Computed\nend\n"
                               "module ReExporter\n  using Reexport\n  @reexport using Dep\nend\n"
                               "module UsesReExporter\n  using ..ReExporter\nend\n"
                               "module EvalsInside\n  module Quiet2\n    @eval x = 1\n  end\nend\n"
                               "module UsesEvalsInside\n  using ..EvalsInside\nend\n");
  SemanticModel file = build_semantic_model(syntax::parse_source("f() = 1").root);
  struct Case {
    std::vector<std::string> site;
    bool unknown;
  };
  // One dot is the module itself and each further dot goes one level up. From `Deep.Inner`, `...P`
  // reaches the root, which answers to its own name; from `Outside`, `...Above` leaves the package
  // and is unknown.
  const Case cases[] = {
      {{"Sub"}, false},
      {{"UsesLoud"}, false},
      {{"Deep", "Inner"}, false},
      {{"Outside"}, true},
      {{"ViaImport"}, true},
      {{"UsesGenerated"}, true},
      {{"UsesEvals"}, true},
      {{"UsesComputed"}, true},
      {{"UsesReExporter"}, true},
      // A sub-module's `eval` is its own: the parent's exports stay known.
      {{"UsesEvalsInside"}, false},
  };
  // `back()` needs a non-empty site, so root cases belong in the next table, which reports the
  // text instead.
  for (const Case& c : cases)
    EXPECT_EQ(has_unknown_imports(file, library, HostContext{host, c.site}), c.unknown) << c.site.back();
  // The same written in a file the host includes, at its root or in Sub.
  struct FileCase {
    std::string_view text;
    std::vector<std::string> site;
    bool unknown;
  };
  // Dots count from the site plus the file's own modules: `..Quiet` at the top of a file included
  // in `Sub` starts at `Sub` and looks in the root.
  const FileCase file_cases[] = {
      {"module Sub\n  using ..P\nend", {}, false},
      {"module UsesLoud\n  using ..Loud\nend", {}, false},
      {"module UsesEvals\n  using ..Evals\nend", {}, true},
      {"using ..Quiet", {"Sub"}, false},
      {"using ...Above", {"Sub"}, true},
  };
  for (const FileCase& c : file_cases) {
    SemanticModel model = build_semantic_model(syntax::parse_source(c.text).root);
    EXPECT_EQ(has_unknown_imports(model, library, HostContext{host, c.site}), c.unknown) << c.text;
    // Without a host there is nothing to follow the dots in, so even the rows known above become
    // unknown.
    EXPECT_TRUE(has_unknown_imports(model, library, std::nullopt)) << c.text;
  }
  const std::string sub[] = {"Sub"};
  // The first field is the number of dots. From `Sub`, 2 searches the root and 1 searches `Sub`; 0
  // is not relative and gives null, even for the package's own name.
  ASSERT_EQ(relative_using_target(HostContext{host, sub}, UsingSummary{2, {"P"}}), &host);
  EXPECT_EQ(relative_using_target(HostContext{host, sub}, UsingSummary{2, {"Loud"}}), &host.submodules[1]);
  EXPECT_EQ(relative_using_target(HostContext{host, sub}, UsingSummary{1, {"Mine"}}),
            &host.submodules[2].submodules[0]);
  EXPECT_EQ(relative_using_target(HostContext{host, sub}, UsingSummary{0, {"P"}}), nullptr);
}

}  // namespace
}  // namespace quelm::semantic
