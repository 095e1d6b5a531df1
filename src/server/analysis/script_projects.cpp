/*
 * Loads script projects on a thread of their own and installs the results in the analysis thread's
 * record. A request carries a copy of the entry points and the open texts; the loader discovers
 * the included files, builds the programs and sends both back under the request's generation. The
 * two sides meet only through the two channels, and installing compares generations to tell
 * whether a result still counts.
 */
#include "server/analysis/script_projects.hpp"

#include <system_error>
#include <utility>

#include "common/invariant.hpp"
#include "db/script_inputs.hpp"
#include "env/project_scope.hpp"
#include "log/log.hpp"
#include "server/failure_guard.hpp"
#include "text/path.hpp"

namespace quelm::server {
namespace fs = std::filesystem;

ScriptProjects spawn_script_loader() {
  Channel<ScriptRequest> requests = make_channel<ScriptRequest>();
  Channel<ScriptResult> results = make_channel<ScriptResult>();
  ScriptProjects projects;
  try {
    projects.loader =
        Thread("quelm-scripts", [receiver = std::move(requests.receiver), sender = std::move(results.sender)] {
          script_loader_main(receiver, sender);
        });
  } catch (const std::system_error&) {
    invariant_failed("spawn script loader");
  }
  projects.requests = std::move(requests.sender);
  projects.results = std::move(results.receiver);
  return projects;
}

ScriptResult load_script_projects(const ScriptRequest& request) {
  env::ScriptDiscovery discovery = env::discover_script_includes(request.entry_points, request.document_texts);
  env::ProjectScope scope = env::build_script_programs(request.entry_points, discovery);
  return ScriptResult{request.entry_points, std::move(scope.programs), request.generation, std::move(discovery.files)};
}

void script_loader_main(const Receiver<ScriptRequest>& requests, const Sender<ScriptResult>& results) {
  while (std::optional<ScriptRequest> request = requests.recv()) {
    // With generations 4, 5 and 6 queued, 4 and 5 are dropped unloaded; their results would be
    // stale at install anyway.
    for (TryRecv<ScriptRequest> newer = requests.try_recv(); newer.value; newer = requests.try_recv())
      request = std::move(newer.value);
    (void)run_guarded("script loading", [&] { (void)results.send(load_script_projects(*request)); });
  }
}

void request_script_load(ScriptProjects& projects) {
  // Without entry points a request still goes out while script files remain or a load is running,
  // so that a newer result replaces the old one.
  if (projects.entry_points.empty() && projects.script_files.empty() && !projects.loading) return;
  projects.loading = true;
  ScriptRequest request{projects.entry_points, ++projects.generation, {}};
  for (const auto& [path, document] : projects.documents) request.document_texts.emplace(path, document.text);
  (void)projects.requests.send(std::move(request));
}

namespace {

std::map<fs::path, std::string> unreadable_entries(const ScriptResult& result) {
  std::map<fs::path, std::string> unreadable;
  for (const fs::path& entry : result.entry_points) {
    auto found = result.discovered.find(text::normalize_path(entry));
    // Only an entry point that was tried and has no text counts; one absent from the discovered
    // files is not reported.
    if (found != result.discovered.end() && !found->second.text) unreadable.emplace(entry, found->second.error);
  }
  return unreadable;
}

// An entry point that becomes readable leaves the map, so a later failure warns again even with
// the same message.
void warn_new_unreadable(const std::map<fs::path, std::string>& before, const std::map<fs::path, std::string>& now) {
  for (const auto& [path, message] : now) {
    auto known = before.find(path);
    if (known == before.end() || known->second != message)
      log::warn(SCRIPT_PROJECTS_LOG_TARGET, "cannot read script entry point {}: {}", path.string(), message);
  }
}

// Compares by position, first by pointer and then by content, so a reload that rebuilds equal
// programs counts as unchanged. A null matches only a null.
bool same_programs(const std::vector<SharedScriptProgram>& a, const std::vector<SharedScriptProgram>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !(a[i] && b[i] && *a[i] == *b[i])) return false;
  return true;
}

}  // namespace

void install_script_projects(ScriptProjects& projects, ScriptInstallTarget target, ScriptResult result) {
  // Parking comes before the generation check, so a parked result may be stale when it is passed
  // in again; the check then drops it.
  if (target.diagnostics_in_flight) {
    target.parked = std::move(result);
    return;
  }
  // Loading stays true here, because the newest request has not been answered yet.
  if (result.generation != projects.generation) return;
  projects.loading = false;
  std::map<fs::path, std::string> unreadable = unreadable_entries(result);
  warn_new_unreadable(projects.unreadable_entry_points, unreadable);
  projects.unreadable_entry_points = std::move(unreadable);
  // Must be asked before the update below writes the script files.
  bool was_pending = db::scripts_pending(target.database);
  db::HeldTexts held;
  for (const auto& [path, document] : projects.documents) held.emplace(path, document.text);
  db::update_script_files(target.database, result.entry_points, result.discovered, held);
  bool changed = was_pending || !same_programs(result.programs, projects.programs);
  projects.script_files.clear();
  for (const auto& [path, read] : result.discovered) projects.script_files.insert(path);
  projects.programs = std::move(result.programs);
  if (changed) (void)target.outbound.send(OutboundMessage{DiagnosticRefresh{}});
}

}  // namespace quelm::server
