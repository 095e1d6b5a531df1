#pragma once
// The lint of one scheduled document on a read-pool worker: its diagnostics
// go to the main thread, then its end to the analysis thread. The end is
// reported however the run ends (a superseded lint, a broken invariant), so a
// failing lint never holds back the next document.

#include <cstdint>
#include <functional>
#include <string>

#include "server/diagnostics_schedule.hpp"
#include "server/lint_diagnostics.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

struct DiagnosticsDone {
  std::string uri;
  uint64_t generation = 0;
};

struct DiagnosticsTaskEnds {
  std::function<void(LintDiagnostics)> send_result;
  std::function<void(DiagnosticsDone)> send_done;
};

void run_diagnostics_task(ScheduledLint lint, text::PositionEncoding encoding, bool push,
                          const DiagnosticsTaskEnds& ends);

}  // namespace quelm::server
