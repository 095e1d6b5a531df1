// The passes of lint and fix over one text, with made-up rules whose fixes
// the tests choose.

#include <functional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/project_scope.hpp"
#include "env/script_discovery.hpp"
#include "fake_rule.hpp"
#include "linter/fix.hpp"
#include "support/temp_tree.hpp"

namespace quelm::linter {
namespace {

using testing::FakeRuleSpec;

// A per-file rule that, on every text where `find` occurs, offers to replace
// its first occurrence by `replacement`.
FakeRuleSpec replacing(std::string_view id, std::string find, std::string replacement) {
  return FakeRuleSpec{
      .id = id,
      .report = [find = std::move(find), replacement = std::move(replacement), id](
                    const syntax::SyntaxElement*, const LintContext& context, const SuppressionUse*, Diagnostics& out) {
        size_t at = context.text().find(find);
        if (at == std::string_view::npos) return;
        auto start = static_cast<uint32_t>(at);
        auto end = static_cast<uint32_t>(at + find.size());
        Diagnostic diagnostic = Diagnostic::make(id, start, end, "found it");
        diagnostic.fixes.push_back(Fix{"Replace it", replacement, start, end, Applicability::Safe});
        out.push_back(std::move(diagnostic));
      }};
}

// A per-file rule with one finding whose body describes the file's context.
FakeRuleSpec describing(std::string_view id, std::function<std::string(const LintContext&)> describe) {
  return FakeRuleSpec{
      .id = id,
      .report = [id, describe = std::move(describe)](const syntax::SyntaxElement*, const LintContext& context,
                                                     const SuppressionUse*, Diagnostics& out) {
        out.push_back(Diagnostic::make(id, 0, 0, describe(context)));
      }};
}

RuleSet rules_of(std::vector<FakeRuleSpec> specs) {
  return select_rules(config::RawLint{}, testing::fake_registry(std::move(specs)));
}

TEST(FixLoop, PassesRunUntilNothingApplies) {
  RuleSet rules = rules_of({replacing("fix-a", "aa", "a")});
  FixOutcome outcome = fix_until_stable(std::nullopt, "x = aaaa\n", rules, ProjectContext{}, false);
  EXPECT_EQ(outcome.text, "x = a\n");
  EXPECT_EQ(outcome.applied, 3u);
  EXPECT_TRUE(outcome.remaining.empty());
}

// Two rules that undo each other stop after the pass limit, with the
// diagnostics of one more lint.
TEST(FixLoop, RulesThatUndoEachOtherStopAtTheLimit) {
  RuleSet rules = rules_of({replacing("to-b", "xa", "xb"), replacing("to-a", "xb", "xa")});
  FixOutcome outcome = fix_until_stable(std::nullopt, "xa = 1\n", rules, ProjectContext{}, false);
  EXPECT_EQ(outcome.applied, MAX_FIX_PASSES);
  EXPECT_EQ(outcome.text, "xa = 1\n");
  ASSERT_EQ(outcome.remaining.size(), 1u);
  EXPECT_EQ(outcome.remaining[0].rule, "to-b");
}

// A pass whose edits add a syntax error is dropped: the text stays as it
// was, and what that text reports remains.
TEST(FixLoop, PassThatBreaksTheSyntaxIsDropped) {
  FakeRuleSpec breaker = replacing("breaker", "a = 1", "a = (1");
  FixOutcome outcome = fix_until_stable(std::nullopt, "a = 1\n", rules_of({breaker}), ProjectContext{}, false);
  EXPECT_EQ(outcome.text, "a = 1\n");
  EXPECT_EQ(outcome.applied, 0u);
  ASSERT_EQ(outcome.remaining.size(), 1u);
  EXPECT_EQ(outcome.remaining[0].rule, "breaker");

  // A good first pass is kept when the next one would break the text.
  outcome = fix_until_stable(std::nullopt, "aa = 1\n", rules_of({replacing("fix-a", "aa", "a"), breaker}),
                             ProjectContext{}, false);
  EXPECT_EQ(outcome.text, "a = 1\n");
  EXPECT_EQ(outcome.applied, 1u);
  ASSERT_EQ(outcome.remaining.size(), 1u);
  EXPECT_EQ(outcome.remaining[0].rule, "breaker");
}

// A pass with entry points lints in programs rebuilt from the file's current
// text: dropping an include takes a file out of them, a computed include
// leaves the names unjudged. A file no program reaches gets the general
// rules.
TEST(FixLoop, ScriptPassesLintInProgramsOfTheCurrentText) {
  quelm::testing::TempTree tree;
  std::vector<std::filesystem::path> entries = {tree.file("main.jl", "include(\"a.jl\")\ninclude(\"b.jl\")\n")};
  tree.file("a.jl", "x = 1\n");
  tree.file("b.jl", "y = 1\n");
  tree.file("out.jl", "z = 1\n");
  env::ScriptDiscovery files = env::discover_script_includes(entries);
  env::ProjectScope programs = env::build_script_programs(entries, files);
  RuleSet general = rules_of({describing(
      "general", [](const LintContext& context) { return context.script_projects() ? "in scripts" : "own"; })});
  RuleSet scripts = rules_of({describing("script", [](const LintContext& context) {
    return fmt::format("{} files, names {}", context.script_projects()->programs[0]->file_module_paths.size(),
                       context.names_complete() ? "complete" : "not complete");
  })});
  ScriptFixInputs inputs{entries, &files, &programs, &scripts};
  struct Case {
    const char* file;
    const char* text;
    const char* finding;
  };
  const Case cases[] = {
      {"main.jl", "include(\"a.jl\")\ninclude(\"b.jl\")\n", "script: 3 files, names complete"},
      {"main.jl", "include(\"a.jl\")\n", "script: 2 files, names complete"},
      {"main.jl", "include(\"a.jl\")\ninclude(f)\n", "script: 2 files, names not complete"},
      {"b.jl", "y = 2\n", "script: 3 files, names complete"},
      {"out.jl", "z = 1\n", "general: own"},
  };
  for (const Case& c : cases) {
    FileLintResult result = lint_in_scripts(tree / c.file, c.text, general, inputs);
    ASSERT_EQ(result.diagnostics.size(), 1u) << c.file;
    const Diagnostic& found = result.diagnostics[0];
    EXPECT_EQ(fmt::format("{}: {}", found.rule, found.message.body), c.finding) << c.file << ": " << c.text;
  }
}

}  // namespace
}  // namespace quelm::linter
