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

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/result.hpp"
#include "config/config_value.hpp"
#include "config/raw_lint_values.hpp"

namespace quelm::config {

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
