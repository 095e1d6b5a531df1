/*
 * Builds the registry worker on first use and returns that same one afterwards.
 */
#include "server/analysis/registry_worker.hpp"

#include "env/julia_env.hpp"
#include "server/lsp_state.hpp"

namespace quelm::server {

RegistryWorker& ensure_registry_worker(LspState& state) {
  if (state.registry_pool) return *state.registry_pool;
  auto depots = std::make_shared<const std::vector<std::filesystem::path>>(env::depot_paths(env::read_julia_env({})));
  auto pool = std::make_shared<TaskPool>(spawn_task_pool(REGISTRY_POOL_NAME, 1));
  // Stored only once the pool has started, so an exception before this leaves the state empty.
  state.registry_pool = RegistryWorker{std::move(pool), std::make_shared<RegistryCache>(), std::move(depots)};
  return *state.registry_pool;
}

}  // namespace quelm::server
