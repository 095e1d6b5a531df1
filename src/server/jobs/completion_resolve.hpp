#pragma once
// "completionItem/resolve": the item as the client sent it, with the
// declaration line of the library definition its data names as `detail`
// and that definition's docstring as `documentation`. Nothing else of the
// item changes; an item without usable data, or whose package or module is
// gone from the library, comes back unchanged.

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "db/database.hpp"
#include "protocol/request_values.hpp"

namespace quelm::server {

// Only after every read is the item changed, so a cancelled read leaves it
// as it came.
void resolve_completion_item(nlohmann::json& item, const std::optional<protocol::ResolveData>& data,
                             const db::DbSnapshot& snapshot);

}  // namespace quelm::server
