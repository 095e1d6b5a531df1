#pragma once
// The `[lint]` settings turned into the rules that run: the enabled rules in
// registry order with their effective severities, the per-node rules grouped
// by syntax kind for the runner's one tree walk, the options rules read, and
// the ids in the settings that name no shipped rule.
//
//   select = ["length-zero"]     only these (absent: the rules on by default)
//   extend-select = [...]        switched on besides
//   ignore = [...]               switched off; wins over both
//   severity = { x = "hint" }    never enables a rule

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/raw_lint_values.hpp"
#include "julia_version/julia_version.hpp"
#include "linter/registry.hpp"
#include "linter/rule.hpp"
#include "syntax/kinds.hpp"

namespace quelm::linter {

struct EnabledRule {
  std::unique_ptr<const Rule> rule;
  Severity severity = Severity::Warning;
};

struct RuleSet {
  std::vector<EnabledRule> enabled;  // in registry order
  // For each kind value, the positions in `enabled` of the rules that list
  // it, ascending.
  std::array<std::vector<uint32_t>, syntax::SYNTAX_KIND_COUNT> rules_by_kind;
  // The same without the rules that offer fixes, for the elements of quoted
  // code: a rewrite there would change the quoted value, `:(x == nothing)`.
  std::array<std::vector<uint32_t>, syntax::SYNTAX_KIND_COUNT> quoted_rules_by_kind;
  std::vector<std::string_view> enabled_ids;  // the ids of `enabled`, in order
  config::FunctionTable discouraged_functions;
  config::FunctionTable extended_discouraged_functions;
  // The Julia versions the linted code targets; set by the caller.
  std::optional<julia_version::VersionRange> julia_version;
  bool has_node_rules = false;
  bool has_token_rules = false;  // a rule lists a token kind
  // In the order met: select, extend-select, ignore, then the severity keys;
  // each once.
  std::vector<std::string> unknown_rule_ids;

  // The enabled rule with this id, or null.
  const Rule* find_enabled(std::string_view id) const;
};

// The seven rules that judge names against what the project and its packages
// define, in the order the language server appends them for the files of a
// workspace package.
inline constexpr std::array<std::string_view, 7> PROJECT_CONTEXT_RULES = {
    "undefined-name",
    "call-arity",
    "unresolved-import",
    "function-has-no-methods",
    "non-public-access",
    "invalid-type-declaration",
    "unresolved-docstring-reference",
};

// Whether an enabled rule needs the library index: one of the seven, or
// type-piracy, which cannot judge a file that `using`s a package without it.
bool needs_library_index(const RuleSet& rules);

// The rule's effective severity when the settings switch it on.
std::optional<Severity> rule_selected(const Rule& rule, const config::RawLint& settings);

// Over a fresh registry.
RuleSet select_rules(const config::RawLint& settings);
// The rules for script files: select_rules, with "undefined-name" added to
// extend-select when no select list is given. Its unknown ids are dropped:
// the run reports them once, from select_rules; an id of a rule this build
// does not ship yet stays unknown and enables nothing.
RuleSet with_undefined_name(const config::RawLint& settings);
// Over the given rules, taken as the registry.
RuleSet select_rules(const config::RawLint& settings, RuleList registry);

}  // namespace quelm::linter
