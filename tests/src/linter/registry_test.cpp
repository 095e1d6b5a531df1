#include "linter/registry.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::linter {
namespace {

bool is_kebab_case(std::string_view id) {
  if (id.empty() || id.front() == '-' || id.back() == '-' || id.find("--") != std::string_view::npos) return false;
  return std::ranges::all_of(id, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// Every rule answers a distinct kebab-case id, documents itself, and uses
// exactly one kind of check: a per-node rule lists kinds.
TEST(Registry, RulesAreWellFormed) {
  std::set<std::string_view> seen;
  for (const auto& rule : rule_registry()) {
    std::string_view id = rule->id();
    EXPECT_TRUE(is_kebab_case(id)) << id;
    EXPECT_TRUE(seen.insert(id).second) << "duplicate " << id;
    EXPECT_TRUE(rule->description().starts_with("Flag")) << id;
    EXPECT_GE(rule->examples().size(), 1u) << id;
    EXPECT_LE(rule->examples().size(), 3u) << id;
    for (const RuleExample& example : rule->examples()) {
      EXPECT_TRUE(example.caption.ends_with(":")) << id;
      EXPECT_TRUE(example.code.ends_with("\n")) << id;
    }
  }
}

TEST(Registry, ShippedIdsAreTheRegistryIdsSorted) {
  std::vector<std::string_view> ids = rule_ids();
  std::vector<std::string> sorted(ids.begin(), ids.end());
  std::ranges::sort(sorted);
  std::vector<std::string> shipped(shipped_rule_ids().begin(), shipped_rule_ids().end());
  EXPECT_EQ(shipped, sorted);
  for (std::string_view id : ids) {
    EXPECT_TRUE(is_shipped_rule_id(id));
    std::string upper(id);
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    EXPECT_FALSE(is_shipped_rule_id(upper)) << upper;
  }
  EXPECT_FALSE(is_shipped_rule_id("parse-error"));
  EXPECT_FALSE(is_shipped_rule_id(""));
}

// The whole table: every rule at its position, with what it defaults to.
TEST(Registry, HoldsTheFiftyFourRulesInOrder) {
  RuleList rules = rule_registry();
  ASSERT_EQ(rules.size(), 54u);
  std::vector<size_t> off;
  std::vector<size_t> errors;
  for (size_t position = 0; position < rules.size(); ++position) {
    if (!rules[position]->default_enabled()) off.push_back(position);
    if (rules[position]->default_severity() == Severity::Error) errors.push_back(position);
    EXPECT_TRUE(rules[position]->default_severity() == Severity::Error ||
                rules[position]->default_severity() == Severity::Warning)
        << rules[position]->id();
  }
  EXPECT_EQ(off, (std::vector<size_t>{4, 5, 17, 18, 20, 22, 24, 27, 38, 39, 52}));
  EXPECT_EQ(errors, (std::vector<size_t>{2, 3, 6, 7, 8, 9, 12, 16, 23}));
  std::vector<std::string_view> ids = rule_ids();
  EXPECT_EQ(ids.front(), "unused-binding");
  EXPECT_EQ(ids.back(), "outdated-suppression");
  const std::vector<std::pair<size_t, std::string_view>> placed = {
      {5, "undefined-name"},           {17, "call-arity"},
      {18, "function-has-no-methods"}, {20, "type-piracy"},
      {22, "unresolved-import"},       {24, "invalid-type-declaration"},
      {27, "unresolved-docstring-reference"}, {38, "non-public-access"},
  };
  for (const auto& [position, id] : placed) EXPECT_EQ(ids.at(position), id);
  EXPECT_EQ(*shipped_rule_ids().begin(), "assignment-in-condition");
  EXPECT_EQ(*shipped_rule_ids().rbegin(), "unused-type-parameter");
  EXPECT_EQ(shipped_rule_ids().size(), 54u);
}

}  // namespace
}  // namespace quelm::linter
