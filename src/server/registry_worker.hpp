#pragma once
// The one worker that answers a project file's compat requests from the
// package registries: started by the first `Project.toml` inlay-hint or
// code-action request that needs it, then kept until the server ends.
// Its depot list is taken from the environment once, at the start; later
// changes of the environment do not reach it.
//
// Its tasks are the only holders of their request's answer, so each carries
// the request's responder: a task that fails or is dropped unrun answers
// -32603 "request failed: {}" instead of leaving the request pending.

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/responder.hpp"
#include "server/task_pool.hpp"

namespace quelm::server {

inline constexpr const char* REGISTRY_POOL_NAME = "quelm-registry";

// The registries read so far, shared by every registry task, which holds
// `mutex` while it reads them. Nothing is read until compat hints and
// updates are computed.
struct RegistryCache {
  std::mutex mutex;
};

struct RegistryWorker {
  std::shared_ptr<TaskPool> pool;
  std::shared_ptr<RegistryCache> cache;
  std::shared_ptr<const std::vector<std::filesystem::path>> depots;
};

struct LspState;

// The worker in the state, started first when there is none.
RegistryWorker& ensure_registry_worker(LspState& state);

// The registry task of a project file's code actions or inlay hints: until
// compat updates are computed it answers [].
Task registry_compat_task(Responder responder, std::shared_ptr<RegistryCache> cache,
                          std::shared_ptr<const std::vector<std::filesystem::path>> depots);

}  // namespace quelm::server
