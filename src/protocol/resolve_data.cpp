/*
 * Reads a symbol's module path and name out of untyped JSON, giving none for a wrong shape instead
 * of throwing; both accepted forms end in one helper that does the type checks.
 */
#include "protocol/resolve_data.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;

std::optional<ResolveData> resolve_data_of(const json& module_path, const json& name) {
  if (!module_path.is_array() || !name.is_string()) return std::nullopt;
  ResolveData out;
  out.module_path.reserve(module_path.size());
  for (const json& part : module_path) {
    // One part that is not a text rejects the whole path, which also keeps get from throwing; an
    // empty array passes and gives an empty module_path.
    if (!part.is_string()) return std::nullopt;
    out.module_path.push_back(part.get<std::string>());
  }
  out.name = name.get<std::string>();
  return out;
}

}  // namespace

std::optional<ResolveData> read_resolve_data(const json& data) {
  // An array of any other length, say three elements, falls to the object test below and gives
  // none.
  if (data.is_array() && data.size() == 2) return resolve_data_of(data[0], data[1]);
  if (!data.is_object()) return std::nullopt;
  auto module_path = data.find("module_path");
  auto name = data.find("name");
  if (module_path == data.end() || name == data.end()) return std::nullopt;
  return resolve_data_of(*module_path, *name);
}

std::optional<ResolveData> read_item_resolve_data(const json& item) {
  if (!item.is_object()) return std::nullopt;
  auto data = item.find("data");
  if (data == item.end()) return std::nullopt;
  return read_resolve_data(*data);
}

}  // namespace quelm::protocol
