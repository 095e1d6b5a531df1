#pragma once
// Reads of the library, project and workspace inputs, on any handle; inside
// a query body each is a tracked read. Without the singleton they read,
// they give none or the empty value.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "db/library_inputs.hpp"
#include "db/workspace_script_queries.hpp"

namespace quelm::db {

// A host module path: the module names, below the package's own module,
// inside which a file's code is included.
using HostModulePath = std::vector<std::string>;

// The stored package map and its lookup; null before the index exists.
std::shared_ptr<const LibraryPackages> library_packages(const DbSnapshot& db);
// The summary of the package of exactly that name, or null.
std::shared_ptr<const semantic::PackageSummary> library_package(const DbSnapshot& db, std::string_view name);
std::optional<std::filesystem::path> library_package_root(const DbSnapshot& db, std::string_view name);
std::optional<DependencyInfo> library_dep(const DbSnapshot& db, std::string_view name);
WorkspaceNames library_workspaces(const DbSnapshot& db);
// The workspace's test and documentation scripts; empty before the index
// exists. Never null.
std::shared_ptr<const env::WorkspaceScripts> library_scripts(const DbSnapshot& db);

std::optional<SourceFile> project_file_id(const DbSnapshot& db, std::string_view package);
WorkspaceFileList workspace_files(const DbSnapshot& db);
WorkspaceFileList root_files(const DbSnapshot& db);

// The workspace package whose source folder (its root's "src") holds the
// path: the deepest such folder, the first listed of equal ones; null when
// none does or the index has no summary of it.
std::shared_ptr<const semantic::PackageSummary> workspace_package_for_path(const DbSnapshot& db,
                                                                           const std::filesystem::path& path);

// Where a file of the workspace stands: in a workspace package, at a module
// path of it, or, for a file of no package, in the workspace script programs
// that include it (then `package` is null and `scripts` not empty).
struct FileModuleContext {
  std::shared_ptr<const semantic::PackageSummary> package;
  HostModulePath module_path;  // empty when the database has no file of the path
  std::vector<ScriptHostRef> scripts = {};
  // The workspace packages, whose globals the file's uses lead to.
  WorkspaceNames workspaces = {};
};

// The workspace package of the path and the path's host module path; else
// the workspace scripts that include the path; else none.
std::optional<FileModuleContext> file_module_context(const DbSnapshot& db, const std::filesystem::path& path);

// The resolution context of `model` in the file's place: in its package at
// its module path, or in the hosts of the scripts that include it (the own
// form answering where they leave a name open), with the workspace's
// packages; a bare context without a place. It points into `module`, which
// must outlive it.
semantic::ResolveContext file_resolve_context(const semantic::SemanticModel& model,
                                              const semantic::LibraryLookup& library, const FileModuleContext* module);
inline semantic::ResolveContext file_resolve_context(const semantic::SemanticModel& model,
                                                     const semantic::LibraryLookup& library,
                                                     const std::optional<FileModuleContext>& module) {
  return file_resolve_context(model, library, module ? &*module : nullptr);
}

}  // namespace quelm::db
