#pragma once
// The steps every request handler shares: decoding or answering -32602,
// finding the open document a method serves or answering null, and
// recording the request before its job leaves.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "protocol/message.hpp"
#include "server/jobs/read_job.hpp"
#include "server/lsp_state.hpp"
#include "server/pending_requests.hpp"

namespace quelm::server {

// An open document of a kind the method serves.
struct RequestTarget {
  DocumentKind kind = DocumentKind::Julia;
  SharedDocument document;
  std::string uri;
};

// The decoded parameters, or none after answering -32602 with `invalid`.
template <class Params>
std::optional<Params> decoded_or_reply(const LspState& state, const protocol::Request& request, Result<Params> params,
                                       std::string_view invalid) {
  if (params) return std::move(*params);
  reply_invalid_params(state, request.id, std::string(invalid));
  return std::nullopt;
}

// The immediate answers, straight to the client.
void reply_result(const LspState& state, const protocol::Request& request, nlohmann::json result);

// The first of `kinds` that `uri` is open as, in that order; none after
// answering null when it is open as none of them, or not open.
std::optional<RequestTarget> target_or_null(const LspState& state, const protocol::Request& request,
                                            std::string_view uri, std::initializer_list<DocumentKind> kinds);
// The same without an answer.
std::optional<RequestTarget> find_target(const LspState& state, std::string_view uri,
                                         std::initializer_list<DocumentKind> kinds);

// Records the request with the target's document and gives what every job
// on it carries: the responder, the path the document is known under and
// the document.
jobs::OnDocument register_on_document(LspState& state, const protocol::Request& request, RequestTarget& target);
jobs::OnProjectFile register_on_project_file(LspState& state, const protocol::Request& request, RequestTarget& target);
// A request on no single document.
Responder register_workspace_request(LspState& state, const protocol::Request& request);

// The configuration of an open document, its problems shown to the user.
SharedDocumentConfig document_config(LspState& state, std::string_view uri);

}  // namespace quelm::server
