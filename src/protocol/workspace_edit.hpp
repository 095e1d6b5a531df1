#pragma once
// The JSON of an edit of several documents: only "changes", one list of
// text edits per document URI.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/edits.hpp"
#include "protocol/text_edit.hpp"

namespace quelm::protocol {

// {"changes": {uri: edits}}.
nlohmann::json workspace_edit_json(const WorkspaceEdit& edit);

}  // namespace quelm::protocol
