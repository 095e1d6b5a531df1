/*
 * Reads the lint table into plain records by pairing each key with a member, a value reader and a
 * way to fill it when absent. The readers nest: the one for RawLint calls the one for RulesConfig,
 * which calls the one for DiscouragedFunctionConfig, and the first failure inside ends the whole
 * read.
 */
#include "config/raw_lint.hpp"

#include <array>

#include "config/reading_rules.hpp"

namespace quelm::config {
namespace {

FunctionTable builtin_functions_copy() { return builtin_discouraged_functions(); }

// A given `functions` replaces the built-in table whole, since the copy is made only when the key
// is absent. The order of the entries is also the order of the positional form.
constexpr std::array DISCOURAGED_FUNCTION_FIELDS = {
    defaulted_field<&DiscouragedFunctionConfig::functions, deserialize_function_table, builtin_functions_copy>(
        "functions"),
    defaulted_field<&DiscouragedFunctionConfig::extend_functions, deserialize_function_table>("extend-functions"),
};

DiscouragedFunctionConfig default_discouraged_function_config() { return {builtin_functions_copy(), {}}; }

// The maker is needed because a default-made DiscouragedFunctionConfig has an empty `functions`,
// not the built-in table.
constexpr std::array RULES_FIELDS = {
    defaulted_field<&RulesConfig::discouraged_function, deserialize_discouraged_function_config,
                    default_discouraged_function_config>("discouraged-function"),
};

// Only `select` is optional, so a positional array must hold at least that element: `[]` fails
// with length 0, while `[["call-arity"]]` takes defaults for the other four.
constexpr std::array RAW_LINT_FIELDS = {
    optional_field<&RawLint::select, deserialize_string_list>("select"),
    defaulted_field<&RawLint::extend_select, deserialize_string_list>("extend-select"),
    defaulted_field<&RawLint::ignore, deserialize_string_list>("ignore"),
    defaulted_field<&RawLint::severity, deserialize_severity_map>("severity"),
    defaulted_field<&RawLint::rules, deserialize_rules_config, default_rules_config>("rules"),
};

}  // namespace

// Must stay in step with the defaults in RAW_LINT_FIELDS, or an absent table and an empty one
// would give different records.
RawLint default_settings() { return RawLint{std::nullopt, {}, {}, {}, default_rules_config()}; }

RulesConfig default_rules_config() { return RulesConfig{default_discouraged_function_config()}; }

ReadResult<RawLint> deserialize_raw_lint(const ConfigValue& value) {
  return read_record(value, "RawLint", RAW_LINT_FIELDS);
}

ReadResult<RulesConfig> deserialize_rules_config(const ConfigValue& value) {
  return read_record(value, "RulesConfig", RULES_FIELDS);
}

ReadResult<DiscouragedFunctionConfig> deserialize_discouraged_function_config(const ConfigValue& value) {
  return read_record(value, "DiscouragedFunctionConfig", DISCOURAGED_FUNCTION_FIELDS);
}

ReadResult<SeverityMap> deserialize_severity_map(const ConfigValue& value) {
  return read_string_map<Severity, severity_from_name>(value);
}

ReadResult<FunctionTable> deserialize_function_table(const ConfigValue& value) {
  return read_string_map<std::string, read_string>(value);
}

ReadResult<Severity> severity_from_name(const ConfigValue& value) { return read_enum<Severity>(value, SEVERITY_NAMES); }

Result<RawLint> deserialize_raw_lint_json(const nlohmann::json& value) {
  return read_json_value(value, deserialize_raw_lint);
}

}  // namespace quelm::config
