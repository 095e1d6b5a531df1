/*
 * The rule table is expanded twice, first into factory declarations and then into calls that fill
 * a list in table order; the id queries derive from that list.
 */
#include "linter/registry.hpp"

#include <algorithm>

namespace quelm::linter {

namespace rules {
#define QUELM_RULE(factory) std::unique_ptr<const Rule> factory();
#include "linter/rules/registry.def"
#undef QUELM_RULE
}  // namespace rules

RuleList rule_registry() {
  RuleList list;
#define QUELM_RULE(factory) list.push_back(rules::factory());
#include "linter/rules/registry.def"
#undef QUELM_RULE
  return list;
}

std::vector<std::string_view> rule_ids() {
  std::vector<std::string_view> ids;
  // The list is gone once the loop ends, so an id must view storage that outlives its rule object,
  // such as a string literal.
  for (const auto& rule : rule_registry()) ids.push_back(rule->id());
  return ids;
}

const std::set<std::string, std::less<>>& shipped_rule_ids() {
  static const std::set<std::string, std::less<>> ids = [] {
    std::set<std::string, std::less<>> set;
    for (std::string_view id : rule_ids()) set.emplace(id);
    return set;
  }();
  return ids;
}

bool is_shipped_rule_id(std::string_view id) { return shipped_rule_ids().contains(id); }

}  // namespace quelm::linter
