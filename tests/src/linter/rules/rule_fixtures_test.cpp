// Every rule against its fixture, tests/data/lint/<rule>.jl: the findings
// the fixture's comments expect, and the fixed texts of <rule>.fixed.jl and <rule>.unsafe-fixed.jl.
// UPDATE_GOLDEN=1 rewrites the fixed texts.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"
#include "linter/registry.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter::testing {
namespace {

namespace fs = std::filesystem;

fs::path fixture_folder() { return fs::path(QUELM_TEST_DATA) / "lint"; }

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> fixture_rules() {
  std::vector<std::string> rules;
  for (const fs::directory_entry& entry : fs::directory_iterator(fixture_folder())) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".jl") && !name.ends_with("fixed.jl")) rules.push_back(name.substr(0, name.size() - 3));
  }
  std::ranges::sort(rules);
  return rules;
}

// The fixture's findings must sort as the runner sorts them, so the
// expectations are put in the same order.
void sort_expectations(std::vector<Expectation>& expected) {
  std::ranges::stable_sort(expected, [](const Expectation& a, const Expectation& b) {
    if (a.range.start != b.range.start) return a.range.start < b.range.start;
    if (a.range.end != b.range.end) return a.range.end < b.range.end;
    return a.rule < b.rule;
  });
}

// One twin per kind of fix run: <rule>.fixed.jl holds the text after the
// safe fixes (`--fix`), <rule>.unsafe-fixed.jl the text after every fix
// (`--unsafe-fixes`); a twin exists exactly when its run changes something.
void check_twin(const fs::path& twin, std::string_view text, const std::string& fixed) {
  bool changes = fixed != text;
  if (std::getenv("UPDATE_GOLDEN") != nullptr) {
    if (changes) {
      std::ofstream(twin, std::ios::binary) << fixed;
    } else {
      fs::remove(twin);
    }
    return;
  }
  if (!changes) {
    EXPECT_FALSE(fs::exists(twin)) << twin << " exists, but the fixes change nothing";
    return;
  }
  ASSERT_TRUE(fs::exists(twin)) << "the fixes change the text; expected " << twin;
  EXPECT_EQ(fixed, read_whole(twin)) << twin;
}

void check_fixed_text(const fs::path& fixture, std::string_view text, const std::vector<Diagnostic>& found) {
  fs::path safe_twin = fixture;
  safe_twin.replace_extension(".fixed.jl");
  fs::path unsafe_twin = fixture;
  unsafe_twin.replace_extension(".unsafe-fixed.jl");
  bool offers_unsafe = std::ranges::any_of(found, [](const Diagnostic& d) {
    return std::ranges::any_of(d.fixes, [](const Fix& fix) { return fix.applicability == Applicability::Unsafe; });
  });
  check_twin(safe_twin, text, apply_safe_fixes(text, found));
  check_twin(unsafe_twin, text, offers_unsafe ? apply_all_fixes(text, found) : std::string(text));
}

class RuleFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(RuleFixture, GivesTheExpectedFindingsAndFixedText) {
  const std::string& rule = GetParam();
  fs::path path = fixture_folder() / (rule + ".jl");
  std::string text = read_whole(path);
  Result<Fixture> fixture = read_fixture(text, rule);
  ASSERT_TRUE(fixture) << path << ": " << fixture.error();
  sort_expectations(fixture->expectations);
  // The road lints only files that parse; a fixture must too.
  EXPECT_EQ(syntax::parse_source(text).errors.size(), 0u) << path;

  std::vector<Diagnostic> found = lint_fixture(path, text, fixture->setup);
  EXPECT_EQ(describe_findings(text, found), describe_expectations(text, fixture->expectations)) << path;
  // A fixture that expects nothing of its own rule tests nothing.
  EXPECT_TRUE(std::ranges::any_of(fixture->expectations, [&](const Expectation& e) { return e.rule == rule; })) << path;
  check_fixed_text(path, text, found);
}

INSTANTIATE_TEST_SUITE_P(Lint, RuleFixture, ::testing::ValuesIn(fixture_rules()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::ranges::replace(name, '-', '_');
                           return name;
                         });

TEST(RuleFixtures, EveryShippedRuleHasOneAndEveryFixtureNamesARule) {
  std::vector<std::string> fixtures = fixture_rules();
  for (std::string_view id : rule_ids()) {
    EXPECT_TRUE(std::ranges::binary_search(fixtures, std::string(id))) << "no fixture for " << id;
  }
  for (const std::string& fixture : fixtures) EXPECT_TRUE(is_shipped_rule_id(fixture)) << fixture;
}

}  // namespace
}  // namespace quelm::linter::testing
