/*
 * Checks how select_rules turns lint settings into the enabled rules, their severities and the
 * per-kind lists of rules. Most tests run against a small fake registry, whose four rules differ
 * in default state, severity and node kinds, so the expectations do not depend on the real rules.
 * Results are flattened to strings to compare order and content at once. The script-file test uses
 * the real registry instead, through with_undefined_name.
 */
#include "linter/rule_set.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_rule.hpp"
#include "linter/registry.hpp"

namespace quelm::linter {
namespace {

using syntax::SyntaxKind;
using testing::fake_registry;
using testing::FakeRuleSpec;

// a on, b off and error, c on with two kinds, d on and error with none.
RuleList registry() {
  // The expected strings below follow this order, whatever order a setting names the ids in.
  return fake_registry({
      {.id = "a", .kinds = {SyntaxKind::CALL_EXPR}},
      {.id = "b", .severity = Severity::Error, .enabled = false, .kinds = {SyntaxKind::CALL_EXPR}},
      {.id = "c", .kinds = {SyntaxKind::CALL_EXPR, SyntaxKind::BINARY_EXPR}},
      {.id = "d", .severity = Severity::Error},
  });
}

// Each rule gives "id:severity" and a trailing space, so an empty string means that nothing is
// enabled.
std::string enabled_of(const RuleSet& set) {
  std::string out;
  for (const EnabledRule& enabled : set.enabled)
    out += std::string(enabled.rule->id()) + ":" + std::string(severity_word(enabled.severity)) + " ";
  return out;
}

// The space after each id also shows spaces within one: the id "c " comes out as "c" and two
// spaces.
std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += id + " ";
  return out;
}

// The settings of a case; unlike RawLint every field has a default, so the
// table names only what it sets.
struct Lint {
  // nullopt and an empty list differ: without a list the default-enabled rules apply, while an
  // empty one starts from no rules.
  std::optional<std::vector<std::string>> select = std::nullopt;
  std::vector<std::string> extend_select = {};
  std::vector<std::string> ignore = {};
  config::SeverityMap severity = {};

