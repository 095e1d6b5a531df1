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

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rules named by the files of the fixtures' folder that end in `suffix`.
std::vector<std::string> rules_with_file(std::string_view suffix) {
  std::vector<std::string> rules;
  for (const fs::directory_entry& entry : fs::directory_iterator(lint_fixture_folder())) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(suffix) && !name.ends_with("fixed.jl"))
      rules.push_back(name.substr(0, name.size() - suffix.size()));
  }
  std::ranges::sort(rules);
  return rules;
}

std::vector<std::string> fixture_rules() { return rules_with_file(".jl"); }

// The fixes the findings of the rule offer.
FixOffer offer_of(const std::vector<Diagnostic>& found, std::string_view rule) {
  bool safe = false;
  bool unsafe = false;
  for (const Diagnostic& d : found) {
    if (d.rule != rule) continue;
    for (const Fix& fix : d.fixes) (fix.applicability == Applicability::Safe ? safe : unsafe) = true;
  }
  return fix_offer_of(safe, unsafe);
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
  fs::path path = lint_fixture_folder() / (rule + ".jl");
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
  // The rules page tells each rule's fixes from what the rule declares: the
  // fixture must show every fix the rule declares, and nothing else.
  RuleList rules = rule_registry();
  const Rule* declared = rule_by_id(rules, rule);
  ASSERT_NE(declared, nullptr) << path << " names no rule";
  EXPECT_EQ(offer_of(found, rule), declared->fix_offer()) << path << ": the fixes found, against the rule's fix_offer";
}

INSTANTIATE_TEST_SUITE_P(Lint, RuleFixture, ::testing::ValuesIn(fixture_rules()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return rule_test_name(info.param); });

TEST(RuleFixtures, EveryShippedRuleHasOneAndEveryFixtureNamesARule) {
  for (std::string_view suffix : {".jl", ".examples.txt"}) {
    std::vector<std::string> named = rules_with_file(suffix);
    for (std::string_view id : rule_ids()) {
      EXPECT_TRUE(std::ranges::binary_search(named, std::string(id))) << "no " << id << suffix;
    }
    for (const std::string& rule : named) EXPECT_TRUE(is_shipped_rule_id(rule)) << rule << suffix << " names no rule";
  }
}

}  // namespace
}  // namespace quelm::linter::testing
