#pragma once
// The "data" that completion attaches to an item it wants resolved later:
// the symbol's module path (its first element names the package) and its
// name. Written as {"module_path": [...], "name": "..."}; read also in the
// two-element array form [module_path, name]. Any other value is none.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quelm::protocol {

struct ResolveData {
  std::vector<std::string> module_path;
  std::string name;
  friend bool operator==(const ResolveData&, const ResolveData&) = default;
};

std::optional<ResolveData> read_resolve_data(const nlohmann::json& data);

}  // namespace quelm::protocol
