/*
 * Builds the record that tells the linter what a file's names resolve against and which package,
 * if any, hosts it. ProjectLibrary turns a library index into a shared lookup and one row per
 * workspace package with a known folder. For each file, library_context starts from that library,
 * or from the built-in modules without one, and matches the path against the rows. Membership in
 * the script programs is applied last, because it overrides package hosting.
 */
#include "linter/library_context.hpp"

#include <algorithm>

#include "env/base_exports.hpp"
#include "env/environment_files.hpp"
#include "env/library_index.hpp"
#include "env/package_extensions.hpp"
#include "semantic/summary_lookups.hpp"
#include "text/path.hpp"

namespace quelm::linter {

// Without a library index names still resolve against the built-in Base and
// Core, so that `println` is Base's and not an unknown name.
LibraryContext builtin_library_context() {
  // Built on the first call; every context returned afterwards shares this one lookup.
  static const auto lookup = std::make_shared<const env::PackageMapLookup>(env::init_base_exports());
  return {HostKind::Standalone, std::nullopt, lookup, nullptr};
}

const env::ProjectScope* scripts_hosting(const ProjectContext& project,
                                         const std::optional<std::filesystem::path>& path) {
  if (project.kind != ProjectContextKind::Scripts || !project.scripts || !path) return nullptr;
  return env::path_in_project_scope(*project.scripts, *path) ? project.scripts : nullptr;
}

bool is_builtin_summary(const semantic::ModuleSummary& module) {
  const env::PackageMap& builtin = env::init_base_exports();
  // Compares addresses, not names: a user module called Base, or a copy of the built-in summary,
  // does not match.
  return std::ranges::any_of(builtin, [&](const auto& entry) { return &entry.second->root == &module; });
}

bool re_exports(const semantic::ModuleSummary& module) { return semantic::module_re_exports(module); }

bool names_not_all_known(const semantic::ModuleSummary& module) { return module.computed_names || re_exports(module); }

PackageHost package_host(std::shared_ptr<const semantic::PackageSummary> package, std::vector<std::string> module_path,
                         const std::filesystem::path& relative) {
  // Read before the return moves the package away. A null package counts as not computed.
  bool computed = package && semantic::reached_by_computed_include(*package, relative);
  return {std::move(package), std::move(module_path), computed};
}

void add_extension_facts(LibraryContext& context, const env::ProjectToml& parent,
                         const std::filesystem::path& package_folder, const std::filesystem::path& path) {
  std::filesystem::path ext = text::normalize_path(package_folder) / "ext";
  // Both sides are normalised first, since lexically_relative compares components as text: folder
  // "/w/Foo" and path "/w/Foo/ext/FooExt.jl" give "FooExt.jl".
  std::filesystem::path relative = text::normalize_path(path).lexically_relative(ext);
  context.declared_dependencies = std::make_shared<const DependencySet>(env::extension_dependencies(parent));
  context.extension_part = env::extension_file_role(parent, relative) == env::ExtensionFileRole::Part;
}

namespace {

// The project record of a workspace package's folder, read from disk.
std::optional<env::ProjectToml> read_folder_project(const std::filesystem::path& folder) {
  // No project file, or one that fails to read, both give nullopt; the caller then keeps
  // extension_of but adds no extension facts.
  std::optional<std::filesystem::path> file = env::find_project_file(folder);
  if (!file) return std::nullopt;
  auto project = env::read_project_toml(*file);
  if (!project) return std::nullopt;
  return std::move(*project);
}

// A workspace package's row: the files its harvest walked, each with the
// sub-modules around its include.
text::PackageRow workspace_row(const std::string& name, const std::filesystem::path& folder,
                               const semantic::PackageSummary* summary) {
  text::PackageRow row{name, folder, {}};
  // The callback keeps a bare pointer, so the summary must outlive the row. Without a summary the
  // callback stays empty.
  if (summary)
    row.module_path_of = [summary](const std::filesystem::path& relative) -> std::optional<text::ModulePath> {
      auto found = summary->includes.find(relative);
      if (found == summary->includes.end()) return std::nullopt;
      return found->second;
    };
  return row;
}

LibraryContext index_library_context(const ProjectLibrary& library, const std::optional<std::filesystem::path>& path) {
  LibraryContext context{HostKind::Standalone, std::nullopt, library.lookup, nullptr};
  context.workspace_packages = library.workspaces;
  if (!path) return context;
  if (std::optional<uint32_t> row = text::extension_owner_of_file(library.rows, *path)) {
    context.extension_of = library.rows[*row].name;
    if (std::optional<env::ProjectToml> parent = read_folder_project(library.rows[*row].folder))
      add_extension_facts(context, *parent, library.rows[*row].folder, *path);
  }
  // The binary search relies on the list being sorted and holding normalised paths.
  context.script_behind_computed_include =
      std::ranges::binary_search(library.index.scripts.computed, text::normalize_path(*path));
  std::optional<text::OwningPackage> owner = text::owning_package_of_file(library.rows, *path);
  if (!owner) return context;
  auto package = library.index.packages.find(owner->name);
  // A row can match although the index holds no summary of that name; the file then stays
  // standalone, with any extension facts set above.
  if (package == library.index.packages.end()) return context;
  context.host = HostKind::Package;
  // For folder "/w/Foo" and file "/w/Foo/src/a.jl" this is "src/a.jl".
  std::filesystem::path relative =
      text::normalize_path(*path).lexically_relative(text::normalize_path(library.rows[owner->row].folder));
  context.package = package_host(package->second, std::move(owner->module_path), relative);
  // Only module_path was moved out of the owner, so its name is still valid here. Without an
  // entry, the dependencies set so far stay.
  auto deps = library.index.declared_deps.find(owner->name);
  if (deps != library.index.declared_deps.end()) context.declared_dependencies = deps->second;
  return context;
}

}  // namespace

ProjectLibrary::ProjectLibrary(const env::LibraryIndex& given)
    : index(given),
      lookup(std::make_shared<const env::PackageMapLookup>(given.packages)),
      workspaces(std::make_shared<const std::vector<std::string>>(given.workspaces)) {
  for (const std::string& name : index.workspaces) {
    auto root = index.roots.find(name);
    // A workspace package without a known folder gets no row and so cannot own files, yet its name
    // stays in workspaces.
    if (root == index.roots.end()) continue;
    rows.push_back(workspace_row(name, root->second, env::library_package(index.packages, name)));
  }
}

LibraryContext library_context(const ProjectContext& project, const std::optional<std::filesystem::path>& path) {
  LibraryContext context = project.library ? index_library_context(*project.library, path) : builtin_library_context();
  // A file of the script programs is read as a part of its scripts.
  if (scripts_hosting(project, path)) {
    // Host and package change together, since a package is present only for a package host. The
    // lookup stays, so names still resolve against the library.
    context.host = HostKind::Standalone;
    context.package.reset();
    context.declared_dependencies = nullptr;
    context.extension_part = false;
  }
  return context;
}

}  // namespace quelm::linter
