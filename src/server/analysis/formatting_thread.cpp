/*
 * Queues the work on a one-worker pool and blocks on its future; work that calls this function
 * again would wait on itself.
 */
#include "server/analysis/formatting_thread.hpp"

#include <future>

#include "server/analysis/task_pool.hpp"

namespace quelm::server {

void run_on_formatting_thread(std::move_only_function<void()> work) {
  static const TaskPool thread = spawn_task_pool("quelm-format", 1);
  std::packaged_task<void()> task(std::move(work));
  std::future<void> finished = task.get_future();
  (void)thread.submit(Task(std::move(task)));
  finished.get();
}

}  // namespace quelm::server
