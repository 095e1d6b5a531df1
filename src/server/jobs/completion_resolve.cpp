/*
 * Fills in a completion item's detail and documentation from the fields looked up for its resolve
 * data.
 */
#include "server/jobs/completion_resolve.hpp"

#include <nlohmann/json.hpp>

#include "ide/completion/completion_resolve.hpp"

namespace quelm::server {

void resolve_completion_item(nlohmann::json& item, const std::optional<protocol::ResolveData>& data,
                             const db::DbSnapshot& snapshot) {
  // Indexing by key below needs an object: nlohmann's json throws on an array or string.
  if (!data || !item.is_object()) return;
  ide::ResolvedFields fields = ide::resolve_completion_fields(snapshot, *data);
  if (fields.detail) item["detail"] = std::move(*fields.detail);
  if (fields.documentation) item["documentation"] = {{"kind", "markdown"}, {"value", std::move(*fields.documentation)}};
}

}  // namespace quelm::server
