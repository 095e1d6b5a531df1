/*
 * Carries the steps between a decoded request and its job: look up the open document, answer null
 * when there is none to serve, and record the request as pending. The handler passes the target it
 * found to one of the register functions, which move the document out of it, so a target serves
 * for one job.
 */
#include "server/request_support.hpp"

#include <algorithm>

#include "common/invariant.hpp"
#include "server/handle_message.hpp"
#include "text/uri.hpp"

namespace quelm::server {
namespace {

// Open documents were opened under URIs that parse.
text::Uri open_document_uri(std::string_view uri) {
  Result<text::Uri> parsed = text::parse_uri(uri);
  // A failure here means that the document store broke its own rule, not that the client sent a
  // bad URI.
  if (!parsed) invariant_failed("the URI of an open document does not parse: " + parsed.error());
  return std::move(*parsed);
}

}  // namespace

void reply_result(const LspState& state, const protocol::Request& request, nlohmann::json result) {
  state.send(protocol::success_response(request.id, std::move(result)));
}

std::optional<RequestTarget> find_target(const LspState& state, std::string_view uri,
                                         std::initializer_list<DocumentKind> kinds) {
  // Without a document store nothing can be open.
  if (!state.documents) return std::nullopt;
  const DocumentEntry* entry = state.documents->sync().documents().find(uri);
  if (entry == nullptr || std::ranges::find(kinds, entry->kind) == kinds.end()) return std::nullopt;
  return RequestTarget{entry->kind, entry->document, std::string(uri)};
}

// An empty return means the request has been answered already, so the caller must not answer or
// register it again.
std::optional<RequestTarget> target_or_null(const LspState& state, const protocol::Request& request,
                                            std::string_view uri, std::initializer_list<DocumentKind> kinds) {
  std::optional<RequestTarget> target = find_target(state, uri, kinds);
  if (!target) reply_result(state, request, nullptr);
  return target;
}

jobs::OnDocument register_on_document(LspState& state, const protocol::Request& request, RequestTarget& target) {
  // Registered before the path is worked out: should that step throw, the responder is released on
  // the way out and still answers the request.
  Responder responder = register_pending_request(state, request.id, target.uri);
  return jobs::OnDocument{std::move(responder), text::document_path_for_uri(open_document_uri(target.uri)),
                          std::move(target.document)};
}

jobs::OnProjectFile register_on_project_file(LspState& state, const protocol::Request& request, RequestTarget& target) {
  return jobs::OnProjectFile{register_pending_request(state, request.id, target.uri), std::move(target.document)};
}

Responder register_workspace_request(LspState& state, const protocol::Request& request) {
  return register_pending_request(state, request.id, std::nullopt);
}

// Needs the document store to exist, and `uri` to be that of an open document; neither is checked
// as an ordinary failure here.
SharedDocumentConfig document_config(LspState& state, std::string_view uri) {
  std::vector<std::string> messages;
  SharedDocumentConfig config =
      state.documents->sync().config().config_for_path(text::file_uri_to_path(open_document_uri(uri)), messages);
  log_messages(state.client, std::move(messages));
  return config;
}

}  // namespace quelm::server
