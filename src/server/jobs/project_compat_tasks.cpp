// The registry worker's two tasks for a `Project.toml`: the compat hints of
// an inlay-hint request and the compat actions of a code-action request.
// Each shares its job with the submitter, which answers the job's fallback
// when the worker cannot take the task; a task that runs answers it when it
// fails, so no request is left waiting.

#include <mutex>

#include <nlohmann/json.hpp>

#include "protocol/code_action.hpp"
#include "server/jobs/project_compat_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;

json installed_hints_answer(const CompatHintsJob& job) { return inlay_hints_json(job.installed); }

// Runs `run`; when it fails, answers `fallback` (unless it had answered) and
// lets the failure go on to the pool, which logs it.
template <class Run, class Fallback>
void answer_fallback_on_failure(Responder& responder, Run run, Fallback fallback) {
  try {
    run();
  } catch (...) {
    if (!responder.answered()) responder.respond(fallback());
    throw;
  }
}

void run_compat_hints(CompatHintsJob& job) {
  std::vector<CompatEntry> entries = compat_entries_in_range(*job.document, job.range, job.encoding);
  env::Registry registry = read_compat_registries(job.registry, entries);
  std::vector<CompatUpdate> updates = compat_update_info(entries, registry, job.document->index(), job.encoding);
  std::vector<ProjectInlayHint> hints = merge_inlay_hints(job.installed, compat_inlay_hints(updates, job.range));
  job.responder.respond(inlay_hints_json(hints));
}

void run_compat_actions(CompatActionsJob& job) {
  std::vector<CompatEntry> entries = compat_entries_in_range(*job.document, job.range, job.encoding);
  env::Registry registry = read_compat_registries(job.registry, entries);
  std::vector<CompatUpdate> updates = compat_update_info(entries, registry, job.document->index(), job.encoding);
  job.responder.respond(protocol::code_actions_json(compat_code_actions(updates, job.uri)));
}

}  // namespace

env::Registry read_compat_registries(const RegistryInputs& registry, std::span<const CompatEntry> entries) {
  env::WantedPackages wanted;
  for (const CompatEntry& entry : entries) wanted.emplace(entry.uuid, entry.name);
  if (wanted.empty()) return {};
  std::lock_guard<std::mutex> lock(registry.cache->mutex);
  return env::load_registries(*registry.cache, lock, *registry.depots, wanted, registry.open_archive);
}

json inlay_hints_json(std::span<const ProjectInlayHint> hints) {
  json out = json::array();
  for (const ProjectInlayHint& hint : hints) {
    json tooltip = hint.markdown_tooltip ? json{{"kind", "markdown"}, {"value", hint.tooltip}} : json(hint.tooltip);
    out.push_back({{"position", {{"line", hint.position.line}, {"character", hint.position.character}}},
                   {"label", hint.label},
                   {"tooltip", std::move(tooltip)},
                   {"paddingLeft", true}});
  }
  return out;
}

Task project_compat_inlay_hints_task(std::shared_ptr<CompatHintsJob> job) {
  return Task([job = std::move(job)] {
    answer_fallback_on_failure(
        job->responder, [&] { run_compat_hints(*job); }, [&] { return installed_hints_answer(*job); });
  });
}

Task project_compat_code_actions_task(std::shared_ptr<CompatActionsJob> job) {
  return Task([job = std::move(job)] {
    answer_fallback_on_failure(
        job->responder, [&] { run_compat_actions(*job); }, [] { return json::array(); });
  });
}

// The submitter keeps a share of the job: a task that is not taken is
// released unrun, and the job is still there to answer from.
bool submit_compat_hints(const TaskPool& pool, CompatHintsJob job) {
  auto shared = std::make_shared<CompatHintsJob>(std::move(job));
  if (pool.submit(project_compat_inlay_hints_task(shared))) return true;
  shared->responder.respond(installed_hints_answer(*shared));
  return false;
}

bool submit_compat_actions(const TaskPool& pool, CompatActionsJob job) {
  auto shared = std::make_shared<CompatActionsJob>(std::move(job));
  if (pool.submit(project_compat_code_actions_task(shared))) return true;
  shared->responder.respond(json::array());
  return false;
}

}  // namespace quelm::server
