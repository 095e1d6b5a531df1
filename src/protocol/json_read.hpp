#pragma once
// Field readers for the decoders of parameters. They never throw: a field of
// the wrong type is an error value naming the field ("rootUri: expected a
// string, got number"); an absent field and a null one are both absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "text/uri.hpp"

namespace quelm::protocol {

// The object under `key`; nullptr when absent or null.
Result<const nlohmann::json*> object_field(const nlohmann::json& object, std::string_view key);
Result<const nlohmann::json*> array_field(const nlohmann::json& object, std::string_view key);
Result<std::optional<std::string>> string_field(const nlohmann::json& object, std::string_view key);
Result<std::optional<bool>> bool_field(const nlohmann::json& object, std::string_view key);
Result<std::optional<int64_t>> integer_field(const nlohmann::json& object, std::string_view key);
// A text that must parse as a URI.
Result<std::optional<text::Uri>> uri_field(const nlohmann::json& object, std::string_view key);

// "expected an object, got array", for a value the caller checked itself.
std::string wrong_type(std::string_view key, std::string_view expected, const nlohmann::json& value);

}  // namespace quelm::protocol
