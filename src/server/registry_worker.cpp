/*
 * Starts the registry worker on first use and builds the task that answers a compat request on it.
 * The pool, cache and depot list are kept in the server state, and a task holds shared ownership
 * of what it takes from there.
 */
#include "server/registry_worker.hpp"

#include <nlohmann/json.hpp>

#include "env/julia_env.hpp"
#include "server/lsp_state.hpp"
#include "server/read_jobs.hpp"

namespace quelm::server {

RegistryWorker& ensure_registry_worker(LspState& state) {
  if (state.registry_pool) return *state.registry_pool;
  // All three parts are made before the state is assigned, so a throw here leaves it empty and the
  // next request tries again.
  auto depots = std::make_shared<const std::vector<std::filesystem::path>>(env::depot_paths(env::read_julia_env({})));
  auto pool = std::make_shared<TaskPool>(spawn_task_pool(REGISTRY_POOL_NAME, 1));
  state.registry_pool = RegistryWorker{std::move(pool), std::make_shared<RegistryCache>(), std::move(depots)};
  return *state.registry_pool;
}

Task registry_compat_task(Responder responder, std::shared_ptr<RegistryCache> cache,
                          std::shared_ptr<const std::vector<std::filesystem::path>> depots) {
  // The lambda is mutable because answering changes the responder it owns.
  return Task([responder = std::move(responder), cache = std::move(cache), depots = std::move(depots)]() mutable {
    answer_failures(responder, [&] {
      std::scoped_lock lock(cache->mutex);
      responder.respond(nlohmann::json::array());
    });
  });
}

}  // namespace quelm::server
