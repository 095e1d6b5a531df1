#pragma once
// The "data" that completion attaches to an item it wants resolved later:
// the symbol's module path (its first element names the package) and its
// name. Written as {"module_path": [...], "name": "..."}; read also in the
// two-element array form [module_path, name]. Any other value is none.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/request_values.hpp"

namespace quelm::protocol {

std::optional<ResolveData> read_resolve_data(const nlohmann::json& data);

// The "data" member of a completion item, read as above; none without one.
std::optional<ResolveData> read_item_resolve_data(const nlohmann::json& item);

}  // namespace quelm::protocol
