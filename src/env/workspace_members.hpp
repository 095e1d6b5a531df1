#pragma once
// The projects that Julia loads beside a root project as packages of the
// same environment: the folders of its `[workspace] projects` and of the
// `path` of its `[sources]` entries, and theirs in turn (each relative to
// the folder of the project that lists it), each folder once.
//
//   Project.toml       [workspace] projects = ["lib/A", "lib/B"]
//   lib/B/Project.toml [sources] C = {path = "../C"}
//   -> members lib/A, lib/B, lib/C
//
// A member shares the root's depots, manifest, installation and how the root
// was found; its name, UUID and [deps] are its own. It lists no manifest
// packages: the workspace's manifest is the root's, whose environment lists
// them.

#include <filesystem>
#include <vector>

#include "env/environment.hpp"

namespace quelm::env {

struct WorkspaceMembers {
  // In the order met, breadth first; the root itself is never among them.
  std::vector<Environment> environments;
  // A member project that cannot be read or parsed; its folder is skipped.
  std::vector<EnvironmentError> errors;
};

// A folder without a project file is passed over.
WorkspaceMembers workspace_members(const Environment& root);

}  // namespace quelm::env
