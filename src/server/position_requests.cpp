// The requests on one position of an open document.

#include "protocol/request_params.hpp"
#include "server/request_handlers.hpp"
#include "server/request_support.hpp"

namespace quelm::server {

using enum DocumentKind;

namespace {

// A request served on Julia documents alone whose job carries the position,
// after the document's URI where the job has one.
template <class Job>
void julia_position_request(LspState& state, protocol::Request& request, Result<protocol::PositionParams> params,
                            std::string_view invalid) {
  // The early returns here send nothing themselves: a helper that gives an empty result is the one
  // that answers the client.
  auto decoded = decoded_or_reply(state, request, std::move(params), invalid);
  if (!decoded) return;
  auto target = target_or_null(state, request, decoded->uri, {Julia});
  if (!target) return;
  // Registers before the job is submitted, so the pending entry exists by the time a response can
  // arrive, and it carries the generation the document has now.
  jobs::OnDocument on = register_on_document(state, request, *target);
  // Decided at compile time by whether the job type has a `uri` member. Jobs are filled by
  // position, so such a type must declare its fields in the order document, URI, position. A type
  // with another layout, or with more fields to fill, needs its own handler.
  if constexpr (requires(Job job) { job.uri; }) {
    // The URI is moved only here, after the target lookup has read it.
    submit_read_job(state, Job{std::move(on), std::move(decoded->uri), decoded->position});
  } else {
    submit_read_job(state, Job{std::move(on), decoded->position});
  }
}

}  // namespace

// The unnamed last parameter holds no data used here; its type selects the overload for the
// method. Hover is served on project files as well as Julia documents, so it can't use the shared
// template, which accepts Julia alone.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Hover>) {
  auto params = decoded_or_reply(state, request, protocol::decode_hover_params(request.params), "invalid hover params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Project, Julia});
  if (!target) return;
  // A project file has its own registration and its own job type, so the kind must be settled
  // before anything is registered.
  if (target->kind == Project) {
    submit_read_job(state, jobs::ProjectHover{register_on_project_file(state, request, *target), params->position,
                                              state.plain_text_hover});
    return;
  }
  // The braces build the job, and so register the request, before submit_read_job is entered. The
  // plain-text setting is copied into the job because the job runs on another thread, which may
  // not read the state.
  submit_read_job(state,
                  jobs::Hover{register_on_document(state, request, *target), params->position, state.plain_text_hover});
}

// Only the decoder and the error text are particular to this method; the template does the rest.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::SignatureHelp>) {
  julia_position_request<jobs::SignatureHelp>(state, request, protocol::decode_signature_help_params(request.params),
                                              "invalid signatureHelp params");
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::DocumentHighlight>) {
  julia_position_request<jobs::DocumentHighlight>(
      state, request, protocol::decode_document_highlight_params(request.params), "invalid documentHighlight params");
}

// Written out because the job carries the new name after the position, a field the template does
// not fill.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Rename>) {
  auto params =
      decoded_or_reply(state, request, protocol::decode_rename_params(request.params), "invalid rename params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  // Registration is finished in its own statement before the URI and the new name are moved out of
  // the params.
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(state,
                  jobs::Rename{std::move(on), std::move(params->uri), params->position, std::move(params->new_name)});
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::PrepareCallHierarchy>) {
  julia_position_request<jobs::PrepareCallHierarchy>(state, request,
                                                     protocol::decode_prepare_call_hierarchy_params(request.params),
                                                     "invalid prepareCallHierarchy params");
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Completion>) {
  julia_position_request<jobs::Completion>(state, request, protocol::decode_completion_params(request.params),
                                           "invalid completion params");
}

// Like hover, this serves two kinds of document and picks the job by the kind of the target.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Definition>) {
  auto params =
      decoded_or_reply(state, request, protocol::decode_definition_params(request.params), "invalid definition params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Project, Julia});
  if (!target) return;
  // The job for a project file takes no URI, while the Julia job below takes it between the
  // document and the position.
  if (target->kind == Project) {
    submit_read_job(state,
                    jobs::ProjectDefinition{register_on_project_file(state, request, *target), params->position});
    return;
  }
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(state, jobs::Definition{std::move(on), std::move(params->uri), params->position});
}

// Written out because the client's choice whether to include the declaration travels in the job as
// a last field.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::References>) {
  auto params =
      decoded_or_reply(state, request, protocol::decode_references_params(request.params), "invalid references params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(
      state, jobs::References{std::move(on), std::move(params->uri), params->position, params->include_declaration});
}

// Goes through the template although Rename does not: at this stage there is a position but no new
// name yet.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::PrepareRename>) {
  julia_position_request<jobs::PrepareRename>(state, request, protocol::decode_prepare_rename_params(request.params),
                                              "invalid prepareRename params");
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::PrepareTypeHierarchy>) {
  julia_position_request<jobs::PrepareTypeHierarchy>(state, request,
                                                     protocol::decode_prepare_type_hierarchy_params(request.params),
                                                     "invalid prepareTypeHierarchy params");
}

}  // namespace quelm::server
