#pragma once
// Which files the lint command and the server analyse as parts of the
// configured script programs: one program per entry point, built from the
// files on disk. A program that could not be followed completely puts every
// file in scope, since any file might be one it reaches.

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "common/result.hpp"
#include "env/script_discovery.hpp"
#include "semantic/resolution.hpp"

namespace quelm::env {

struct ProjectScope {
  std::vector<std::shared_ptr<const semantic::ScriptProgram>> programs;  // in entry-point order
  bool unrestricted = false;                                             // every file is in scope
};

// One program per entry point over the given files: those discovered on
// disk, or those with a text that stands in for one of them.
ProjectScope build_script_programs(std::span<const std::filesystem::path> entry_points, const ScriptFileSource& files);

// Discovers the files of the entry points and builds their programs. Fails
// with "cannot read script entry point ENTRY: REASON" for the first entry
// point that cannot be read, ENTRY as given; unreadable included files only
// make their programs incomplete. Call it on a large stack.
Result<ProjectScope> check_script_entry_points(std::span<const std::filesystem::path> entry_points);

// The same with the discovery kept, for callers that also show what was read.
Result<ProjectScope> check_script_entry_points(std::span<const std::filesystem::path> entry_points,
                                               const ScriptDiscovery& discovery);

bool path_in_project_scope(const ProjectScope& scope, const std::filesystem::path& path);

}  // namespace quelm::env
