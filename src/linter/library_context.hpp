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

// What the files of one run are linted against. So far only None: the
// library index and the script projects come with the rules that need them.
enum class ProjectContextKind : uint8_t { None };

struct ProjectContext {
  ProjectContextKind kind = ProjectContextKind::None;
};

// The file's LibraryContext for the command line: with no project context a
// standalone file over the built-in Base and Core, without dependencies.
LibraryContext library_context(const ProjectContext& project, const std::optional<std::filesystem::path>& path);

// A standalone context over the built-in Base and Core, shared by all callers.
LibraryContext builtin_library_context();

}  // namespace quelm::linter