  // Starts from the default settings so that the fields this struct does not cover keep their
  // defaults; the four it covers are overwritten even when the case leaves them out.
  config::RawLint raw() const {
    config::RawLint lint = config::default_settings();
    lint.select = select;
    lint.extend_select = extend_select;
    lint.ignore = ignore;
    lint.severity = severity;
    return lint;
  }
};

// The last two fields are written in the forms that enabled_of and joined produce.
struct SelectionCase {
  const char* name;
  Lint settings;
  const char* enabled;
  const char* unknown;
};

TEST(RuleSelection, SettingsDecideRulesAndSeverities) {
  using Ids = std::vector<std::string>;
  // Unknown ids are gathered from select, extend_select, ignore and severity in that order, and a
  // repeated one is kept at its first place: "nope" in both select and ignore appears once. Among
  // severities k comes before z although the case writes z first.
  const SelectionCase cases[] = {
      {"defaults", {}, "a:warning c:warning d:error ", ""},
      {"select replaces the defaults", {.select = Ids{"b"}}, "b:error ", ""},
      {"empty select then extend", {.select = Ids{}, .extend_select = {"c"}}, "c:warning ", ""},
      {"extend enables an off rule", {.extend_select = {"b"}}, "a:warning b:error c:warning d:error ", ""},
      {"ignore wins over extend", {.extend_select = {"b"}, .ignore = {"b", "a"}}, "c:warning d:error ", ""},
      {"ignore wins over select", {.select = Ids{"a", "b"}, .ignore = {"a"}}, "b:error ", ""},
      {"severity overrides",
       {.severity = {{"c", Severity::Hint}, {"d", Severity::Info}}},
       "a:warning c:hint d:info ",
       ""},
      {"severity never enables", {.severity = {{"b", Severity::Hint}}}, "a:warning c:warning d:error ", ""},
      {"unknown ids once each, select first", {.select = Ids{"nope"}, .ignore = {"nope", "other"}}, "", "nope other "},
      {"unknown ids in reading order",
       {.select = Ids{"s"},
        .extend_select = {"e", "a"},
        .ignore = {"i"},
        .severity = {{"z", Severity::Hint}, {"k", Severity::Hint}}},
       "a:warning ",
       "s e i k z "},
      {"ids are exact bytes", {.select = Ids{"A", "c "}}, "", "A c  "},
  };
  for (const SelectionCase& c : cases) {
    RuleSet set = select_rules(c.settings.raw(), registry());
    EXPECT_EQ(enabled_of(set), c.enabled) << c.name;
    EXPECT_EQ(joined(set.unknown_rule_ids), c.unknown) << c.name;
    // Equal sizes are a precondition of the loop below, which indexes both lists with one counter.
    ASSERT_EQ(set.enabled_ids.size(), set.enabled.size()) << c.name;
    for (size_t i = 0; i < set.enabled.size(); ++i) EXPECT_EQ(set.enabled_ids[i], set.enabled[i].rule->id());
  }
}

// Positions in the kind lists are positions in the enabled list.
TEST(RuleSelection, RulesByKindHoldEnabledPositions) {
  using Ids = std::vector<std::string>;
  auto call = static_cast<size_t>(SyntaxKind::CALL_EXPR);
  auto binary = static_cast<size_t>(SyntaxKind::BINARY_EXPR);

  RuleSet defaults = select_rules(config::default_settings(), registry());
  // The defaults enable a, c and d at positions 0, 1 and 2. Rule b is off and takes no position,
  // so c is 1 here although it is 2 in the registry.
  EXPECT_EQ(defaults.rules_by_kind[call], (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(defaults.rules_by_kind[binary], (std::vector<uint32_t>{1}));
  EXPECT_TRUE(defaults.has_node_rules);

  RuleSet later = select_rules(Lint{.select = Ids{"c", "d"}}.raw(), registry());
  // With only c and d enabled, c moves to position 0: positions hold for one RuleSet and cannot be
  // carried to another.
  EXPECT_EQ(later.rules_by_kind[call], (std::vector<uint32_t>{0}));

  // Rule d names no kinds, so it is enabled yet appears in no kind list.
  RuleSet file_only = select_rules(Lint{.select = Ids{"d"}}.raw(), registry());
  EXPECT_FALSE(file_only.has_node_rules);
  for (const auto& list : file_only.rules_by_kind) EXPECT_TRUE(list.empty());
}

// Script files get undefined-name on top of the selection unless a select
// list is given; their unknown ids are reported by the general set only.
TEST(RuleSelection, ScriptRulesAddUndefinedNameUnlessSelectIsGiven) {
  config::RawLint settings = config::default_settings();
  settings.extend_select = {"no-such-rule"};
  RuleSet general = select_rules(settings);
  RuleSet script = with_undefined_name(settings);
  EXPECT_EQ(general.unknown_rule_ids, std::vector<std::string>{"no-such-rule"});
  EXPECT_TRUE(script.unknown_rule_ids.empty());
  auto enables = [](const RuleSet& rules, std::string_view id) {
    return std::ranges::find(rules.enabled_ids, id) != rules.enabled_ids.end();
  };
  // Together with the size check below, this pins the script set to the general one plus at most
  // one rule.
  for (std::string_view id : general.enabled_ids) EXPECT_TRUE(enables(script, id)) << id;
  EXPECT_LE(script.enabled_ids.size(), general.enabled_ids.size() + 1);
  // Compared with the shipped ids instead of true, so the expectation follows whether the rule is
  // shipped.
  EXPECT_EQ(enables(script, "undefined-name"), is_shipped_rule_id("undefined-name"));

  // An explicit select list is taken as it stands, so undefined-name is not added. The unknown id
  // still in extend_select enables nothing.
  settings.select = std::vector<std::string>{"length-zero"};
  EXPECT_EQ(with_undefined_name(settings).enabled_ids, std::vector<std::string_view>{"length-zero"});
}

TEST(RuleSelection, CarriesTheDiscouragedFunctionTables) {
  config::RawLint settings = config::default_settings();
  settings.rules.discouraged_function.functions = {{"exit", "return instead"}};
  settings.rules.discouraged_function.extend_functions = {{"eval", "avoid"}};
  RuleSet set = select_rules(settings, registry());
  EXPECT_EQ(set.discouraged_functions, settings.rules.discouraged_function.functions);
  EXPECT_EQ(set.extended_discouraged_functions, settings.rules.discouraged_function.extend_functions);
  EXPECT_FALSE(set.julia_version.has_value());
  EXPECT_NE(set.find_enabled("c"), nullptr);
  // b is registered but off by default, and find_enabled answers only for enabled rules.
  EXPECT_EQ(set.find_enabled("b"), nullptr);
}

}  // namespace
}  // namespace quelm::linter
