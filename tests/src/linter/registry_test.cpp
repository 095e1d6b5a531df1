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

// Every rule answers a distinct kebab-case id, defaults to an error or a
// warning, and documents itself. What each rule defaults to is checked by
// rule id against tests/data/lint/<rule>.examples.txt (RuleFacts), the order
// by the rules page, which lists the rules in registry order (RulesDoc).
TEST(Registry, RulesAreWellFormed) {
  std::set<std::string_view> seen;
  for (const auto& rule : rule_registry()) {
    std::string_view id = rule->id();
    EXPECT_TRUE(is_kebab_case(id)) << id;
    EXPECT_TRUE(seen.insert(id).second) << "duplicate " << id;
    EXPECT_TRUE(rule->default_severity() == Severity::Error || rule->default_severity() == Severity::Warning) << id;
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

}  // namespace
}  // namespace quelm::linter
