#pragma once
// The one worker that answers a project file's compat requests from the
// package registries: started by the first `Project.toml` inlay-hint or
// code-action request that needs it, then kept until the server ends.
// Its depot list is taken from the environment once, at the start; later
// changes of the environment do not reach it.
//
// Its tasks are the only holders of their request's answer, so each carries
// the request's responder and answers what it has: a failing hint task the
// installed-version hints it was handed, a failing action task [], and a
// task the worker cannot take is answered the same way by its submitter.

#include <filesystem>
#include <memory>
#include <vector>

#include "env/registry_loader.hpp"
#include "server/analysis/task_pool.hpp"

namespace quelm::server {

inline constexpr const char* REGISTRY_POOL_NAME = "quelm-registry";

// The packed registries read so far, shared by every registry task, which
// holds its mutex (through a lock_guard) around each reading.
using RegistryCache = env::RegistryCache;

// What every registry task reads the registries with.
struct RegistryInputs {
  std::shared_ptr<RegistryCache> cache;
  std::shared_ptr<const std::vector<std::filesystem::path>> depots;
  // The loader's own; tests give one that fails.
  env::ArchiveOpener open_archive = env::open_archive_file;
};

struct RegistryWorker {
  std::shared_ptr<TaskPool> pool;
  std::shared_ptr<RegistryCache> cache;
  std::shared_ptr<const std::vector<std::filesystem::path>> depots;
  env::ArchiveOpener open_archive = env::open_archive_file;

  RegistryInputs inputs() const { return {cache, depots, open_archive}; }
};

struct LspState;

// The worker in the state, started first when there is none.
RegistryWorker& ensure_registry_worker(LspState& state);

}  // namespace quelm::server
