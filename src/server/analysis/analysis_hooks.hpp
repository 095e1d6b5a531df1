#pragma once
// A test seam of the analysis thread, unused by the program: after each
// phase the thread reports the phase's label and whether it is idle (its
// inputs hold nothing, nothing is pending and no lint is in flight), and
// `wait_idle` blocks until it is. A message sent before `wait_idle` is
// called is always handled before it returns: the thread marks itself busy
// before it takes a message, and `wait_idle` also looks at the inputs.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::server {

class AnalysisHooks {
 public:
  // Called on the analysis thread after each phase (besides the records
  // kept here); may be left empty.
  std::function<void(std::string_view label, bool idle)> after_phase;

  // Blocks until the thread has started and is idle.
  void wait_idle();
  // The labels of the phases run so far, in order.
  std::vector<std::string> phases() const;

  // The analysis thread's side: each closure tells whether an input holds a
  // message now.
  void watch_inputs(std::vector<std::function<bool()>> queued);
  void phase_starting();
  void phase_ended(std::string_view label, bool idle);

 private:
  bool inputs_queued() const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::function<bool()>> queued_;
  std::vector<std::string> phases_;
  // Set once the thread watches its inputs: before, a message sent would
  // not be seen.
  bool watching_ = false;
  bool busy_ = false;
  bool idle_ = true;
};

}  // namespace quelm::server
