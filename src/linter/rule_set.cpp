/*
 * Decides which rules run under the lint settings and lays them out for the tree walk.
 * select_rules takes a registry, notes the ids in the settings that match no rule, asks
 * rule_selected about each rule and moves the chosen ones into the set. The per-kind lists hold
 * positions in `enabled`, so that vector and `enabled_ids` must grow together and keep their
 * order.
 */
#include "linter/rule_set.hpp"

#include <algorithm>
#include <utility>

namespace quelm::linter {

namespace {

bool listed(const std::vector<std::string>& ids, std::string_view id) {
  return std::ranges::find(ids, id) != ids.end();
}

bool names_a_rule(const RuleList& registry, std::string_view id) {
  return std::ranges::any_of(registry, [&](const auto& rule) { return rule->id() == id; });
}

void note_unknown(const RuleList& registry, std::string_view id, std::vector<std::string>& unknown) {
  if (!names_a_rule(registry, id) && !listed(unknown, id)) unknown.emplace_back(id);
}

// In the order the settings are read: select, extend-select, ignore, then the
// severity keys in their byte order.
std::vector<std::string> unknown_ids(const RuleList& registry, const config::RawLint& settings) {
  std::vector<std::string> unknown;
  if (settings.select)
    for (const std::string& id : *settings.select) note_unknown(registry, id, unknown);
  for (const std::string& id : settings.extend_select) note_unknown(registry, id, unknown);
  for (const std::string& id : settings.ignore) note_unknown(registry, id, unknown);
  for (const auto& [id, severity] : settings.severity) note_unknown(registry, id, unknown);
  return unknown;
}

}  // namespace

const Rule* RuleSet::find_enabled(std::string_view id) const {
  // The two vectors are filled in step, so the offset of the id is also the index of its rule. The
  // set keeps ownership of the returned pointer.
  auto found = std::ranges::find(enabled_ids, id);
  return found == enabled_ids.end() ? nullptr : enabled[found - enabled_ids.begin()].rule.get();
}

std::optional<Severity> rule_selected(const Rule& rule, const config::RawLint& settings) {
  std::string_view id = rule.id();
  // An empty select list still counts as given and turns the defaults off; only an absent one
  // falls back to default_enabled. With an empty select and "length-zero" in extend-select,
  // length-zero alone runs.
  bool on = settings.select ? listed(*settings.select, id) : rule.default_enabled();
  on = on || listed(settings.extend_select, id);
  if (!on || listed(settings.ignore, id)) return std::nullopt;
  auto configured = settings.severity.find(std::string(id));
  return configured == settings.severity.end() ? rule.default_severity() : configured->second;
}

RuleSet select_rules(const config::RawLint& settings) { return select_rules(settings, rule_registry()); }

RuleSet select_rules(const config::RawLint& settings, RuleList registry) {
  RuleSet set;
  // Must come before the loop: chosen rules are moved out of `registry`, and the id check
  // dereferences its entries.
  set.unknown_rule_ids = unknown_ids(registry, settings);
  for (auto& rule : registry) {
    std::optional<Severity> severity = rule_selected(*rule, settings);
    if (!severity) continue;
    auto position = static_cast<uint32_t>(set.enabled.size());
    bool sees_quoted_code = rule->fix_offer() == FixOffer::None;
    for (syntax::SyntaxKind kind : rule->node_kinds()) {
      set.rules_by_kind.at(static_cast<size_t>(kind)).push_back(position);
      if (sees_quoted_code) set.quoted_rules_by_kind.at(static_cast<size_t>(kind)).push_back(position);
      set.has_node_rules = true;
      if (!syntax::is_node_kind(kind)) set.has_token_rules = true;
    }
    // The id is read while `rule` still owns the object; the move on the next line leaves it null.
    set.enabled_ids.push_back(rule->id());
    set.enabled.push_back({std::move(rule), *severity});
  }
  set.discouraged_functions = settings.rules.discouraged_function.functions;
  set.extended_discouraged_functions = settings.rules.discouraged_function.extend_functions;
  return set;
}

bool needs_library_index(const RuleSet& rules) {
  return std::ranges::any_of(rules.enabled_ids, [](std::string_view id) {
    return id == "type-piracy" || std::ranges::find(PROJECT_CONTEXT_RULES, id) != PROJECT_CONTEXT_RULES.end();
  });
}

RuleSet with_undefined_name(const config::RawLint& settings) {
  RuleSet rules;
  if (settings.select) {
    rules = select_rules(settings);
  } else {
    config::RawLint with_rule = settings;
    // The edit goes into a copy, and an ignore entry for the rule still wins over it.
    with_rule.extend_select.emplace_back("undefined-name");
    rules = select_rules(with_rule);
  }
  rules.unknown_rule_ids.clear();
  return rules;
}

}  // namespace quelm::linter
