#pragma once
// The workspace scripts as programs: each test runner and documentation
// builder of the workspace (the LibraryIndex input's scripts) walked over
// the workspace files, so that a file they include resolves its names in
// the modules the scripts include it at, through the packages they load:
//
//   test/runtests.jl   using P; include("api.jl")
//   test/api.jl        f(1)          -> P's export f, in Main

#include <filesystem>
#include <memory>
#include <vector>

#include "db/database.hpp"
#include "semantic/resolution.hpp"

namespace quelm::db {

// One program per script entry, in the entries' order; equal programs
// count as unchanged.
using WorkspaceScriptPrograms = std::vector<std::shared_ptr<const semantic::ScriptProgram>>;

std::shared_ptr<const WorkspaceScriptPrograms> workspace_script_programs(const DbSnapshot& db);

// A workspace script program that includes a file, and the module path it
// includes the file at.
struct ScriptHostRef {
  std::shared_ptr<const semantic::ScriptProgram> program;
  semantic::HostPath module_path;
};

// Each workspace script program that reaches the path, once per module path
// it includes it at; empty for a file no script reaches.
std::vector<ScriptHostRef> workspace_script_hosts(const DbSnapshot& db, const std::filesystem::path& path);

}  // namespace quelm::db
