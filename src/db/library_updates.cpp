/*
 * Writes the library, project, workspace and root file inputs through the owner's handle. The
 * index writers replace their own fields and, when they have just created the singleton, fill the
 * others with empty values, so a reader that finds the index finds every field set. File lists are
 * built by turning paths into source files, dropping repeats and sorting by path. A complete
 * update ends with the workspace files, because their list is computed from the index values
 * stored just before.
 */
#include "db/library_updates.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "db/library_lookups.hpp"
#include "db/owner_handle.hpp"

namespace quelm::db {

namespace {

constexpr query::Durability HIGH = query::Durability::High;

// Builds the value in place, as write_field cannot: LibraryPackages is neither copied nor moved,
// since its lookup is made over its own map.
void set_packages(AnalysisDatabase& db, LibraryIndexInput index, env::PackageMap packages) {
  owner_handle(db).set(LIBRARY_PACKAGES, index, std::make_shared<const LibraryPackages>(std::move(packages)), HIGH);
}

}  // namespace

DependencyInfo dependency_info(const env::LibraryDep& dep) {
  switch (dep.source) {
    case env::PackageSource::TreeHash: return {dep.version, DependencyKind::Registered};
    case env::PackageSource::LocalPath: return {dep.version, DependencyKind::Development};
    case env::PackageSource::StandardLibrary: return {dep.version, DependencyKind::StandardLibrary};
  }
  // Reached only by a value outside the enumerators; it counts as registered.
  return {dep.version, DependencyKind::Registered};
}

void store_library_index(AnalysisDatabase& db, env::PackageMap packages, PackageRoots roots,
                         WorkspaceNames workspaces) {
  bool created = false;
  LibraryIndexInput index = singleton_for_write(db, LIBRARY_INDEX, created);
  set_packages(db, index, std::move(packages));
  write_field(db, LIBRARY_ROOTS, index, std::move(roots), HIGH);
  write_field(db, LIBRARY_WORKSPACES, index, std::move(workspaces), HIGH);
  // On an existing index the dependencies and scripts keep their values; only a new one needs them
  // filled.
  if (!created) return;
  write_field(db, LIBRARY_DEPS, index, DependencyMap{}, HIGH);
  write_field(db, LIBRARY_SCRIPTS, index, env::WorkspaceScripts{}, HIGH);
}

void set_library_deps(AnalysisDatabase& db, DependencyMap deps) {
  bool created = false;
  LibraryIndexInput index = singleton_for_write(db, LIBRARY_INDEX, created);
  write_field(db, LIBRARY_DEPS, index, std::move(deps), HIGH);
  // From here on the index is new, and its other four fields must be set before anything reads
  // them.
  if (!created) return;
  set_packages(db, index, {});
  write_field(db, LIBRARY_ROOTS, index, PackageRoots{}, HIGH);
  write_field(db, LIBRARY_WORKSPACES, index, WorkspaceNames{}, HIGH);
  write_field(db, LIBRARY_SCRIPTS, index, env::WorkspaceScripts{}, HIGH);
}

void set_library_scripts(AnalysisDatabase& db, env::WorkspaceScripts scripts) {
  bool created = false;
  LibraryIndexInput index = singleton_for_write(db, LIBRARY_INDEX, created);
  if (created) {
    set_packages(db, index, {});
    write_field(db, LIBRARY_ROOTS, index, PackageRoots{}, HIGH);
    write_field(db, LIBRARY_WORKSPACES, index, WorkspaceNames{}, HIGH);
    write_field(db, LIBRARY_DEPS, index, DependencyMap{}, HIGH);
  }
  write_field(db, LIBRARY_SCRIPTS, index, std::move(scripts), HIGH);
}

void update_library_index(AnalysisDatabase& db, env::PackageMap packages) {
  PackageRoots roots;
  WorkspaceNames workspaces;
  // The old roots and names are copied out because store_library_index replaces both along with
  // the packages. Without an index they stay empty, and the store creates one.
  if (std::optional<LibraryIndexInput> index = db.query_handle().singleton(LIBRARY_INDEX)) {
    roots = *db.query_handle().get(LIBRARY_ROOTS, *index);
    workspaces = *db.query_handle().get(LIBRARY_WORKSPACES, *index);
  }
  store_library_index(db, std::move(packages), std::move(roots), std::move(workspaces));
}

void update_project_files(AnalysisDatabase& db, const ProjectFilePaths& paths) {
  ProjectFileMap files;
  for (const auto& [name, path] : paths) {
    Result<SourceFile> file = db.source_file_for_path(path);
    // The map is stored whole, so a package whose file fails to read loses an entry it had before.
    if (file) files.emplace(name, *file);
  }
  bool created = false;
  ProjectFilesInput input = singleton_for_write(db, PROJECT_FILES, created);
  write_field(db, PROJECT_FILES_FILES, input, std::move(files), HIGH);
}

namespace {

// The list in path order.
void sort_by_path(const AnalysisDatabase& db, WorkspaceFileList& list) {
  // Each path is looked up once per file and not once per comparison. Paths order by component:
  // "a/b.jl" comes before "a-b.jl", although "-" sorts before "/" as a character.
  std::vector<std::pair<fs::path, SourceFile>> keyed;
  keyed.reserve(list.size());
  for (SourceFile file : list) keyed.emplace_back(db.source_file_path(file), file);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].second;
}

}  // namespace

