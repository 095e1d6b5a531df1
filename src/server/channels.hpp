#pragma once
// What travels between the main thread and the background threads. Every
// channel is unbounded, so no sender ever waits for its receiver.
//
//   outbound  OutboundMessage   LspState, analysis thread, read tasks -> main loop
//   update    DocumentUpdate    LspState -> analysis thread ("analyze")
//   read      ReadJob           LspState -> analysis thread ("read-dispatch")
//   library   LibraryUpdate     index loader -> analysis thread ("library")
//   re-index  ReindexRequest    LspState -> index loader
//   sync      SyncMessage       LspState -> analysis thread ("sync")
//   done      DiagnosticsDone   diagnostics tasks -> analysis thread ("done")

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "common/channel.hpp"
#include "protocol/message.hpp"
#include "server/diagnostics_task.hpp"
#include "server/document_update.hpp"
#include "server/lint_diagnostics.hpp"
#include "text/uri.hpp"

namespace quelm::server {

// A message for the main loop from another thread: the lint of a document,
// or the response to a request that went to the background.
struct OutboundMessage {
  std::variant<LintDiagnostics, protocol::Response> value;
};

// DocumentUpdate (document_update.hpp): a Julia document's new state for the
// analysis thread.

// ReadJob (read_job.hpp): a request handed to the background; its response
// comes back on `outbound`.

// What the index loader hands the analysis thread when an index is ready.
struct LibraryUpdate {
  std::vector<std::filesystem::path> roots;
};

// A path for the index loader to index again; none for the whole workspace.
struct ReindexRequest {
  std::optional<std::filesystem::path> path;
};

// A file the analysis thread reads again from disk.
struct SyncMessage {
  std::filesystem::path path;
};

// DiagnosticsDone (diagnostics_task.hpp): a lint has ended.

}  // namespace quelm::server
