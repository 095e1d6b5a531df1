#pragma once
// `quelm.toml` as read, before resolution: what the file says and nothing
// more. Absent keys stay absent (or empty), both spellings of the widths are
// kept, and no value is interpreted; settings.hpp decides what they mean.
//
//   exclude = ["gen/"]                 # gitignore-style patterns
//   extend-exclude = []
//   [project]
//   entry-points = ["scripts/run.jl"]
//   [format]
//   line-width = 92                    # also the older `line_width`
//   indent-width = 4                   # also the older `indent_width`
//   line-ending = "auto"               # auto, lf, crlf or native
//   [lint]                             # raw_lint.hpp
//   [julia]
//   version = "1.10"
//
// A language client sends the same settings as JSON; the readers take a
// value of either source and follow the reading rules of reading_rules.hpp.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/result.hpp"
#include "config/config_value.hpp"
#include "config/raw_config_values.hpp"
#include "config/raw_lint.hpp"
#include "toml/document.hpp"

namespace quelm::config {

// `[project]`.
// A whole `quelm.toml`, parsed by the TOML reader.
ReadResult<RawConfig> deserialize_raw_config(const toml::Document& document);

// The readers of the records, for a value of either source.
ReadResult<RawConfig> read_raw_config(const ConfigValue& value);
ReadResult<ProjectConfig> read_project_config(const ConfigValue& value);
ReadResult<RawFormat> read_raw_format(const ConfigValue& value);
ReadResult<RawJulia> read_raw_julia(const ConfigValue& value);

// The values of a language client's settings; the error is the message alone.
Result<RawConfig> deserialize_raw_config_json(const nlohmann::json& value);
Result<ProjectConfig> deserialize_project_config_json(const nlohmann::json& value);
Result<RawFormat> deserialize_raw_format_json(const nlohmann::json& value);
Result<RawJulia> deserialize_raw_julia_json(const nlohmann::json& value);

}  // namespace quelm::config
