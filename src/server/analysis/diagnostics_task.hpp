#pragma once
// The lint of one scheduled document version on a read-pool worker, from
// the database snapshot the analysis thread took right after it stored the
// version's text: the syntax errors of the stored parse, or, only when there
// are none, the lint findings. They go to the main thread, which judges
// them by generation; in pull mode nothing is computed and the task only
// keeps the analysis thread's one-at-a-time order.
//
// Whatever way the task ends (finished, cancelled by an input write, failed,
// or dropped without running because the pool is gone) it releases its
// snapshot first and then reports its end to the analysis thread exactly
// once, so the one in-flight record is always cleared and a cancelled run
// can be queued again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/channel.hpp"
#include "db/database.hpp"
#include "linter/diagnostic.hpp"
#include "server/documents/document_config.hpp"
#include "server/documents/lint_diagnostics.hpp"
#include "server/documents/open_documents.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

struct OutboundMessage;

enum class DiagnosticsEnd : uint8_t {
  Finished,   // ran to its end (its diagnostics sent in push mode)
  Cancelled,  // a query saw the database's cancellation: nothing sent
  Failed,     // a broken invariant: nothing sent, the worker logs it
  Dropped,    // never ran
};

struct DiagnosticsDone {
  std::string uri;
  uint64_t generation = 0;
  DiagnosticsEnd end = DiagnosticsEnd::Finished;
};

// What the lint step of a task sees: the snapshot holds `text` as `file`.
struct LintStepInput {
  const db::DbSnapshot& snapshot;
  db::SourceFile file;
  const std::filesystem::path& path;
  std::string_view text;
  const LintConfig& lint;
};

// The findings of one document without syntax errors. Replaceable for
// tests and benchmarks; the program lints through the database.
using LintStep = std::function<std::vector<linter::Diagnostic>(const LintStepInput&)>;

std::vector<linter::Diagnostic> database_lint_step(const LintStepInput& input);
// Parses and lints the text afresh, as before the database: for comparison.
std::vector<linter::Diagnostic> text_lint_step(const LintStepInput& input);

struct DiagnosticsTaskFields {
  Sender<OutboundMessage> outbound;
  Sender<DiagnosticsDone> done;
  std::filesystem::path path;
  std::string uri;
  // The document's file in the task's snapshot.
  db::SourceFile file;
  SharedDocument document;
  std::shared_ptr<const LintConfig> lint;
  uint64_t generation = 0;
  bool push = true;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  // Null: database_lint_step.
  std::shared_ptr<const LintStep> lint_step;
};

class DiagnosticsTask {
 public:
  DiagnosticsTask(DiagnosticsTaskFields fields, db::DbSnapshot snapshot);
  DiagnosticsTask(DiagnosticsTask&&) noexcept;
  // A task is never replaced: its end would go unreported.
  DiagnosticsTask& operator=(DiagnosticsTask&&) = delete;
  // A task dropped unrun reports Dropped.
  ~DiagnosticsTask();

  // Once. A failure goes on to the caller after the end was reported.
  void run();

 private:
  void report(DiagnosticsEnd end);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quelm::server
