#pragma once
// The writes of the library, project and workspace inputs, made by the
// analysis thread when the index loader delivers. A complete update is
// applied as `apply_library_index` does: project files, dependencies and
// scripts, the index, then the workspace files (which read the index's names, roots and
// packages). A re-index of single packages merges its summaries into a copy
// of the current map, then calls `update_library_index` and
// `sync_workspace_files`.
//
// These writes do not compare with the old values: the engine's comparison
// of re-run query values keeps what did not change from spreading.

#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "db/database.hpp"
#include "db/library_inputs.hpp"

namespace quelm::db {

using ProjectFilePaths = std::map<std::string, std::filesystem::path, std::less<>>;

void store_library_index(AnalysisDatabase& db, env::PackageMap packages, PackageRoots roots, WorkspaceNames workspaces);
void set_library_deps(AnalysisDatabase& db, DependencyMap deps);
void set_library_scripts(AnalysisDatabase& db, env::WorkspaceScripts scripts);
// New packages; the roots and workspace names stay.
void update_library_index(AnalysisDatabase& db, env::PackageMap packages);
// Each project file read from disk when it has no source file yet; one that
// cannot be read is left out.
void update_project_files(AnalysisDatabase& db, const ProjectFilePaths& paths);
// The source files of every workspace package (each harvested file under
// its root) and of the workspace scripts, sorted by path, each once. Without
// workspace packages the list stays as it was.
void sync_workspace_files(AnalysisDatabase& db);
void set_workspace_files(AnalysisDatabase& db, WorkspaceFileList files);
// The files of the paths (each read from disk when it has no source file
// yet; one that cannot be read is left out), sorted by path, each once;
// nothing is written when they are the stored ones.
void set_root_files(AnalysisDatabase& db, std::span<const std::filesystem::path> paths);

// A complete update from an index, in the order above.
void apply_library_index(AnalysisDatabase& db, env::LibraryIndex index);

}  // namespace quelm::db
