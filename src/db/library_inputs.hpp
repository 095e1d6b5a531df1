#pragma once
// The world around the open documents, as five singleton inputs: the
// library index of the Julia environment (its package summaries, their root
// folders, the names of the workspace packages, the manifest's dependencies
// and the workspace's test and documentation scripts), the project files of
// the workspace packages, every source file of those packages and scripts,
// every Julia file below the workspace roots, and the files of the script
// projects that the configured entry points reach.
//
// The library index and the project files change rarely and are written
// with high durability, so that an edit of a document never makes the
// engine look again at what was derived from them alone; the workspace and
// script files are low. A singleton is created by the first update that
// finds it missing; the fields that update does not give start empty.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/source_file.hpp"
#include "env/base_exports.hpp"
#include "env/library_index.hpp"
#include "query/engine.hpp"

namespace quelm::db {

namespace fs = std::filesystem;

enum class DependencyKind : uint8_t { Registered = 0, Development = 1, StandardLibrary = 2 };

struct DependencyInfo {
  std::optional<std::string> version;
  DependencyKind kind = DependencyKind::Registered;
  friend bool operator==(const DependencyInfo&, const DependencyInfo&) = default;
};

// A manifest dependency found by tree hash is registered, one by path is
// developed, one of the installation is a standard library.
DependencyInfo dependency_info(const env::LibraryDep& dep);

// The stored package map with name resolution's view of it, which indexes
// Base's and Core's exports once per store rather than once per query run.
// It holds no database handle: keeping it never delays a write.
class LibraryPackages {
 public:
  explicit LibraryPackages(env::PackageMap packages) : packages_(std::move(packages)), lookup_(packages_) {}
  LibraryPackages(const LibraryPackages&) = delete;
  LibraryPackages& operator=(const LibraryPackages&) = delete;

  const env::PackageMap& map() const { return packages_; }
  const semantic::LibraryLookup& lookup() const { return lookup_; }

 private:
  env::PackageMap packages_;
  env::PackageMapLookup lookup_;  // over packages_
};

using PackageRoots = std::map<std::string, fs::path, std::less<>>;
using WorkspaceNames = std::vector<std::string>;
using DependencyMap = std::map<std::string, DependencyInfo, std::less<>>;
// Package name to the source file of its project file.
using ProjectFileMap = std::map<std::string, SourceFile, std::less<>>;
// Sorted by path, each file once.
using WorkspaceFileList = std::vector<SourceFile>;
// Normalised path to its file; none for a file whose text could not be read.
using ScriptFileMap = std::map<fs::path, std::optional<SourceFile>>;
// Normalised entry paths, sorted, each once.
using ScriptEntries = std::vector<fs::path>;

struct LibraryIndexTag;
struct ProjectFilesTag;
struct WorkspaceFilesTag;
struct RootFilesTag;
struct ScriptFilesTag;

using LibraryIndexInput = query::InputId<LibraryIndexTag>;
using ProjectFilesInput = query::InputId<ProjectFilesTag>;
using WorkspaceFilesInput = query::InputId<WorkspaceFilesTag>;
using RootFilesInput = query::InputId<RootFilesTag>;
using ScriptFilesInput = query::InputId<ScriptFilesTag>;

inline const query::InputKind<LibraryIndexTag> LIBRARY_INDEX{"LibraryIndex"};
inline const query::Field<LibraryIndexTag, LibraryPackages> LIBRARY_PACKAGES{LIBRARY_INDEX, "packages"};
inline const query::Field<LibraryIndexTag, PackageRoots> LIBRARY_ROOTS{LIBRARY_INDEX, "roots"};
inline const query::Field<LibraryIndexTag, WorkspaceNames> LIBRARY_WORKSPACES{LIBRARY_INDEX, "workspaces"};
inline const query::Field<LibraryIndexTag, DependencyMap> LIBRARY_DEPS{LIBRARY_INDEX, "deps"};
// The workspace's test and documentation scripts, whose files join the
// workspace files.
inline const query::Field<LibraryIndexTag, env::WorkspaceScripts> LIBRARY_SCRIPTS{LIBRARY_INDEX, "scripts"};

inline const query::InputKind<ProjectFilesTag> PROJECT_FILES{"ProjectFiles"};
inline const query::Field<ProjectFilesTag, ProjectFileMap> PROJECT_FILES_FILES{PROJECT_FILES, "files"};

inline const query::InputKind<WorkspaceFilesTag> WORKSPACE_FILES{"WorkspaceFiles"};
inline const query::Field<WorkspaceFilesTag, WorkspaceFileList> WORKSPACE_FILES_FILES{WORKSPACE_FILES, "files"};

// The files `quelm lint ROOT` would lint, for each workspace root: the
// files that include a document, wherever they lie below a root.
inline const query::InputKind<RootFilesTag> ROOT_FILES{"RootFiles"};
inline const query::Field<RootFilesTag, WorkspaceFileList> ROOT_FILES_FILES{ROOT_FILES, "files"};

inline const query::InputKind<ScriptFilesTag> SCRIPT_FILES{"ScriptFiles"};
inline const query::Field<ScriptFilesTag, ScriptFileMap> SCRIPT_FILES_FILES{SCRIPT_FILES, "files"};
inline const query::Field<ScriptFilesTag, ScriptEntries> SCRIPT_FILES_ENTRIES{SCRIPT_FILES, "entries"};
inline const query::Field<ScriptFilesTag, bool> SCRIPT_FILES_PENDING{SCRIPT_FILES, "pending"};

}  // namespace quelm::db