void sync_workspace_files(AnalysisDatabase& db) {
  WorkspaceNames names = library_workspaces(db);
  if (names.empty()) return;
  WorkspaceFileList list;
  // Keyed by source file and not by path, so a file reached through two packages, or through a
  // package and a script, is listed once.
  std::set<SourceFile> seen;
  for (const std::string& name : names) {
    std::shared_ptr<const semantic::PackageSummary> package = library_package(db, name);
    std::optional<fs::path> root = library_package_root(db, name);
    // A name without a summary or a root adds no files; the others still do.
    if (!package || !root) continue;
    for (const fs::path& relative : package->files) {
      // The summary's file paths are relative to the package root, while those of the scripts
      // below are used as they stand.
      Result<SourceFile> file = db.source_file_for_path(*root / relative);
      if (file && seen.insert(*file).second) list.push_back(*file);
    }
  }
  for (const fs::path& path : library_scripts(db)->files) {
    Result<SourceFile> file = db.source_file_for_path(path);
    if (file && seen.insert(*file).second) list.push_back(*file);
  }
  sort_by_path(db, list);
  set_workspace_files(db, std::move(list));
}

void set_root_files(AnalysisDatabase& db, std::span<const fs::path> paths) {
  WorkspaceFileList list;
  std::set<SourceFile> seen;
  for (const fs::path& path : paths) {
    Result<SourceFile> file = db.source_file_for_path(path);
    if (file && seen.insert(*file).second) list.push_back(*file);
  }
  sort_by_path(db, list);
  // Sorting first makes this comparison independent of the order of `paths`. A missing singleton
  // reads as an empty list, so an empty result does not create one.
  if (list == root_files(db)) return;
  bool created = false;
  RootFilesInput input = singleton_for_write(db, ROOT_FILES, created);
  write_field(db, ROOT_FILES_FILES, input, std::move(list), query::Durability::Low);
}

// Stores the list as given: sorting it and dropping repeats is up to the caller.
void set_workspace_files(AnalysisDatabase& db, WorkspaceFileList files) {
  bool created = false;
  WorkspaceFilesInput input = singleton_for_write(db, WORKSPACE_FILES, created);
  write_field(db, WORKSPACE_FILES_FILES, input, std::move(files), query::Durability::Low);
}

// Takes the index by value and moves its large parts into the inputs.
void apply_library_index(AnalysisDatabase& db, env::LibraryIndex index) {
  update_project_files(db, ProjectFilePaths(index.project_files.begin(), index.project_files.end()));
  DependencyMap deps;
  for (const auto& [name, dep] : index.deps) deps.emplace(name, dependency_info(dep));
  // On a first load this call creates the singleton with empty packages, roots and names, which
  // store_library_index then replaces.
  set_library_deps(db, std::move(deps));
  set_library_scripts(db, std::move(index.scripts));
  store_library_index(db, std::move(index.packages), std::move(index.roots), std::move(index.workspaces));
  // Must come last: it reads back the names, roots, packages and scripts, and earlier it would
  // list the files of the previous index.
  sync_workspace_files(db);
}

}  // namespace quelm::db
