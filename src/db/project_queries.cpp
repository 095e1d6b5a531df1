/*
 * Builds the include graph of the workspace and answers per-file questions from it. A file's parse
 * gives its include edges, GraphWalk follows the edges of one file after another into a single
 * ProjectGraph, and host_module_of looks its file up in that graph. The bodies reach each other's
 * results only through the public fetching functions, so a result that comes out equal on a re-run
 * counts as unchanged for its readers. Declared dependencies are a separate branch, read from the
 * text of a project file and not from the graph.
 */
#include "db/project_queries.hpp"

#include <algorithm>
#include <unordered_map>

#include "db/library_inputs.hpp"
#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "env/environment_files.hpp"
#include "text/path.hpp"

namespace quelm::db {

namespace {

using fs::path;

std::shared_ptr<const IncludeEdges> include_edges_body(const DbSnapshot& db, SourceFile file) {
  std::shared_ptr<const ParsedDocument> parsed = parsed_document(db, file);
  return std::make_shared<const IncludeEdges>(
      semantic::collect_include_calls(parsed->root(), semantic::including_directory(db.source_file_path(file))));
}

std::shared_ptr<const DeclaredDeps> project_declared_deps_body(const DbSnapshot& db, SourceFile file) {
  path file_path = db.source_file_path(file);
  SharedText text = db.source_file_text(file);
  auto project = env::parse_project_toml(file_path, *text);
  // An empty optional, not an empty set: a project file that parses and declares nothing gives a
  // set with no names, and readers can tell the two apart.
  if (!project) return std::make_shared<const DeclaredDeps>();
  env::NameSet names;
  // Only the key texts are kept, so an edit of the project file that leaves its dependency names
  // alone gives an equal value.
  for (const env::ProjectEntry& entry : project->deps) names.insert(entry.key.text);
  return std::make_shared<const DeclaredDeps>(std::move(names));
}

// One walk over the include graph of every workspace package. A file is
// visited once per graph; the walk keeps its own stack, so a long chain of
// includes needs no room on the thread's.
class GraphWalk {
 public:
  GraphWalk(const DbSnapshot& db, ProjectGraph& graph) : db_(db), graph_(graph) {}

  // All files must be added before the first walk, since step records a target that files_ lacks
  // as unresolved. Keys are normalised because every lookup uses that form.
  void add_file(SourceFile file) { files_.insert_or_assign(text::normalize_path(db_.source_file_path(file)), file); }

  // Package P with root /w/P starts at /w/P/src/P.jl. Nothing is walked when that entry is no
  // workspace file, or when an earlier package's walk already reached it and gave it a place.
  void walk_package(const std::string& name, const path& root) {
    path entry = text::normalize_path(root / "src" / (name + ".jl"));
    auto file = files_.find(entry);
    if (file == files_.end() || finished_.contains(entry)) return;
    // Points at the caller's string, which child_module_path reads. The stack is drained before
    // the method returns, so the string need only live as long as the call.
    package_ = &name;
    enter(entry, file->second, {});
    while (!stack_.empty()) step();
  }

  // The files that the package's computed includes bring in and no include
  // of the walk reached: each in the module the harvest gave it, with what
  // it includes in turn.
  void walk_computed(const std::string& name, const path& root, const semantic::PackageSummary& package) {
    package_ = &name;
    for (const path& relative : package.computed_files) {
      path file_path = text::normalize_path(root / relative);
      auto file = files_.find(file_path);
      // The check is made anew for each file, because the walk of an earlier computed file may
      // have reached this one through its includes.
      if (file == files_.end() || finished_.contains(file_path)) continue;
      // The summary's map is asked with the relative path as the summary spells it, not with the
      // normalised one. A file that has no module there is placed at the package's top level.
      auto module = package.includes.find(relative);
      enter(file_path, file->second, module == package.includes.end() ? HostModulePath{} : module->second);
      while (!stack_.empty()) step();
    }
  }

