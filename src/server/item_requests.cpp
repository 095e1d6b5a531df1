// The requests that need no open document (completion resolve, outgoing
// calls: the item says where to look) and pulled diagnostics, which answer
// the empty report at once on a document not open as Julia.

#include "protocol/diagnostic_report.hpp"
#include "protocol/request_params.hpp"
#include "protocol/resolve_data.hpp"
#include "server/request_handlers.hpp"
#include "server/request_support.hpp"

namespace quelm::server {

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::CompletionResolve>) {
  auto item = decoded_or_reply(state, request, protocol::decode_completion_resolve_params(request.params),
                               "invalid completionItem/resolve params");
  if (!item) return;
  std::optional<protocol::ResolveData> data = protocol::read_item_resolve_data(**item);
  submit_read_job(
      state, jobs::CompletionResolve{register_workspace_request(state, request), std::move(*item), std::move(data)});
}

// A document not open as Julia gets the empty report, without an id.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::DocumentDiagnostic>) {
  auto params = decoded_or_reply(state, request, protocol::decode_document_diagnostic_params(request.params),
                                 "invalid documentDiagnostic params");
  if (!params) return;
  auto target = find_target(state, params->uri, {DocumentKind::Julia});
  if (!target) {
    reply_result(state, request, protocol::empty_diagnostic_report());
    return;
  }
  std::shared_ptr<const LintConfig> lint = document_config(state, params->uri)->lint;
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(state,
                  jobs::DocumentDiagnostic{std::move(on), std::move(params->previous_result_id), std::move(lint)});
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::OutgoingCalls>) {
  auto item = decoded_or_reply(state, request, protocol::decode_outgoing_calls_params(request.params),
                               "invalid outgoingCalls params");
  if (!item) return;
  submit_read_job(state, jobs::OutgoingCalls{register_workspace_request(state, request), std::move(*item)});
}

}  // namespace quelm::server
