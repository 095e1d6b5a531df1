#pragma once
// The workspace roots of a connection: the local paths of the client's
// workspace folders, or of its root URI when it lists no folder, in the
// client's order and without two that name the same folder.

#include <filesystem>
#include <vector>

#include "protocol/initialize_params.hpp"

namespace quelm::server {

std::vector<std::filesystem::path> workspace_roots(const protocol::InitializeParams& params);

}  // namespace quelm::server
