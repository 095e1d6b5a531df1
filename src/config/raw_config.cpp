/*
 * Describes each record of the configuration as a constant table of fields and reads it by handing
 * that table to read_record. A row ties a key to a member and to the reader of its value; the
 * top-level table names the readers of the nested records, so one call reads the whole tree. TOML
 * and JSON input share these readers and differ only in the wrapper that starts them.
 */
#include "config/raw_config.hpp"

#include <array>

#include "config/reading_rules.hpp"

namespace quelm::config {
namespace {

// Gives read_enum the one-argument form of the other readers, so that it can be named in a field
// table.
ReadResult<format::LineEnding> read_line_ending(const ConfigValue& value) {
  return read_enum<format::LineEnding>(value, format::LINE_ENDING_NAMES);
}

constexpr std::array PROJECT_FIELDS = {
    defaulted_field<&ProjectConfig::entry_points, read_path_list>("entry-points"),
};

// Each spelling of a width has its own row and member, so neither overwrites the other and the
// resolving step can see which were written.
constexpr std::array RAW_FORMAT_FIELDS = {
    optional_field<&RawFormat::line_width, read_u32>("line-width"),
    optional_field<&RawFormat::indent_width, read_u32>("indent-width"),
    optional_field<&RawFormat::line_width_deprecated, read_u32>("line_width"),
    optional_field<&RawFormat::indent_width_deprecated, read_u32>("indent_width"),
    optional_field<&RawFormat::line_ending, read_line_ending>("line-ending"),
};

constexpr std::array RAW_JULIA_FIELDS = {
    optional_field<&RawJulia::version, read_string>("version"),
};

// These members are plain values, not optionals, so an absent `exclude` and an empty one look the
// same afterwards. A new key needs both a member and a row here.
constexpr std::array RAW_CONFIG_FIELDS = {
    defaulted_field<&RawConfig::project, read_project_config>("project"),
    defaulted_field<&RawConfig::format, read_raw_format>("format"),
    defaulted_field<&RawConfig::lint, deserialize_raw_lint>("lint"),
    defaulted_field<&RawConfig::julia, read_raw_julia>("julia"),
    defaulted_field<&RawConfig::exclude, deserialize_string_list>("exclude"),
    defaulted_field<&RawConfig::extend_exclude, deserialize_string_list>("extend-exclude"),
};

}  // namespace

ReadResult<RawConfig> deserialize_raw_config(const toml::Document& document) {
  return read_toml_document(document, read_raw_config);
}

ReadResult<RawConfig> read_raw_config(const ConfigValue& value) {
  return read_record(value, "RawConfig", RAW_CONFIG_FIELDS);
}

ReadResult<ProjectConfig> read_project_config(const ConfigValue& value) {
  return read_record(value, "ProjectConfig", PROJECT_FIELDS);
}

ReadResult<RawFormat> read_raw_format(const ConfigValue& value) {
  return read_record(value, "RawFormat", RAW_FORMAT_FIELDS);
}

ReadResult<RawJulia> read_raw_julia(const ConfigValue& value) {
  return read_record(value, "RawJulia", RAW_JULIA_FIELDS);
}

Result<RawConfig> deserialize_raw_config_json(const nlohmann::json& value) {
  // Unlike the TOML path, this returns a Result without byte range or key path, as JSON values
  // have no position in a file.
  return read_json_value(value, read_raw_config);
}

Result<ProjectConfig> deserialize_project_config_json(const nlohmann::json& value) {
  return read_json_value(value, read_project_config);
}

Result<RawFormat> deserialize_raw_format_json(const nlohmann::json& value) {
  return read_json_value(value, read_raw_format);
}

Result<RawJulia> deserialize_raw_julia_json(const nlohmann::json& value) {
  return read_json_value(value, read_raw_julia);
}

}  // namespace quelm::config
