/*
 * Builds one program per workspace script entry and inverts the result into an index from file
 * path to the programs and module paths that reach it. Both steps are queries on the snapshot, and
 * the index takes its programs from the first, so the two share program objects. A host lookup
 * fetches the index, which fetches the programs, which walk the workspace files through the file
 * source below. The comparison given to each query decides when a recomputed value counts as equal
 * to the old one.
 */
#include "db/workspace_script_queries.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "db/library_inputs.hpp"
#include "db/library_lookups.hpp"
#include "db/script_queries.hpp"
#include "env/script_programs.hpp"
#include "text/path.hpp"

namespace quelm::db {

namespace {

namespace fs = std::filesystem;

// The workspace files by normalised path, their models fetched through the
// handle as a walk reaches them.
class WorkspaceScriptFiles final : public env::ScriptFileSource {
 public:
  // Keeps references to both arguments, so the snapshot and the scripts must outlive this object.
  // If two workspace files normalise to one path, the first listed stays, since emplace does not
  // overwrite.
  WorkspaceScriptFiles(const DbSnapshot& db, const env::WorkspaceScripts& scripts) : db_(db), scripts_(scripts) {
    for (SourceFile file : workspace_files(db))
      files_.emplace(text::normalize_path(db.source_file_path(file)).native(), file);
  }

  // The lookup compares exact text with normalised keys, so the path must arrive normalised. A
  // path outside the workspace files gives null.
  std::shared_ptr<const semantic::ScriptFile> script_file(const fs::path& path) const override {
    auto found = files_.find(path.native());
    return found == files_.end() ? nullptr : db::script_file(db_, found->second);
  }

  // The span points into the scripts' own map and is valid only as long as they are.
  std::span<const fs::path> adopted_files(const fs::path& runner) const override {
    auto found = scripts_.adopted.find(runner);
    if (found == scripts_.adopted.end()) return {};
    return found->second;
  }

 private:
  const DbSnapshot& db_;
  const env::WorkspaceScripts& scripts_;
  std::unordered_map<std::string, SourceFile> files_;
};

bool same_programs(const WorkspaceScriptPrograms& a, const WorkspaceScriptPrograms& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The address test comes first and spares the deep comparison for programs that are the same
    // object.
    if (a[i] != b[i] && *a[i] != *b[i]) return false;
  }
  return true;
}

std::shared_ptr<const WorkspaceScriptPrograms> workspace_script_programs_body(const DbSnapshot& db, query::Unit) {
  auto programs = std::make_shared<WorkspaceScriptPrograms>();
  std::shared_ptr<const env::WorkspaceScripts> scripts = library_scripts(db);
  // Leaves before the file source lists and normalises every workspace file.
  if (scripts->entries.empty()) return programs;
  WorkspaceScriptFiles files(db, *scripts);
  for (const fs::path& entry : scripts->entries)
    programs->push_back(std::make_shared<const semantic::ScriptProgram>(env::build_script_program(entry, files)));
  return programs;
}

const query::Query<DbSnapshot, query::Unit, WorkspaceScriptPrograms> WORKSPACE_SCRIPT_PROGRAMS{
    "workspace_script_programs", workspace_script_programs_body, same_programs};

// Every file the programs reach, with its hosts: one search per file,
// however many programs the workspace has.
using ScriptHostIndex = std::map<fs::path, std::vector<ScriptHostRef>>;

bool same_hosts(const ScriptHostIndex& a, const ScriptHostIndex& b) {
  // Programs are compared by address, so a rebuilt program with equal contents still counts as a
  // different host.
  auto same_ref = [](const ScriptHostRef& x, const ScriptHostRef& y) {
    return x.program == y.program && x.module_path == y.module_path;
  };
  return std::ranges::equal(a, b, [&](const auto& x, const auto& y) {
    return x.first == y.first && std::ranges::equal(x.second, y.second, same_ref);
  });
}

std::shared_ptr<const ScriptHostIndex> script_host_index_body(const DbSnapshot& db, query::Unit) {
  auto index = std::make_shared<ScriptHostIndex>();
  for (const std::shared_ptr<const semantic::ScriptProgram>& program : *workspace_script_programs(db)) {
    for (const auto& [file, module_paths] : program->file_module_paths) {
      std::vector<ScriptHostRef>& hosts = (*index)[file];
      // A program that includes a file at two module paths adds two hosts, and hosts of different
      // programs follow the order of the entries.
      for (const semantic::HostPath& module_path : module_paths) hosts.push_back({program, module_path});
    }
  }
  return index;
}

const query::Query<DbSnapshot, query::Unit, ScriptHostIndex> SCRIPT_HOST_INDEX{"script_host_index",
                                                                               script_host_index_body, same_hosts};

}  // namespace

std::shared_ptr<const WorkspaceScriptPrograms> workspace_script_programs(const DbSnapshot& db) {
  return WORKSPACE_SCRIPT_PROGRAMS.fetch(db);
}

std::vector<ScriptHostRef> workspace_script_hosts(const DbSnapshot& db, const fs::path& path) {
  std::vector<ScriptHostRef> hosts;
  if (library_scripts(db)->entries.empty()) return hosts;
  std::shared_ptr<const ScriptHostIndex> index = SCRIPT_HOST_INDEX.fetch(db);
  // The path is normalised here, so callers may pass any spelling that normalises to an indexed
  // one.
  auto found = index->find(text::normalize_path(path));
  if (found != index->end()) hosts = found->second;
  return hosts;
}

}  // namespace quelm::db
