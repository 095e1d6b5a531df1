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
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "common/channel.hpp"
#include "env/library_index.hpp"
#include "protocol/message.hpp"
#include "protocol/request_params.hpp"
#include "server/analysis/diagnostics_task.hpp"
#include "server/documents/document_update.hpp"
#include "server/documents/lint_diagnostics.hpp"
#include "text/uri.hpp"

namespace quelm::server {

// The include problems of one file, its whole list (empty clears it).
struct IncludeDiagnostics {
  std::string uri;
  DiagnosticList diagnostics;
};

// The index loader's checks of one project file, its whole list (empty
// clears it).
struct ProjectDiagnostics {
  std::string uri;
  DiagnosticList diagnostics;
};

// Something changed that can alter the diagnostics of open documents.
struct DiagnosticRefresh {};
// The library changed: inlay hints may show other versions.
struct InlayHintRefresh {};
// A warning for the user, sent as "window/logMessage" of type 2.
struct UserWarning {
  std::string text;
};

// A message for the main loop from another thread: diagnostics, a refresh,
// or the response to a request that went to the background.
struct OutboundMessage {
  std::variant<LintDiagnostics, IncludeDiagnostics, ProjectDiagnostics, DiagnosticRefresh, InlayHintRefresh,
               UserWarning, protocol::Response>
      value;
};

// DocumentUpdate (document_update.hpp): a Julia document's new state for the
// analysis thread.

// ReadJob (read_job.hpp): a request handed to the background; its response
// comes back on `outbound`.

// What the index loader hands the analysis thread: a whole new index (with
// its project files), or one package harvested again.
struct LibraryUpdate {
  struct Index {
    env::LibraryIndex index;
  };
  struct Package {
    std::string name;
    std::shared_ptr<const semantic::PackageSummary> summary;
  };
  // The workspace's test and documentation scripts found again after a
  // file outside every package's src changed.
  struct Scripts {
    env::WorkspaceScripts scripts;
  };
  std::variant<Index, Package, Scripts> value;
};

// A path for the index loader to index again; none for the whole workspace.
// With `open_texts` (by normalised path), the package of the path is read
// with those texts in place of their files: an open document whose include
// calls changed.
struct ReindexRequest {
  std::optional<std::filesystem::path> path;
  std::map<std::filesystem::path, std::shared_ptr<const std::string>> open_texts = {};
  // An unsaved edit of what the file defines, its include calls unchanged:
  // only a package that holds the path is read again. The scripts, found on
  // disk, cannot have changed.
  bool package_only = false;
};

// What the main loop asks of the analysis thread's files: read one again from
// disk, take the edited text of an open project file, or follow renames.
struct SyncMessage {
  struct Reload {
    std::filesystem::path path;
    // The pending updates of the path up to this generation are dropped;
    // a document reopened after the close that sent this keeps its own.
    uint64_t up_to_generation = UINT64_MAX;
  };
  struct ProjectText {
    std::filesystem::path path;
    std::shared_ptr<const std::string> text;
  };
  struct FileRenames {
    // Where a rename that moves a package's entry asks for a full re-index.
    Sender<ReindexRequest> reindex;
    // As the client sent them: old and new URI texts.
    std::vector<protocol::FileRename> renames;
    // The normalised paths of the open project files, which are not read
    // again from disk.
    std::vector<std::filesystem::path> open_paths;
  };
  std::variant<Reload, ProjectText, FileRenames> value;
};

// DiagnosticsDone (diagnostics_task.hpp): a lint has ended.

}  // namespace quelm::server
