// The requests on one position of an open document.

#include "protocol/request_params.hpp"
#include "server/request_handlers.hpp"
#include "server/request_support.hpp"

namespace quelm::server {

using enum DocumentKind;

void on_hover(LspState& state, protocol::Request& request) {
  auto params = decoded_or_reply(state, request, protocol::decode_hover_params(request.params), "invalid hover params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Project, Julia});
  if (!target) return;
  if (target->kind == Project) {
    submit_read_job(state, jobs::ProjectHover{register_on_project_file(state, request, *target), params->position,
                                              state.plain_text_hover});
    return;
  }
  submit_read_job(state,
                  jobs::Hover{register_on_document(state, request, *target), params->position, state.plain_text_hover});
}

void on_signature_help(LspState& state, protocol::Request& request) {
  auto params = decoded_or_reply(state, request, protocol::decode_signature_help_params(request.params),
                                 "invalid signatureHelp params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  submit_read_job(state, jobs::SignatureHelp{register_on_document(state, request, *target), params->position});
}

void on_document_highlight(LspState& state, protocol::Request& request) {
  auto params = decoded_or_reply(state, request, protocol::decode_document_highlight_params(request.params),
                                 "invalid documentHighlight params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  submit_read_job(state, jobs::DocumentHighlight{register_on_document(state, request, *target), params->position});
}

void on_rename(LspState& state, protocol::Request& request) {
  auto params =
      decoded_or_reply(state, request, protocol::decode_rename_params(request.params), "invalid rename params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(state, jobs::Rename{std::move(on), std::move(params->uri), params->position,
                                      std::move(params->new_name)});
}

void on_prepare_call_hierarchy(LspState& state, protocol::Request& request) {
  auto params = decoded_or_reply(state, request, protocol::decode_prepare_call_hierarchy_params(request.params),
                                 "invalid prepareCallHierarchy params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(state, jobs::PrepareCallHierarchy{std::move(on), std::move(params->uri), params->position});
}

void on_completion(LspState& state, protocol::Request& request) {
  auto params = decoded_or_reply(state, request, protocol::decode_completion_params(request.params),
                                 "invalid completion params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  submit_read_job(state, jobs::Completion{register_on_document(state, request, *target), params->position});
}

void on_definition(LspState& state, protocol::Request& request) {
  auto params = decoded_or_reply(state, request, protocol::decode_definition_params(request.params),
                                 "invalid definition params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Project, Julia});
  if (!target) return;
  if (target->kind == Project) {
    submit_read_job(state,
                    jobs::ProjectDefinition{register_on_project_file(state, request, *target), params->position});
    return;
  }
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(state, jobs::Definition{std::move(on), std::move(params->uri), params->position});
}

void on_references(LspState& state, protocol::Request& request) {
  auto params = decoded_or_reply(state, request, protocol::decode_references_params(request.params),
                                 "invalid references params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(state, jobs::References{std::move(on), std::move(params->uri), params->position,
                                          params->include_declaration});
}

void on_prepare_rename(LspState& state, protocol::Request& request) {
  auto params = decoded_or_reply(state, request, protocol::decode_prepare_rename_params(request.params),
                                 "invalid prepareRename params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Julia});
  if (!target) return;
  submit_read_job(state, jobs::PrepareRename{register_on_document(state, request, *target), params->position});
}

}  // namespace quelm::server
