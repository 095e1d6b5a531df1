/*
 * Runs tasks from one shared channel on a fixed set of threads. A worker loops until the channel
 * closes and catches what a task throws, so one failure does not end the thread. The destructor
 * detaches the workers, while finish_for releases the sender first and then joins them.
 */
#include "server/analysis/task_pool.hpp"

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

TaskPool::~TaskPool() {
  for (Thread& worker : workers_)
    if (worker.joinable()) worker.detach();
}

bool TaskPool::finish_for(std::chrono::milliseconds limit) {
  sender_.reset();
  // All workers share this deadline: if the first uses 70 of 100 ms, the second gets 30.
  auto deadline = std::chrono::steady_clock::now() + limit;
  bool all = true;
  for (Thread& worker : workers_) {
    if (!worker.joinable()) continue;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The join stands left of && so that it still runs after an earlier worker timed out.
    all = worker.join_for(std::max(left, std::chrono::milliseconds(0))) && all;
  }
  return all;
}

TaskPool spawn_task_pool(const std::string& name, uint32_t workers) {
  Channel<Task> channel = make_channel<Task>();
  std::vector<Thread> threads;
  threads.reserve(std::max<uint32_t>(1, workers));
  for (uint32_t i = 0; i < std::max<uint32_t>(1, workers); ++i) {
    try {
      threads.emplace_back(name, [tasks = channel.receiver] { task_pool_worker_loop(tasks); });
    } catch (const std::system_error& error) {
      for (Thread& started : threads) started.detach();
      invariant_failed(std::string("failed to spawn LSP worker thread: ") + error.what());
    }
  }
  return TaskPool(std::move(channel.sender), std::move(threads));
}

}  // namespace quelm::server
