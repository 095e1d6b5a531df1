#pragma once
// A fixed set of named workers that take tasks from one shared, unbounded
// channel and run them one after another. Tasks run in the order sent; with
// several workers they finish in any order. A failing task is logged and the
// worker takes the next one. Workers get large stacks (parsers recurse).
// Releasing the pool closes its channel, and each worker ends once what is
// queued has run and no sender clone remains; the pool does not wait for
// that unless asked to (`finish_for`).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/channel.hpp"
#include "common/thread.hpp"

namespace quelm::server {

using Task = std::move_only_function<void()>;

inline constexpr std::string_view TASK_POOL_LOG_TARGET = "quelm::lsp::task_pool";

class TaskPool {
 public:
  explicit TaskPool(Sender<Task> sender, std::vector<Thread> workers = {})
      : sender_(std::move(sender)), workers_(std::move(workers)) {}
  TaskPool(TaskPool&&) = default;
  TaskPool& operator=(TaskPool&&) = delete;
  ~TaskPool();

  // A clone of the task channel's sending end, for other threads.
  Sender<Task> sender() const { return sender_; }
  // False when no worker is left; the task is dropped unrun.
  bool submit(Task task) const { return sender_.send(std::move(task)); }

  // Releases the pool's sender and waits at most `limit` for the workers to
  // run what is queued and end; true when all did. Those still running are
  // left behind. A process that exits while a task runs would destroy the
  // tables the task reads.
  bool finish_for(std::chrono::milliseconds limit);

 private:
  Sender<Task> sender_;
  std::vector<Thread> workers_;
};

// Starts max(1, workers) threads, all named `name`. A thread the system
// refuses is a broken invariant "failed to spawn LSP worker thread: {}";
// the workers already started then find the channel closed and end.
TaskPool spawn_task_pool(const std::string& name, uint32_t workers);

// The body of every worker.
void task_pool_worker_loop(const Receiver<Task>& tasks);

}  // namespace quelm::server
