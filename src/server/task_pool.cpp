/*
 * Starts detached threads that take tasks from one shared channel, and returns a TaskPool that
 * holds the sending side. A worker runs one task at a time, survives a task that throws by logging
 * the failure, and ends when `recv` yields nothing.
 */
#include "server/task_pool.hpp"

#include <algorithm>
#include <exception>
#include <system_error>

#include "common/invariant.hpp"
#include "common/thread.hpp"
#include "log/log.hpp"
#include "server/failure_guard.hpp"

namespace quelm::server {

void task_pool_worker_loop(const Receiver<Task>& tasks) {
  while (std::optional<Task> task = tasks.recv()) {
    try {
      (*task)();
    } catch (...) {
      log::error(TASK_POOL_LOG_TARGET, "LSP task pool worker caught panic: {}", failure_text(std::current_exception()));
    }
  }
}

TaskPool spawn_task_pool(const std::string& name, uint32_t workers) {
  Channel<Task> channel = make_channel<Task>();
  // A count of 0 still starts one worker.
  for (uint32_t i = 0; i < std::max<uint32_t>(1, workers); ++i) {
    try {
      Thread worker(name, [tasks = channel.receiver] { task_pool_worker_loop(tasks); });
      worker.detach();
    } catch (const std::system_error& error) {
      invariant_failed(std::string("failed to spawn LSP worker thread: ") + error.what());
    }
  }
  return TaskPool(std::move(channel.sender));
}

}  // namespace quelm::server
