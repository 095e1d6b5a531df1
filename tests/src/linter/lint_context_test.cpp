/*
 * Checks what a LintContext derives from one parsed file and its surroundings: whether its names
 * are completely known, how they resolve, what dynamic code it holds, which reference sits at a
 * range and which rules can report. Most tests parse a short text, choose a library with
 * builtin_library_context, unavailable or package_host, and join them in the Context helper. Tests
 * of script programs also pass a checked ProjectScope and the file's path. The parsed source is
 * declared before the context and outlives it, as the context's text can point straight into it.
 */
#include "linter/lint_context.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "common/invariant.hpp"
#include "env/project_scope.hpp"
#include "fake_rule.hpp"
#include "linter/dynamic_code_facts.hpp"
#include "linter/library_context.hpp"
#include "linter/rule_set.hpp"
#include "linter/suppression.hpp"
#include "parsed_source.hpp"
#include "semantic/resolution.hpp"
#include "support/temp_tree.hpp"

namespace quelm::linter {
namespace {

using testing::fake_registry;
using testing::FakeRuleSpec;

using Parsed = testing::ParsedSource;

// One context over a parsed file, with its inputs kept alive beside it.
struct Context {
  // The arguments are moved into the members first, and the LintContext is then built from the
  // members, not from the emptied arguments.
  Context(const Parsed& parsed, LibraryContext library_context, RuleSet rule_set = {},
          std::optional<std::filesystem::path> file = std::nullopt, const env::ProjectScope* scripts = nullptr)
      : rules(std::move(rule_set)),
        library(std::move(library_context)),
        path(std::move(file)),
        context({path, parsed.root, parsed.model, rules, library, std::nullopt, scripts},
                scan_suppressions(parsed.root)) {}
  // Members are initialised in the order of declaration, whatever the initialiser list says.
  // context reads rules, library and path, so it must stay last, or it would be built from objects
  // that do not exist yet.
  RuleSet rules;
  LibraryContext library;
  std::optional<std::filesystem::path> path;
  LintContext context;
};

// Only the host kind changes and the built-in lookup stays in place, so a different result comes
// from the kind and not from a missing lookup.
LibraryContext unavailable() {
  LibraryContext library = builtin_library_context();
  library.host = HostKind::Unavailable;
  return library;
}

// The summary holds a name but no files, and lookup stays the built-in one. The file under test
// therefore counts as part of Pkg1 without any harvest on disk.
LibraryContext package_host() {
  auto package = std::make_shared<semantic::PackageSummary>();
  package->package = "Pkg1";
  package->root.name = "Pkg1";
  LibraryContext library = builtin_library_context();
  library.host = HostKind::Package;
  library.package = PackageHost{package, {}};
  return library;
}

struct CompletenessCase {
  const char* source;
  HostKind host;
  bool unknown_imports;
  bool names_complete;
};

TEST(LintContext, NamesCompleteAndUnknownImports) {
  // A literal include hides names from a standalone file but not from one in a package. eval and a
  // computed include hide them even there. The two answers are not opposites: with an unavailable
  // host, `using NotHarvested` is not reported as unknown, yet the names are incomplete, as they
  // are for a plain assignment.
  const CompletenessCase cases[] = {
      {"x = 1\n", HostKind::Standalone, false, true},
      {"include(\"a.jl\")\n", HostKind::Standalone, false, false},
      {"include(\"a.jl\")\n", HostKind::Package, false, true},
      {"eval(:(x = 1))\n", HostKind::Package, false, false},
      {"include(joinpath(d, f))\n", HostKind::Package, false, false},
      {"using NotHarvested\n", HostKind::Standalone, true, false},
      {"using NotHarvested\n", HostKind::Unavailable, false, false},
      {"x = 1\n", HostKind::Unavailable, false, false},
  };
  for (const CompletenessCase& c : cases) {
    Parsed parsed(c.source);
    // Standalone rows fall through to the built-in context, which is used unchanged.
    LibraryContext library = c.host == HostKind::Package       ? package_host()
                             : c.host == HostKind::Unavailable ? unavailable()
                                                               : builtin_library_context();
    Context made(parsed, library);
    EXPECT_EQ(made.context.unknown_imports(), c.unknown_imports) << c.source;
    EXPECT_EQ(made.context.names_complete(), c.names_complete) << c.source;
  }
}

// Without an index Base names resolve through the built-in Base and Core.
TEST(LintContext, ResolvesBaseNamesWithoutAnIndex) {
  Parsed parsed("println(x)\n");
  Context made(parsed, builtin_library_context());
  const semantic::ResolveContext* resolve = made.context.resolve_context();
  ASSERT_NE(resolve, nullptr);
  EXPECT_EQ(made.context.resolve_context(), resolve);  // computed once
  semantic::Resolution println = semantic::resolve_name_in_hosts(*resolve, "println", 0, false);
  EXPECT_EQ(println.kind, semantic::ResolutionKind::BuiltinExport);
  EXPECT_EQ(println.module, "Base");
  EXPECT_EQ(semantic::resolve_name_in_hosts(*resolve, "no_such_name", 0, false).kind,
            semantic::ResolutionKind::Unresolved);

  // The same source now has no resolve context at all, so a caller has to test for null before it
  // resolves even a Base name.
  Context none(parsed, unavailable());
  EXPECT_EQ(none.context.resolve_context(), nullptr);
}

TEST(LintContext, PackageHostResolvesInItsPackage) {
  Parsed parsed("f(x) = x\n");
  Context made(parsed, package_host());
  const semantic::ResolveContext* resolve = made.context.resolve_context();
  ASSERT_NE(resolve, nullptr);
  // The name can only come from the library context, since the source never mentions Pkg1.
  EXPECT_EQ(resolve->package_name, "Pkg1");
  EXPECT_TRUE(resolve->module_path.has_value());
}

// A file of script programs is judged in the programs that include it: an
// entry point's own includes do not hide its names, a `using` no library
// knows or a program that cannot be followed does.
TEST(LintContext, ScriptFilesAreJudgedInTheirHosts) {
  quelm::testing::TempTree tree;
  tree.file("main.jl", "helper() = 1\ninclude(\"a.jl\")\n");
  tree.file("a.jl", "helper()\n");
  // b.jl has no import of its own; its names are incomplete only because the program that includes
  // it has this `using`.
  tree.file("other.jl", "using Unharvested\ninclude(\"b.jl\")\n");
  tree.file("b.jl", "g()\n");
  // The path is computed, so the program cannot be followed, even though at run time it would name
  // the b.jl beside it.
  tree.file("dynamic.jl", "include(joinpath(@__DIR__, \"b.jl\"))\n");
  tree.file("lone.jl", "x = 1\n");
  struct Case {
    std::vector<const char*> entries;
    const char* file;
    bool names_complete;
  };
  // With main.jl and other.jl as entries, a.jl stays complete: only main.jl includes it, so the
  // unknown `using` in other.jl does not touch it. Adding dynamic.jl instead makes it incomplete.
  const Case cases[] = {
      {{"main.jl"}, "main.jl", true},
      {{"main.jl"}, "a.jl", true},
      {{"other.jl"}, "b.jl", false},
      {{"main.jl", "other.jl"}, "a.jl", true},
      // A program that cannot be followed may include the file anywhere.
      {{"main.jl", "dynamic.jl"}, "a.jl", false},
      {{"main.jl"}, "lone.jl", false},  // given the programs, yet none includes it
  };
  for (const Case& c : cases) {
    std::vector<std::filesystem::path> entries;
    for (const char* entry : c.entries) entries.push_back(tree / entry);
    Result<env::ProjectScope> scope = env::check_script_entry_points(entries);
    ASSERT_TRUE(scope) << scope.error();
    // The text is read back from the tree, so the parsed source is the same one the programs were
    // built from.
    Parsed parsed(quelm::read_text_file(tree / c.file).value());
    Context made(parsed, builtin_library_context(), {}, tree / c.file, &*scope);
    EXPECT_EQ(made.context.names_complete(), c.names_complete) << c.file << " in " << c.entries.size();
  }
}

// Names resolve in the host form: what the entry point defines is a name of
// the module the included file runs in. Without a path the programs do not
// apply.
TEST(LintContext, ScriptFilesResolveInTheHostForm) {
  quelm::testing::TempTree tree;
  std::vector<std::filesystem::path> entries = {tree.file("main.jl", "helper() = 1\ninclude(\"a.jl\")\n")};
  tree.file("a.jl", "helper()\n");
  Result<env::ProjectScope> scope = env::check_script_entry_points(entries);
  ASSERT_TRUE(scope) << scope.error();
  // This repeats the content of a.jl, which does not define helper, so a successful resolution has
  // to come from main.jl.
  Parsed parsed("helper()\n");
  Context hosted(parsed, builtin_library_context(), {}, tree / "a.jl", &*scope);
  EXPECT_EQ(hosted.context.script_projects(), &*scope);
  const semantic::ResolveContext* resolve = hosted.context.resolve_context();
  ASSERT_NE(resolve, nullptr);
  EXPECT_EQ(semantic::resolve_name_in_hosts(*resolve, "helper", 0, false).kind,
            semantic::ResolutionKind::HostModuleGlobal);

  // Source, library and scope are those of the hosted context, so the different result for helper
  // is due to the absent path alone.
  Context pathless(parsed, builtin_library_context(), {}, std::nullopt, &*scope);
  EXPECT_EQ(pathless.context.script_projects(), nullptr);
  EXPECT_EQ(semantic::resolve_name_in_hosts(*pathless.context.resolve_context(), "helper", 0, false).kind,
            semantic::ResolutionKind::Unresolved);
}

TEST(LintContext, DynamicCodeFacts) {
  Parsed parsed("@show x\nq = :(a + b)\ns = :sym\ninclude(\"a.jl\")\n");
  Context made(parsed, builtin_library_context());
  const DynamicCodeFacts& facts = made.context.dynamic_code();
  ASSERT_EQ(facts.macro_calls.size(), 1u);
  EXPECT_EQ(facts.macro_calls[0].start, 0u);
  // Both the expression :(a + b) and the plain symbol :sym count as quoted.
  EXPECT_EQ(facts.quoted.size(), 2u);
  EXPECT_TRUE(facts.flags.has_include);
  EXPECT_FALSE(facts.flags.uses_eval);
}

// Calls deep in the tree are read at their own nodes: the literal include
// stays literal, and each range lies inside the macro call around it.
TEST(LintContext, DynamicCodeFactsBelowTheTop) {
  Parsed parsed("module M\nfunction f()\n  @inbounds g(:(x), include(\"b.jl\"))\nend\nend\nh() = Core.eval(M, 1)\n");
  Context made(parsed, builtin_library_context());
  const DynamicCodeFacts& facts = made.context.dynamic_code();
  EXPECT_TRUE(facts.flags.has_include);
  EXPECT_TRUE(facts.flags.has_dynamic_include);
  EXPECT_FALSE(facts.flags.uses_eval);
  // The offsets are searched for rather than written out. This works because '@' and ":(" each
  // occur once in the source.
  auto macro = static_cast<uint32_t>(parsed.source.find('@'));
  auto quote = static_cast<uint32_t>(parsed.source.find(":("));
  ASSERT_EQ(facts.macro_calls.size(), 1u);
  EXPECT_EQ(facts.macro_calls[0].start, macro);
  ASSERT_EQ(facts.quoted.size(), 1u);
  EXPECT_EQ(facts.quoted[0].start, quote);
  EXPECT_EQ(facts.covering_starts, (std::vector<uint32_t>{macro, quote}));
  // Each reach is the furthest end among the ranges up to that index, not the end of the range
  // itself. The quote ends inside the macro call, so the second entry repeats the macro call's
  // end.
  EXPECT_EQ(facts.covering_reach, (std::vector<uint32_t>{facts.macro_calls[0].end, facts.macro_calls[0].end}));
}

TEST(LintContext, ReferenceAtRangeAndText) {
  Parsed parsed("x = 1\ny = x + x\n");
  Context made(parsed, builtin_library_context());
  // The pattern skips the definition, which is followed by "=", and finds the first use at offset
  // 10. The range 10..11 matches that reference exactly, while 10..12 takes in the space and must
  // find nothing.
  auto second_x = static_cast<uint32_t>(parsed.source.find("x +"));
  std::optional<uint32_t> found = made.context.reference_at(second_x, second_x + 1);
  ASSERT_TRUE(found.has_value());
  // reference_at returns an index into the model's references, not an offset in the text.
  EXPECT_EQ(parsed.model.references[*found].start, second_x);
  EXPECT_FALSE(made.context.reference_at(second_x, second_x + 2).has_value());
  EXPECT_EQ(made.context.text(), parsed.source);
}

// A given source is the text; one of another length is refused.
TEST(LintContext, GivenSourceText) {
  Parsed parsed("x = 1\n");
  RuleSet rules;
  LibraryContext library = builtin_library_context();
  std::optional<std::filesystem::path> path;
  // The inputs are put together by hand because the Context helper has no parameter for a source.
  LintInputs inputs{path, parsed.root, parsed.model, rules, library, std::nullopt};
  inputs.source = parsed.source;
  LintContext context(inputs, {});
  // Comparing the data pointers shows that the given buffer itself is used; an equal copy would
  // fail here.
  EXPECT_EQ(context.text().data(), parsed.source.data());
  // Without the newline this has 5 characters against the 6 of the parsed text, so the constructor
  // must throw.
  inputs.source = "x = 1";
  EXPECT_THROW(LintContext(inputs, {}), InvariantError);
}

// A rule that cannot report in the context, or is not enabled, is not
// counted as able to report: its suppressions are dormant.
TEST(LintContext, RuleCanReport) {
  Parsed parsed("x\n");
  config::RawLint settings = config::default_settings();
  // The rule "off" is registered below but not selected, while "unable" is selected and cannot
  // report. This tells being enabled apart from being able to report.
  settings.select = std::vector<std::string>{"able", "unable"};
  RuleSet rules =
      select_rules(settings, fake_registry({{.id = "able"}, {.id = "unable", .can_report = false}, {.id = "off"}}));
  Context made(parsed, builtin_library_context(), std::move(rules));
  EXPECT_TRUE(made.context.rule_can_report("able"));
  EXPECT_FALSE(made.context.rule_can_report("unable"));
  EXPECT_TRUE(made.context.rule_enabled("unable"));
  EXPECT_FALSE(made.context.rule_can_report("off"));
  EXPECT_FALSE(made.context.rule_enabled("off"));
}

}  // namespace
}  // namespace quelm::linter
