#pragma once
// The rules the linter ships, in registry order: the order in which rules
// are enabled, run and reported on ties. The table itself is
// rules/registry.def, one line per rule.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "linter/rule.hpp"

namespace quelm::linter {

using RuleList = std::vector<std::unique_ptr<const Rule>>;

// A fresh list on each call; the rules are immutable, so lists of different
// calls are interchangeable.
RuleList rule_registry();

// The ids of rule_registry, in registry order.
std::vector<std::string_view> rule_ids();

// The shipped ids, sorted byte-wise; built once on first use (safe under
// concurrent first use) and read-only afterwards.
const std::set<std::string, std::less<>>& shipped_rule_ids();

// Exact bytes: "Unused-Binding" and "parse-error" are not shipped ids.
bool is_shipped_rule_id(std::string_view id);

}  // namespace quelm::linter
