#pragma once
// The `[lint]` table of `quelm.toml`, as read: which rules run, at which
// severity, and the options of the one rule with options. Rule ids and
// function names are taken as written; the lint engine gives them meaning.
//
//   [lint]
//   select = ["call-arity"]            # absent: the rules on by default
//   extend-select = []                 # rules added
//   ignore = []                        # rules switched off
//   severity = { call-arity = "hint" } # error, warning, info or hint
//
//   [lint.rules.discouraged-function]
//   functions = { exit = "..." }       # absent: the built-in table
//   extend-functions = {}              # consulted before `functions`
//
// The readers take a value of either source (a TOML document's value, with
// its byte ranges, or a JSON value) and follow the reading rules of
// reading_rules.hpp; the `_json` entries give the message alone.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/result.hpp"
#include "config/config_value.hpp"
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

// The readers, one per record and value.
ReadResult<RawLint> deserialize_raw_lint(const ConfigValue& value);
ReadResult<RulesConfig> deserialize_rules_config(const ConfigValue& value);
ReadResult<DiscouragedFunctionConfig> deserialize_discouraged_function_config(const ConfigValue& value);
ReadResult<SeverityMap> deserialize_severity_map(const ConfigValue& value);
ReadResult<FunctionTable> deserialize_function_table(const ConfigValue& value);
// "error", "warning", "info" or "hint", exactly; as a name or a one-entry
// table (TOML) or object (JSON).
ReadResult<Severity> severity_from_name(const ConfigValue& value);

// The `lint` value of a language client's settings.
Result<RawLint> deserialize_raw_lint_json(const nlohmann::json& value);

}  // namespace quelm::config
