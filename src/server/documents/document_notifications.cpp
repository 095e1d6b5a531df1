/*
 * Routes a client notification by its method name to a small handler, which decodes the JSON
 * parameters and calls the matching operation of the document sync. The handlers share one
 * signature so that a single table can hold them. They keep no state of their own; what a
 * notification changes lives behind the sync object.
 */
#include "server/documents/document_notifications.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "protocol/document_notifications.hpp"
#include "protocol/request_params.hpp"
#include "text/uri.hpp"

namespace quelm::server {
namespace {

// Gives the sync every form of the name it may need: the URI text, the file path, which is none
// for a URI that is not a file URI, and the document path.
DocumentName name_of(const text::Uri& uri) {
  return {uri.text(), text::file_uri_to_path(uri), text::document_path_for_uri(uri)};
}

void did_open(DocumentSync& sync, const nlohmann::json& params) {
  Result<protocol::DidOpenParams> open = protocol::decode_did_open(params);
  if (open) sync.did_open(name_of(open->uri), std::move(open->text), open->version);
}

void did_change(DocumentSync& sync, const nlohmann::json& params) {
  Result<protocol::DidChangeParams> change = protocol::decode_did_change(params);
  if (change) {
    sync.did_change(name_of(change->uri), change->version, std::move(change->changes));
    return;
  }
  // A second, narrower decode of the same parameters: it needs the URI alone, so a change with
  // malformed edits can still name its document. If this fails too, there is no document to report
  // and nothing happens.
  if (Result<text::Uri> uri = protocol::decode_document_uri(params)) sync.change_not_decoded(name_of(*uri));
}

void did_close(DocumentSync& sync, const nlohmann::json& params) {
  if (Result<text::Uri> uri = protocol::decode_document_uri(params)) sync.did_close(name_of(*uri));
}

void did_save(DocumentSync& sync, const nlohmann::json& params) {
  if (Result<text::Uri> uri = protocol::decode_document_uri(params)) sync.did_save(name_of(*uri));
}

void watched_files(DocumentSync& sync, const nlohmann::json& params) {
  Result<std::vector<text::Uri>> uris = protocol::decode_watched_files(params);
  if (!uris) return;
  std::vector<std::filesystem::path> files;
  // URIs without a file path are skipped one by one, so they do not cost the other files their
  // update. The sync is called even if no path remains.
  for (const text::Uri& uri : *uris)
    if (std::optional<std::filesystem::path> file = text::file_uri_to_path(uri)) files.push_back(std::move(*file));
  sync.watched_files_changed(files);
}

void renamed_files(DocumentSync& sync, const nlohmann::json& params) {
  if (Result<std::vector<protocol::FileRename>> renames = protocol::decode_rename_files_params(params))
    sync.files_renamed(*renames);
}

void configuration(DocumentSync& sync, const nlohmann::json& params) {
  if (Result<nlohmann::json> settings = protocol::decode_configuration_settings(params))
    sync.apply_client_settings(*settings);
}

}  // namespace

bool on_document_notification(DocumentState& documents, const protocol::Notification& notification) {
  using Handler = void (*)(DocumentSync&, const nlohmann::json&);
  // A new notification needs a handler and an entry here. Methods are compared exactly, case
  // included.
  static constexpr std::pair<std::string_view, Handler> HANDLERS[] = {
      {"textDocument/didOpen", did_open},
      {"textDocument/didChange", did_change},
      {"textDocument/didClose", did_close},
      {"textDocument/didSave", did_save},
      {"workspace/didChangeWatchedFiles", watched_files},
      {"workspace/didRenameFiles", renamed_files},
      {"workspace/didChangeConfiguration", configuration},
  };
  for (const auto& [method, handler] : HANDLERS)
    if (notification.method == method) {
      // True means that the method is known, not that its parameters decoded: the handlers return
      // nothing.
      handler(documents.sync(), notification.params);
      return true;
    }
  return false;
}

}  // namespace quelm::server
