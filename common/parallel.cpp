#include "common/parallel.hpp"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "common/system.hpp"
#include "common/thread.hpp"

namespace quelm {
namespace {

// What the workers of one run share.
struct Run {
  Run(size_t count, const std::function<void(size_t)>& job, const StopFlag* stop)
      : count(count), job(job), stop(stop) {}

  size_t count;
  const std::function<void(size_t)>& job;
  const StopFlag* stop;
  std::atomic<size_t> next{0};
  // Raised by the first exception, which is kept for the caller.
  StopFlag thrown;
  std::mutex mutex;
  std::exception_ptr error;

  bool stopping() const { return thrown.raised() || (stop != nullptr && stop->raised()); }

  void work() {
    while (!stopping()) {
      size_t index = next.fetch_add(1);
      if (index >= count) return;
      try {
        job(index);
      } catch (...) {
        keep(std::current_exception());
      }
    }
  }

  void keep(std::exception_ptr exception) {
    {
      std::lock_guard lock(mutex);
      if (!error) error = std::move(exception);
    }
    thrown.raise();
  }
};

}  // namespace

size_t worker_count(size_t jobs) { return std::min<size_t>(processor_count(), jobs); }

void parallel_for(size_t count, const std::function<void(size_t)>& job, const StopFlag* stop) {
  if (count == 0) return;
  Run run(count, job, stop);
  size_t workers = worker_count(count);
  std::vector<Thread> threads;
  threads.reserve(workers);
  // A thread that cannot be started ends the run like a job's exception: the
  // workers already running finish the jobs they hold, then it reaches the
  // caller.
  try {
    for (size_t i = 1; i <= workers; ++i)
      threads.emplace_back(fmt::format("quelm-worker-{}", i), [&run] { run.work(); });
  } catch (...) {
    run.keep(std::current_exception());
  }
  for (Thread& thread : threads) thread.join();
  if (run.error) std::rethrow_exception(run.error);
}

}  // namespace quelm
