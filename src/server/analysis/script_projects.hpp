#pragma once
// Script projects: the configured entry points with every file their
// includes reach, analysed as one program each. The thread "quelm-scripts"
// reads, parses and follows the files on a large stack; the analysis thread
// only installs its results into the database.
//
// Requests carry a generation. The loader works only on the newest of the
// requests queued when it looks, and the analysis thread installs only the
// result of its newest request, so whatever order results come in, the last
// request wins. While a diagnostics task is in flight a result is parked
// (a newer one replacing it) and installed once the task is done.
//
// Only regular files are read: an include of /dev/zero or of a FIFO is a
// read error of that file, never a read that blocks or fills memory.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/channel.hpp"
#include "common/thread.hpp"
#include "db/database.hpp"
#include "env/script_discovery.hpp"
#include "semantic/resolution.hpp"
#include "server/channels.hpp"

namespace quelm::server {

inline constexpr std::string_view SCRIPT_PROJECTS_LOG_TARGET = "quelm::lsp::script_projects";

using SharedScriptProgram = std::shared_ptr<const semantic::ScriptProgram>;
using ScriptTexts = std::map<std::filesystem::path, std::shared_ptr<const std::string>>;

struct ScriptRequest {
  std::vector<std::filesystem::path> entry_points;
  uint64_t generation = 0;
  // The open documents' texts by normalised path: they stand in for the disk.
  ScriptTexts document_texts;
};

struct ScriptResult {
  std::vector<std::filesystem::path> entry_points;
  std::vector<SharedScriptProgram> programs;  // one per entry point, in order
  uint64_t generation = 0;
  // Every file reached by normalised path: its text, or its read error.
  std::map<std::filesystem::path, env::ScriptRead> discovered;
};

// An open document as the script bookkeeping knows it.
struct ScriptDocument {
  std::vector<std::filesystem::path> entry_points;
  std::shared_ptr<const std::string> text;
  int32_t version = 0;
};

// The analysis thread's record of the script projects.
struct ScriptProjects {
  // Declared first so that it is joined last: releasing the request sender
  // below ends the loader.
  Thread loader;
  Sender<ScriptRequest> requests;
  Receiver<ScriptResult> results;
  // Absolute, sorted, without duplicates.
  std::vector<std::filesystem::path> entry_points;
  std::vector<SharedScriptProgram> programs;
  // By normalised path.
  std::map<std::filesystem::path, ScriptDocument> documents;
  uint64_t generation = 0;
  std::set<std::filesystem::path> script_files;
  std::map<std::filesystem::path, std::string> unreadable_entry_points;
  bool loading = false;
};

// Starts "quelm-scripts" over two fresh channels and returns the record that
// holds their other ends; failing to start it is a broken invariant.
ScriptProjects spawn_script_loader();

// The loader's body: waits for requests until the request channel closes.
void script_loader_main(const Receiver<ScriptRequest>& requests, const Sender<ScriptResult>& results);

// The work on one request: discovery, then one program per entry point.
ScriptResult load_script_projects(const ScriptRequest& request);

// Sends a request with the next generation unless there is nothing to load
// (no entry points, no script files, not loading). A failed send drops it.
void request_script_load(ScriptProjects& projects);

// What installing a result needs of the analysis thread besides the record.
struct ScriptInstallTarget {
  db::AnalysisDatabase& database;
  const Sender<OutboundMessage>& outbound;
  bool diagnostics_in_flight = false;
  // The result parked while a diagnostics task runs.
  std::optional<ScriptResult>& parked;
};

// The "script install" phase: parks the result while a task is in flight,
// drops a stale generation, else writes the ScriptFiles input, warns once
// per unreadable entry point and message, and asks the client to pull
// diagnostics again when the programs changed or a load was pending.
void install_script_projects(ScriptProjects& projects, ScriptInstallTarget target, ScriptResult result);

}  // namespace quelm::server
