#pragma once
// The `[lint]` table of `quelm.toml` as plain values (see raw_lint.hpp for
// the table and its readers): what the lint engine selects its rules from.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/discouraged_functions.hpp"
#include "config/severity.hpp"

namespace quelm::config {

// Function name to advice text, in byte order of the names.
using FunctionTable = DiscouragedFunctionTable;
// Rule id to severity, in byte order of the ids.
using SeverityMap = std::map<std::string, Severity>;

// `[lint.rules.discouraged-function]`.
struct DiscouragedFunctionConfig {
  FunctionTable functions;
  FunctionTable extend_functions;

  friend bool operator==(const DiscouragedFunctionConfig&, const DiscouragedFunctionConfig&) = default;
};

// `[lint.rules]`: per-rule options.
struct RulesConfig {
  DiscouragedFunctionConfig discouraged_function;

  friend bool operator==(const RulesConfig&, const RulesConfig&) = default;
};

struct RawLint {
  // A given empty list selects no rules; absent is a different value.
  std::optional<std::vector<std::string>> select;
  std::vector<std::string> extend_select;
  std::vector<std::string> ignore;
  SeverityMap severity;
  RulesConfig rules;

  friend bool operator==(const RawLint&, const RawLint&) = default;
};

// The default lint part, what an absent or empty `[lint]` table reads as:
// no `select`, empty lists and severities, and the default RulesConfig.
// Each call returns a fresh record.
RawLint default_settings();
// `functions` a copy of the built-in table, `extend-functions` empty. Each
// call returns a fresh record.
RulesConfig default_rules_config();

}  // namespace quelm::config
