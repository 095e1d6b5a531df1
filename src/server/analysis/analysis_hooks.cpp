/*
 * Lets other threads block until the analysis thread is idle: its inputs are registered first,
 * each phase is bracketed by a start and an end report, and each end wakes the waiters to test the
 * flags and the inputs again.
 */
#include "server/analysis/analysis_hooks.hpp"

#include <algorithm>

namespace quelm::server {

// Reads `queued_`, so the caller holds `mutex_`.
bool AnalysisHooks::inputs_queued() const {
  return std::ranges::any_of(queued_, [](const std::function<bool()>& queued) { return queued(); });
}

void AnalysisHooks::wait_idle() {
  std::unique_lock lock(mutex_);
  // A queued message wakes the thread, which reports again after it.
  changed_.wait(lock, [&] { return watching_ && !busy_ && idle_ && !inputs_queued(); });
}

std::vector<std::string> AnalysisHooks::phases() const {
  std::lock_guard lock(mutex_);
  return phases_;
}

void AnalysisHooks::watch_inputs(std::vector<std::function<bool()>> queued) {
  {
    std::lock_guard lock(mutex_);
    queued_ = std::move(queued);
    watching_ = true;
  }
  changed_.notify_all();
}

void AnalysisHooks::phase_starting() {
  std::lock_guard lock(mutex_);
  busy_ = true;
}

void AnalysisHooks::phase_ended(std::string_view label, bool idle) {
  // Runs before the lock is taken, so the callback may call `phases`, which does not list this
  // phase yet.
  if (after_phase) after_phase(label, idle);
  {
    std::lock_guard lock(mutex_);
    busy_ = false;
    idle_ = idle;
    phases_.emplace_back(label);
  }
  changed_.notify_all();
}

}  // namespace quelm::server
