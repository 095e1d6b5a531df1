// The requests on a whole open document.

#include "protocol/request_params.hpp"
#include "server/request_handlers.hpp"
#include "server/request_support.hpp"

namespace quelm::server {

using enum DocumentKind;

namespace {

// A request served on Julia documents alone whose job carries nothing else.
template <class Job>
void julia_document_request(LspState& state, protocol::Request& request, Result<protocol::DocumentParams> params,
                            std::string_view invalid) {
  // Decoding has already happened at the call, so this template depends on the job type alone. An
  // empty result ends the request here, with nothing registered or submitted.
  auto decoded = decoded_or_reply(state, request, std::move(params), invalid);
  if (!decoded) return;
  auto target = target_or_null(state, request, decoded->uri, {Julia});
  if (!target) return;
  // Registered only after both early returns, so a request that fails to decode or has no Julia
  // target leaves no registration behind. The job is built from that registration alone; a job
  // with more fields needs its own handler, as the delta and selection range requests have.
  submit_read_job(state, Job{register_on_document(state, request, *target)});
}

}  // namespace

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::DocumentSymbols>) {
  julia_document_request<jobs::DocumentSymbols>(state, request, protocol::decode_document_symbol_params(request.params),
                                                "invalid documentSymbol params");
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::FoldingRanges>) {
  julia_document_request<jobs::FoldingRanges>(state, request, protocol::decode_folding_range_params(request.params),
                                              "invalid foldingRange params");
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::SemanticTokensFull>) {
  julia_document_request<jobs::SemanticTokensFull>(
      state, request, protocol::decode_semantic_tokens_params(request.params), "invalid semanticTokens params");
}

// Written out instead of using the shared template, because the job also carries the previous
// result id, which the template would drop.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::SemanticTokensDelta>) {
  auto params = decoded_or_reply(state, request, protocol::decode_semantic_tokens_delta_params(request.params),
                                 "invalid semanticTokens/full/delta params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  jobs::OnDocument on = register_on_document(state, request, *target);
  // Only the id is moved out of the parameters; their URI was already used to find the target.
  submit_read_job(state, jobs::SemanticTokensDelta{std::move(on), std::move(params->previous_result_id)});
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::DocumentLinks>) {
  auto params = decoded_or_reply(state, request, protocol::decode_document_link_params(request.params),
                                 "invalid documentLink params");
  if (!params) return;
  // The one request here that also serves project files and manifests. Other TOML files are not in
  // the list.
  auto target = target_or_null(state, request, params->uri, {Project, Manifest, Julia});
  if (!target) return;
  // The kind picks the job type, and a project file is also registered through a function of its
  // own. The last branch takes whatever is left, which is Julia as long as the list above has just
  // these three kinds: a kind added there needs a branch here, or it would run the Julia job.
  if (target->kind == Project) {
    submit_read_job(state, jobs::ProjectDocumentLinks{register_on_project_file(state, request, *target)});
  } else if (target->kind == Manifest) {
    submit_read_job(state, jobs::ManifestDocumentLinks{register_on_document(state, request, *target)});
  } else {
    submit_read_job(state, jobs::DocumentLinks{register_on_document(state, request, *target)});
  }
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::SelectionRanges>) {
  auto params = decoded_or_reply(state, request, protocol::decode_selection_range_params(request.params),
                                 "invalid selectionRange params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  jobs::OnDocument on = register_on_document(state, request, *target);
  // The positions are moved into the job, which runs after this handler's parameters may be gone.
  submit_read_job(state, jobs::SelectionRanges{std::move(on), std::move(params->positions)});
}

}  // namespace quelm::server