 private:
  // One file whose includes are being followed. next_edge is the edge to take when the frame is on
  // top again, so the walk resumes there after a child's frame is popped.
  struct Frame {
    path file_path;
    HostModulePath module_path;
    std::shared_ptr<const IncludeEdges> edges;
    size_t next_edge = 0;
  };

  // Hashes the text, while the maps compare with the path's own ==, which goes by elements: "a//b"
  // equals "a/b" but has another text. Keys must be normalised for equal paths to land in one
  // bucket.
  struct PathHash {
    size_t operator()(const path& p) const { return std::hash<std::string>{}(p.native()); }
  };

  // Callers first make sure that finished_ has no entry for the path; this gives each file one
  // frame, one place in visited_files and one host module.
  void enter(const path& file_path, SourceFile file, HostModulePath module_path) {
    finished_.insert_or_assign(file_path, false);
    graph_.visited_files.push_back(file_path);
    // Copies the module path, since the frame below takes it by move.
    graph_.host_modules.insert_or_assign(file_path, module_path);
    stack_.push_back({file_path, std::move(module_path), include_edges(db_, file), 0});
  }

  // Closes the top frame or takes one edge of it. If A includes B and B includes A, the steps push
  // B, record the cycle from B to A, pop B, and pop A.
  void step() {
    Frame& top = stack_.back();
    if (top.next_edge == top.edges->size()) {
      finished_.insert_or_assign(top.file_path, true);
      stack_.pop_back();
      return;
    }
    // The index moves on before the edge is looked at, so each way out of this step, unresolved or
    // repeated targets included, makes progress and the loops in the walk methods end.
    const semantic::IncludeEdge& edge = (*top.edges)[top.next_edge++];
    if (!edge.target) {
      graph_.unresolved.push_back({top.file_path, edge.literal});
      return;
    }
    path target = text::normalize_path(*edge.target);
    auto file = files_.find(target);
    if (file == files_.end()) {
      graph_.unresolved.push_back({top.file_path, edge.literal});
      return;
    }
    // Recorded before the check for an earlier visit, so a second inclusion and one that closes a
    // cycle are listed too.
    graph_.includes[top.file_path].push_back(target);
    graph_.included_by[target].push_back(top.file_path);
    auto state = finished_.find(target);
    if (state != finished_.end()) {
      // Still false means that the target's frame is on the stack, so this edge leads back to an
      // open file; a file that includes itself counts. With true the target is merely included
      // again.
      if (!state->second) graph_.cycles.push_back({top.file_path, edge.literal, target});
      return;
    }
    // `top` is not used after this: entering may move the stack.
    enter(target, file->second, child_module_path(top.module_path, edge.module_path));
  }

  // The package's own module is not part of a host module path.
  HostModulePath child_module_path(const HostModulePath& base, const semantic::ModulePath& below) const {
    // In package P, an include written inside module Q of src/P.jl has the path [P, Q] and becomes
    // [Q]. From base [Q], a path [R] gives [Q, R]. The name is dropped only under an empty base,
    // so a deeper module that is also called P keeps its name.
    HostModulePath child = base;
    for (const semantic::Name& name : below) child.emplace_back(name.view());
    if (base.empty() && !child.empty() && child.front() == *package_) child.erase(child.begin());
    return child;
  }

