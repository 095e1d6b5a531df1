#pragma once
// The main thread's handling of the document notifications and of lint
// results: the open documents, their configuration and the stored
// diagnostics, with every effect on the client or the analysis thread going
// through a SyncOutbox.
//
// Judging results: a lint result counts only while its document is open at
// the generation it was made for, and is published with the version the
// client gave that state. A result for an older state, or for a document
// closed and reopened since (even at the same version), is dropped.
//
// A change list the server cannot follow (it does not decode, a range ends
// before it starts, the text would reach 4 GiB) forgets the document as a
// close would and warns the user to reopen it: applying later changes to a
// text the client no longer has would corrupt what edits are computed on it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "protocol/request_params.hpp"
#include "server/channels.hpp"
#include "server/documents/config_state.hpp"
#include "server/documents/document_update.hpp"
#include "server/documents/lint_diagnostics.hpp"
#include "server/documents/open_documents.hpp"
#include "server/documents/stored_diagnostics.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

class SyncOutbox {
 public:
  virtual ~SyncOutbox() = default;
  // "textDocument/publishDiagnostics", with "version" only when given.
  virtual void publish(const std::string& uri, DiagnosticList diagnostics, std::optional<int32_t> version) = 0;
  // "window/logMessage" of type 2.
  virtual void warn(std::string text) = 0;
  // To the analysis thread; a failed send is the outbox's to ignore.
  virtual void send_update(DocumentUpdate update) = 0;
  // To the index loader (none runs without a workspace root); a failed send
  // is the outbox's to ignore.
  virtual void send_reindex(ReindexRequest request) = 0;
  // As `send_reindex` for each, in one go, so the index loader takes them as
  // one burst.
  virtual void send_reindexes(std::vector<ReindexRequest> requests) {
    for (ReindexRequest& request : requests) send_reindex(std::move(request));
  }
  // To the analysis thread: the file falls back to its text on disk (closed,
  // or changed outside the editor).
  // `up_to_generation`: the last generation given when it was sent.
  virtual void reload(const std::filesystem::path& file, uint64_t up_to_generation) {
    (void)file;
    (void)up_to_generation;
  }
  // To the analysis thread: the edited text of an open project file.
  virtual void project_text(const std::filesystem::path& file, std::shared_ptr<const std::string> text) {
    (void)file;
    (void)text;
  }
  // To the analysis thread: files were renamed (the client's URI texts, in
  // its order), with the normalised paths of the open project files.
  virtual void renamed(std::vector<protocol::FileRename> renames, std::vector<std::filesystem::path> open_projects) {
    (void)renames;
    (void)open_projects;
  }
  // "workspace/diagnostic/refresh" to a client that pulls diagnostics and
  // takes the request.
  virtual void ask_client_to_pull() {}
};

// A document as the notifications name it: the URI's exact text, its file
// path (none for a URI that is not a file URI) and the path it is known under.
struct DocumentName {
  std::string uri;
  std::optional<std::filesystem::path> file;
  std::filesystem::path path;
};

class DocumentSync {
 public:
  DocumentSync(SyncOutbox& outbox, text::PositionEncoding encoding, bool pull_diagnostics);

  void did_open(const DocumentName& name, std::string text, int32_t version);
  void did_change(const DocumentName& name, int32_t version, std::vector<text::ContentChange> changes);
  // A didChange whose parameters did not decode; only the URI was read.
  void change_not_decoded(const DocumentName& name);
  void did_close(const DocumentName& name);
  // A save of a `quelm.toml` counts as a change of it: clients that watch no
  // files report only their saves. A saved file's path goes to the index
  // loader; a saved project or manifest file asks for a full re-index.
  void did_save(const DocumentName& name);
  // Files changed on disk, by their paths. A configuration file among them
  // empties the configuration cache. Julia, project and manifest files that
  // are not open are read again from disk; each goes to the index loader, or,
  // when a project or manifest file is among them, one full re-index does.
  // Other files change nothing.
  void watched_files_changed(const std::vector<std::filesystem::path>& files);
  // Files or folders renamed on disk ("workspace/didRenameFiles"). A renamed
  // folder, or a renamed project, manifest or configuration file, changes
  // what the configuration or the environment is: the configuration cache is
  // emptied or one full re-index follows. Renamed Julia files go to the
  // analysis thread, which follows a moved package entry; each old and new
  // path is read again from disk unless open under the URI built for it,
  // and re-indexed.
  void files_renamed(const std::vector<protocol::FileRename>& renames);
  // initializationOptions or the "settings" of didChangeConfiguration.
  void apply_client_settings(const nlohmann::json& settings);
  void apply_initialization_options(const nlohmann::json& options);

  void on_lint_diagnostics(LintDiagnostics result);
  // Another producer's whole list for a URI (empty removes it); the URI's
  // union is published, with the open document's version when it is open.
  // Include problems of an open document wait for the client's pull.
  void on_include_diagnostics(const std::string& uri, DiagnosticList diagnostics);
  void on_project_diagnostics(const std::string& uri, DiagnosticList diagnostics);

  // Every open Julia document to the analysis thread again, with the
  // configuration that now applies to it.
  void resend_open_documents();

  const OpenDocuments& documents() const { return documents_; }
  const StoredDiagnostics& stored() const { return stored_; }
  ConfigState& config() { return config_; }

 private:
  void forget(const DocumentName& name);
  void warn_all(std::vector<std::string> messages);
  void document_changed(const DocumentName& name, std::optional<std::vector<text::ByteEdit>> edits);
  void send_document_update(const DocumentName& name, std::optional<std::vector<text::ByteEdit>> edits);
  void check_project_file(const DocumentName& name);
  void publish_stored(const std::string& uri, std::optional<int32_t> version);
  // The open document's version, none when the URI is not open.
  std::optional<int32_t> open_version(const std::string& uri) const;
  // The configuration cache emptied, then `request_diagnostic_refresh`.
  void configuration_changed();
  // Every open Julia document linted again, and a client that pulls asked to
  // pull again.
  void request_diagnostic_refresh();
  bool open_under_path(const std::filesystem::path& file) const;
  // The normalised paths of the open project files.
  std::vector<std::filesystem::path> open_project_paths() const;

  SyncOutbox& outbox_;
  text::PositionEncoding encoding_;
  bool pull_diagnostics_;
  OpenDocuments documents_;
  ConfigState config_;
  StoredDiagnostics stored_;
  // The name each open document was opened under, for re-sends.
  std::unordered_map<std::string, DocumentName> names_;
};

}  // namespace quelm::server
