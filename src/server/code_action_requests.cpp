// Code actions and inlay hints, the two requests whose answer on a
// `Project.toml` comes from the registries.

#include <nlohmann/json.hpp>

#include "protocol/request_params.hpp"
#include "server/analysis/registry_worker.hpp"
#include "server/code_action_filter.hpp"
#include "server/jobs/project_compat_jobs.hpp"
#include "server/request_handlers.hpp"
#include "server/request_support.hpp"

namespace quelm::server {

using enum DocumentKind;

// Compat updates of a project file go straight to the registry worker,
// which answers them ([] when it cannot take them).
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::CodeActions>) {
  auto params = decoded_or_reply(state, request, protocol::decode_code_action_params(request.params),
                                 "invalid codeAction params");
  if (!params) return;
  auto target = target_or_null(state, request, params->uri, {Project, Julia});
  if (!target) return;
  if (!code_actions_wanted(target->kind, params->only)) {
    reply_result(state, request, nlohmann::json::array());
    return;
  }
  if (target->kind == Project) {
    Responder responder = register_pending_request(state, request.id, target->uri);
    RegistryWorker& registry = ensure_registry_worker(state);
    submit_compat_actions(*registry.pool,
                          CompatActionsJob{std::move(responder), std::move(target->document), std::move(target->uri),
                                           params->range, state.encoding, registry.inputs()});
    return;
  }
  std::shared_ptr<const LintConfig> lint = document_config(state, params->uri)->lint;
  jobs::OnDocument on = register_on_document(state, request, *target);
  submit_read_job(state, jobs::CodeActions{std::move(on), std::move(params->uri), params->range, std::move(lint)});
}

// Julia documents have no inlay hints: only a project file's are computed.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::ProjectInlayHints>) {
  auto params =
      decoded_or_reply(state, request, protocol::decode_inlay_hint_params(request.params), "invalid inlayHint params");
  if (!params) return;
  auto target = find_target(state, params->uri, {Project});
  if (!target) {
    reply_result(state, request, nlohmann::json::array());
    return;
  }
  jobs::OnProjectFile on = register_on_project_file(state, request, *target);
  submit_read_job(state, jobs::ProjectInlayHints{std::move(on), params->range, ensure_registry_worker(state)});
}

}  // namespace quelm::server
