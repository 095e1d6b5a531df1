#pragma once
// A file's place in the library and project world, made by the caller of
// lint_file: who hosts the file, how package summaries are looked up, and
// the dependencies its project declares.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "env/project_scope.hpp"
#include "semantic/library_lookup.hpp"
#include "semantic/summary_includes.hpp"
#include "text/owning_package.hpp"

namespace quelm::env {
struct LibraryIndex;
struct ProjectToml;
}  // namespace quelm::env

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
  // The package reaches the file only through a computed include
  // (`for f in files include(f) end`): taken in, not proven.
  bool computed = false;
};

// The host of a file of the package, `relative` to the package's folder.
PackageHost package_host(std::shared_ptr<const semantic::PackageSummary> package, std::vector<std::string> module_path,
                         const std::filesystem::path& relative);

using DependencySet = std::set<std::string, std::less<>>;

// The file's place in the library and project world.
struct LibraryContext {
  HostKind host = HostKind::Standalone;
  std::optional<PackageHost> package;  // present exactly for HostKind::Package
  // Never null: without a library index it looks up the built-in Base and Core.
  std::shared_ptr<const semantic::LibraryLookup> lookup;
  // The `[deps]` of the file's project; null when not known.
  std::shared_ptr<const DependencySet> declared_dependencies;
  // The workspace package whose `ext/` holds the file: a package extension
  // (or a file one includes), a module that loads the package and its weak
  // dependencies, which the library may not know. Empty otherwise.
  std::string extension_of = {};
  // A script that only a computed include of another script may bring in
  // (a test run by `for t in tests include(t) end`): it sees what its
  // includer sees, which is not known.
  bool script_behind_computed_include = false;
  // A file of an extension other than its entry file: included by the
  // entry, whose names it sees, even when linted without it.
  bool extension_part = false;
  // The names of the workspace packages, whose summaries (and those of their
  // extensions) the lookup holds: the family that may add methods to the
  // host package's functions. Null when not known.
  std::shared_ptr<const std::vector<std::string>> workspace_packages = nullptr;
  // Whether a file of the workspace reads the dotted name (`Pkg.Sub.f`, also
  // through a module alias): an import of a package module that only such
  // names read is used. Empty when not known.
  std::function<bool(std::string_view)> workspace_reads_qualified = {};
};

// The facts of a file below the `ext/` folder of the workspace package
// whose folder is `package_folder` and whose project record is `parent`:
// the packages it may load are the package, its dependencies and its weak
// dependencies, and a file that is no extension's entry is a part of one.
void add_extension_facts(LibraryContext& context, const env::ProjectToml& parent,
                         const std::filesystem::path& package_folder, const std::filesystem::path& path);

// The library index of a run with what each file's lint asks of it, made
// once per run: the lookup over its packages and the rows of its workspace
// packages, which alone own linted files. The index must outlive it.
struct ProjectLibrary {
  explicit ProjectLibrary(const env::LibraryIndex& index);

  const env::LibraryIndex& index;
  std::shared_ptr<const semantic::LibraryLookup> lookup;
  std::vector<text::PackageRow> rows;
  std::shared_ptr<const std::vector<std::string>> workspaces;
};

// What the files of one run are linted against: nothing beyond the built-in
// Base and Core, a library index, or the script programs of the configured
// entry points (with the library index when there is one).
enum class ProjectContextKind : uint8_t { None, Library, Scripts };

struct ProjectContext {
  ProjectContextKind kind = ProjectContextKind::None;
  // Of Scripts: the programs of the entry points, borrowed for the run.
  const env::ProjectScope* scripts = nullptr;
  // Of Library, and of Scripts when the index was built; borrowed.
  const ProjectLibrary* library = nullptr;
};

// The script programs a file is linted in: those of a scripts context when
// the path lies within them, else null (also without a path).
const env::ProjectScope* scripts_hosting(const ProjectContext& project,
                                         const std::optional<std::filesystem::path>& path);

// The file's LibraryContext for the command line. With a library index, a
// file of a workspace package's "src" folder that the package includes is
// hosted by the package, with the package's declared dependencies; every
// other file is standalone over the index. Without one, a standalone file
// over the built-in Base and Core. A file of the script programs stays
// standalone whatever else would own it: it is read as a part of its
// scripts, not as a package file.
LibraryContext library_context(const ProjectContext& project, const std::optional<std::filesystem::path>& path);

// A standalone context over the built-in Base and Core, shared by all callers.
LibraryContext builtin_library_context();

// Whether the module is the built-in Base or Core, whose summaries hold only
// exported and public names: no methods and no sub-modules, so that they
// prove what a module offers but never what it lacks.
bool is_builtin_summary(const semantic::ModuleSummary& module);

// Whether the module re-exports through `Reexport`: its `@reexport using
// Bar` is a macro call no summary follows, so its exports are not all known.
bool re_exports(const semantic::ModuleSummary& module);

// Whether the summary may lack names the module defines or exports: it
// re-exports, or its top level runs `eval`.
bool names_not_all_known(const semantic::ModuleSummary& module);

}  // namespace quelm::linter
