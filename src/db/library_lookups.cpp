/*
 * Reads the singleton inputs through a query handle and answers from them which packages, files
 * and scripts the workspace has and where a path stands among them. The plain lookups give null,
 * none or an empty value while their singleton is missing. On top of them, a stored query turns
 * workspace names and roots into source folders. A path is matched against these folders to find
 * its package; failing that, the scripts that include it are taken. The resulting module context
 * is then turned into the context that name resolution works with.
 */
#include "db/library_lookups.hpp"

#include "db/project_queries.hpp"
#include "text/path.hpp"

namespace quelm::db {

namespace {

// Gives the stored value itself, shared and not copied. Null means that the index singleton is
// missing: the update that creates it fills all five fields.
template <class T>
std::shared_ptr<const T> library_field(const DbSnapshot& db, const query::Field<LibraryIndexTag, T>& field) {
  std::optional<LibraryIndexInput> index = db.query_handle().singleton(LIBRARY_INDEX);
  if (!index) return nullptr;
  return db.query_handle().get(field, *index);
}

// How many components the path has.
size_t component_count(const std::filesystem::path& path) { return std::distance(path.begin(), path.end()); }

// Whether `path` is `dir` or lies below it, component by component.
bool path_starts_with(const std::filesystem::path& path, const std::filesystem::path& dir) {
  // Comparing components and not characters keeps "/w/A/src2/x.jl" out of "/w/A/src": the walk
  // stops at "src2" against "src". `dir` must not end in a separator, because its empty last
  // component would match nothing below it.
  auto [dir_end, path_end] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return dir_end == dir.end();
}

}  // namespace

std::shared_ptr<const LibraryPackages> library_packages(const DbSnapshot& db) {
  return library_field(db, LIBRARY_PACKAGES);
}

std::shared_ptr<const semantic::PackageSummary> library_package(const DbSnapshot& db, std::string_view name) {
  std::shared_ptr<const LibraryPackages> packages = library_packages(db);
  if (!packages) return nullptr;
  auto found = packages->map().find(name);
  // The caller shares ownership of the summary, so it stays valid after a later write replaces the
  // map.
  return found == packages->map().end() ? nullptr : found->second;
}

std::optional<std::filesystem::path> library_package_root(const DbSnapshot& db, std::string_view name) {
  std::shared_ptr<const PackageRoots> roots = library_field(db, LIBRARY_ROOTS);
  if (!roots) return std::nullopt;
  auto found = roots->find(name);
  if (found == roots->end()) return std::nullopt;
  return found->second;
}

std::optional<DependencyInfo> library_dep(const DbSnapshot& db, std::string_view name) {
  std::shared_ptr<const DependencyMap> deps = library_field(db, LIBRARY_DEPS);
  if (!deps) return std::nullopt;
  auto found = deps->find(name);
  if (found == deps->end()) return std::nullopt;
  return found->second;
}

WorkspaceNames library_workspaces(const DbSnapshot& db) {
  std::shared_ptr<const WorkspaceNames> names = library_field(db, LIBRARY_WORKSPACES);
  return names ? *names : WorkspaceNames{};
}

std::shared_ptr<const env::WorkspaceScripts> library_scripts(const DbSnapshot& db) {
  // Callers dereference the result unchecked, so a missing index is answered with one empty value,
  // made on first use and shared from then on.
  if (std::shared_ptr<const env::WorkspaceScripts> scripts = library_field(db, LIBRARY_SCRIPTS)) return scripts;
  static const auto none = std::make_shared<const env::WorkspaceScripts>();
  return none;
}

std::optional<SourceFile> project_file_id(const DbSnapshot& db, std::string_view package) {
  std::optional<ProjectFilesInput> input = db.query_handle().singleton(PROJECT_FILES);
  if (!input) return std::nullopt;
  std::shared_ptr<const ProjectFileMap> files = db.query_handle().get(PROJECT_FILES_FILES, *input);
  auto found = files->find(package);
  // A package is also missing here when its project file could not be read, since
  // update_project_files leaves such files out.
  if (found == files->end()) return std::nullopt;
  return found->second;
}

WorkspaceFileList workspace_files(const DbSnapshot& db) {
  std::optional<WorkspaceFilesInput> input = db.query_handle().singleton(WORKSPACE_FILES);
  if (!input) return {};
  return *db.query_handle().get(WORKSPACE_FILES_FILES, *input);
}

WorkspaceFileList root_files(const DbSnapshot& db) {
  std::optional<RootFilesInput> input = db.query_handle().singleton(ROOT_FILES);
  if (!input) return {};
  return *db.query_handle().get(ROOT_FILES_FILES, *input);
}

namespace {

// The normalised source folder of each workspace package that has a root,
// in the order of the names, with its depth.
struct SourceFolder {
  std::filesystem::path dir;
  // The component count of `dir`: "/w/A/src" has 4, the root directory being one of them.
  size_t depth = 0;
  // The name and not the summary, so that new summaries alone leave the folders equal.
  std::string package;
  friend bool operator==(const SourceFolder&, const SourceFolder&) = default;
};
using SourceFolders = std::vector<SourceFolder>;

// Reads the names and roots, not the packages. A re-index writes both fields again and so makes
// this run again, but the equal result keeps the change from reaching the readers.
std::shared_ptr<const SourceFolders> source_folders_body(const DbSnapshot& db, query::Unit) {
  auto folders = std::make_shared<SourceFolders>();
  std::shared_ptr<const WorkspaceNames> names = library_field(db, LIBRARY_WORKSPACES);
  if (!names) return folders;
  // Needs no null check: the names were found, so the singleton exists and its roots are filled.
  std::shared_ptr<const PackageRoots> roots = library_field(db, LIBRARY_ROOTS);
  for (const std::string& name : *names) {
    auto root = roots->find(name);
    if (root == roots->end()) continue;
    std::filesystem::path dir = text::normalize_path(root->second / "src");
    // Counted before the next line moves `dir` away.
    size_t depth = component_count(dir);
    folders->push_back({std::move(dir), depth, name});
  }
  return folders;
}

// Made once per library index rather than once per file asked about.
const query::Query<DbSnapshot, query::Unit, SourceFolders> WORKSPACE_SOURCE_FOLDERS{
    "workspace_source_folders", source_folders_body, query::equal_values<SourceFolders>};

}  // namespace

std::shared_ptr<const semantic::PackageSummary> workspace_package_for_path(const DbSnapshot& db,
                                                                           const std::filesystem::path& path) {
  std::shared_ptr<const SourceFolders> folders = WORKSPACE_SOURCE_FOLDERS.fetch(db);
  if (folders->empty()) return nullptr;
  std::filesystem::path normal = text::normalize_path(path);
  // Points into `folders`, which the shared pointer above keeps alive until the return.
  const SourceFolder* best = nullptr;
  for (const SourceFolder& folder : *folders) {
    if (!path_starts_with(normal, folder.dir)) continue;
    // With source folders "/w/A/src" (depth 4) and "/w/A/src/B/src" (depth 6), a file below the
    // second lies in both and goes to the second. The strict comparison keeps the first listed of
    // equal depths.
    if (!best || folder.depth > best->depth) best = &folder;
  }
  // The deepest folder decides alone: when its package has no summary the answer is null, without
  // falling back to a shallower folder.
  return best ? library_package(db, best->package) : nullptr;
}

std::optional<FileModuleContext> file_module_context(const DbSnapshot& db, const std::filesystem::path& path) {
  std::shared_ptr<const semantic::PackageSummary> package = workspace_package_for_path(db, path);
  if (!package) {
    // Also reached for a file inside a source folder whose package has no summary.
    std::vector<ScriptHostRef> scripts = workspace_script_hosts(db, path);
    if (scripts.empty()) return std::nullopt;
    return FileModuleContext{nullptr, {}, std::move(scripts), library_workspaces(db)};
  }
  FileModuleContext context{std::move(package), {}, {}, library_workspaces(db)};
  // For a path without a source file the module path stays empty, which stands for the package's
  // own module.
  if (std::optional<SourceFile> file = db.file_id_for_path(path)) context.module_path = *host_module_of(db, *file);
  return context;
}

semantic::ResolveContext file_resolve_context(const semantic::SemanticModel& model,
                                              const semantic::LibraryLookup& library, const FileModuleContext* module) {
  semantic::ResolveContext context{model, library, std::nullopt, nullptr, {}, std::nullopt};
  if (!module) return context;
  context.workspaces = module->workspaces;
  if (module->package) {
    // Engaged even when the path is empty, so that a file directly in the package's module differs
    // from one with no package at all.
    context.module_path.emplace();
    for (const std::string& name : module->module_path) context.module_path->emplace_back(name);
    // Borrowed from the summary that `module` holds, as the script programs below are; this is why
    // `module` must outlive the context.
    context.package_root = &module->package->root;
    context.package_name = module->package->package;
    return context;
  }
  if (module->scripts.empty()) return context;
  std::vector<semantic::ScriptHost>& hosts = context.hosts.emplace();
  hosts.reserve(module->scripts.size());
  for (const ScriptHostRef& script : module->scripts) hosts.push_back({script.module_path, script.program.get()});
  context.own_form_after_hosts = true;
  return context;
}

}  // namespace quelm::db
