#pragma once
// The ScriptFiles input: the files of the script projects that the script
// loader found from the configured entry points, the entry points of its
// last result, and whether a new load is under way. Repeated loads with the
// same result write nothing, so they invalidate nothing.

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "db/database.hpp"
#include "db/library_inputs.hpp"
#include "env/script_discovery.hpp"
#include "semantic/resolution.hpp"

namespace quelm::db {

// Document texts the analysis thread holds, by normalised path; they stand
// in for what the loader read.
using HeldTexts = std::map<std::filesystem::path, SharedText>;

// Installs a loader result: each file with the held text, else the text
// read, else none; `files` and `entries` are written only when they
// changed, and the pending flag is cleared.
void update_script_files(AnalysisDatabase& db, std::span<const std::filesystem::path> entry_points,
                         const std::map<std::filesystem::path, env::ScriptRead>& loaded, const HeldTexts& held);
// A new load was asked for; writes only when the flag changes.
void mark_scripts_pending(AnalysisDatabase& db);
// True while a load is pending, and before the first one was installed.
bool scripts_pending(const DbSnapshot& db);

struct ScriptProgramsForPaths {
  std::vector<std::shared_ptr<const semantic::ScriptProgram>> programs;  // one per entry path, in order
  // A load is pending, or an entry path is not among those of the last load.
  bool incomplete = false;
};

ScriptProgramsForPaths script_program_for_path(const DbSnapshot& db,
                                               std::span<const std::filesystem::path> entry_paths);

}  // namespace quelm::db