  const DbSnapshot& db_;
  ProjectGraph& graph_;
  std::unordered_map<path, SourceFile, PathHash> files_;
  // No entry: not reached yet; false: on the stack; true: all its edges followed. It is kept from
  // one package to the next, so a shared file is walked once.
  std::unordered_map<path, bool, PathHash> finished_;
  std::vector<Frame> stack_;
  const std::string* package_ = nullptr;
};

std::shared_ptr<const ProjectGraph> project_graph_body(const DbSnapshot& db, query::Unit) {
  auto graph = std::make_shared<ProjectGraph>();
  std::optional<WorkspaceFilesInput> files = db.query_handle().singleton(WORKSPACE_FILES);
  std::optional<LibraryIndexInput> index = db.query_handle().singleton(LIBRARY_INDEX);
  if (!files || !index) return graph;
  WorkspaceNames names = *db.query_handle().get(LIBRARY_WORKSPACES, *index);
  // The order of the walks decides which package places a shared file, so it must not hang on the
  // order in which the names are stored.
  std::sort(names.begin(), names.end());
  std::shared_ptr<const PackageRoots> roots = db.query_handle().get(LIBRARY_ROOTS, *index);
  GraphWalk walk(db, *graph);
  for (SourceFile file : *db.query_handle().get(WORKSPACE_FILES_FILES, *files)) walk.add_file(file);
  for (const std::string& name : names) {
    auto root = roots->find(name);
    if (root != roots->end()) walk.walk_package(name, root->second);
  }
  // After every literal walk, so that a file some package includes by name
  // keeps the place that include gives it.
  for (const std::string& name : names) {
    auto root = roots->find(name);
    std::shared_ptr<const semantic::PackageSummary> package = library_package(db, name);
    if (root != roots->end() && package) walk.walk_computed(name, root->second, *package);
  }
  return graph;
}

// Reads the whole graph but yields one small value: when the graph changes and this file's module
// does not, the readers of this query need not run again.
std::shared_ptr<const HostModulePath> host_module_of_body(const DbSnapshot& db, SourceFile file) {
  path file_path = text::normalize_path(db.source_file_path(file));
  std::shared_ptr<const ProjectGraph> graph = project_graph(db);
  auto found = graph->host_modules.find(file_path);
  if (found == graph->host_modules.end()) return std::make_shared<const HostModulePath>();
  return std::make_shared<const HostModulePath>(found->second);
}

const query::Query<DbSnapshot, SourceFile, IncludeEdges> INCLUDE_EDGES{"include_edges", include_edges_body,
                                                                       query::equal_values<IncludeEdges>};
const query::Query<DbSnapshot, SourceFile, DeclaredDeps> PROJECT_DECLARED_DEPS{
    "project_declared_deps", project_declared_deps_body, query::equal_values<DeclaredDeps>};
const query::Query<DbSnapshot, query::Unit, ProjectGraph> PROJECT_GRAPH{"project_graph", project_graph_body,
                                                                        query::equal_values<ProjectGraph>};
const query::Query<DbSnapshot, SourceFile, HostModulePath> HOST_MODULE_OF{"host_module_of", host_module_of_body,
                                                                          query::equal_values<HostModulePath>};

}  // namespace

std::shared_ptr<const IncludeEdges> include_edges(const DbSnapshot& db, SourceFile file) {
  return INCLUDE_EDGES.fetch(db, file);
}

std::shared_ptr<const DeclaredDeps> project_declared_deps(const DbSnapshot& db, SourceFile file) {
  return PROJECT_DECLARED_DEPS.fetch(db, file);
}

std::shared_ptr<const ProjectGraph> project_graph(const DbSnapshot& db) { return PROJECT_GRAPH.fetch(db); }

std::shared_ptr<const HostModulePath> host_module_of(const DbSnapshot& db, SourceFile file) {
  return HOST_MODULE_OF.fetch(db, file);
}

std::shared_ptr<const env::NameSet> declared_deps_for_path(const DbSnapshot& db, const fs::path& path) {
  std::optional<SourceFile> file = db.file_id_for_path(path);
  std::optional<ProjectFilesInput> input = db.query_handle().singleton(PROJECT_FILES);
  if (!file || !input) return nullptr;
  std::shared_ptr<const ProjectFileMap> files = db.query_handle().get(PROJECT_FILES_FILES, *input);
  // Compares file ids with the map's values, so the spelling of the map's keys plays no part.
  bool listed = std::any_of(files->begin(), files->end(), [&](const auto& entry) { return entry.second == *file; });
  if (!listed) return nullptr;
  std::shared_ptr<const DeclaredDeps> deps = project_declared_deps(db, *file);
  if (!*deps) return nullptr;
  // Aliasing constructor: the pointer leads to the set inside the optional, while ownership is
  // shared with the whole DeclaredDeps. Nothing is copied, and the set lives as long as the caller
  // holds the result.
  return std::shared_ptr<const env::NameSet>(deps, &**deps);
}

}  // namespace quelm::db
