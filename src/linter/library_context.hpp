#pragma once
// A file's place in the library and project world, made by the caller of
// lint_file: who hosts the file, how package summaries are looked up, and
// the dependencies its project declares.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "env/project_scope.hpp"
#include "semantic/library_lookup.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::linter {

enum class HostKind : uint8_t {
  Unavailable,  // no module context at all: names cannot be judged
  Standalone,   // outside every known package
  Package,      // inside a package of the library index
};

// The package that owns a file and the file's module inside it.
struct PackageHost {
  std::shared_ptr<const semantic::PackageSummary> package;
  std::vector<std::string> module_path;  // below the package's root module
};

using DependencySet = std::set<std::string, std::less<>>;

// The file's place in the library and project world.
struct LibraryContext {
  HostKind host = HostKind::Standalone;
  std::optional<PackageHost> package;  // present exactly for HostKind::Package
  // Never null: without a library index it looks up the built-in Base and Core.
  std::shared_ptr<const semantic::LibraryLookup> lookup;
  // The `[deps]` of the file's project; null when not known.
  std::shared_ptr<const DependencySet> declared_dependencies;
};

// What the files of one run are linted against: nothing beyond the built-in
// Base and Core, or the script programs of the configured entry points. The
// library index joins them with the rules that need it.
enum class ProjectContextKind : uint8_t { None, Scripts };

struct ProjectContext {
  ProjectContextKind kind = ProjectContextKind::None;
  // Of Scripts: the programs of the entry points, borrowed for the run.
  const env::ProjectScope* scripts = nullptr;
};

// The script programs a file is linted in: those of a scripts context when
// the path lies within them, else null (also without a path).
const env::ProjectScope* scripts_hosting(const ProjectContext& project,
                                         const std::optional<std::filesystem::path>& path);

// The file's LibraryContext for the command line: a standalone file over the
// built-in Base and Core, without dependencies. A file of the script
// programs stays standalone whatever else would own it: it is read as a part
// of its scripts, not as a package file.
LibraryContext library_context(const ProjectContext& project, const std::optional<std::filesystem::path>& path);

// A standalone context over the built-in Base and Core, shared by all callers.
LibraryContext builtin_library_context();

}  // namespace quelm::linter
