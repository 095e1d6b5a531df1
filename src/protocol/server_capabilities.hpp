#pragma once
// The capabilities the server announces in its initialize result.

#include <nlohmann/json.hpp>

#include "text/line_index.hpp"

namespace quelm::protocol {

// The capabilities object for the negotiated encoding; "diagnosticProvider"
// only when the client pulls diagnostics.
nlohmann::json server_capabilities(text::PositionEncoding encoding, bool pull_diagnostics);

// The file filters of the rename operations: Julia files and folders.
nlohmann::json file_operation_filters();

}  // namespace quelm::protocol
