/*
 * Computes the diagnostics of one document version and sends two messages: the list on the
 * outbound channel, then the end on the done channel. The fields, the snapshot and the `reported`
 * flag share one heap state, so a moved-from task holds null and its destructor stays silent.
 * run() works once, because report() empties the snapshot that run() dereferences.
 */
#include "server/analysis/diagnostics_task.hpp"

#include <utility>

#include "db/parse_queries.hpp"
#include "ide/diagnostics/diagnostic_conversion.hpp"
#include "ide/diagnostics/document_lint.hpp"
#include "ide/diagnostics/lint_document.hpp"
#include "query/revision.hpp"
#include "server/channels.hpp"
#include "text/uri.hpp"

namespace quelm::server {

using namespace ide;

struct DiagnosticsTask::State {
  DiagnosticsTaskFields fields;
  std::optional<db::DbSnapshot> snapshot;
  bool reported = false;
};

std::vector<linter::Diagnostic> database_lint_step(const LintStepInput& input) {
  return lint_stored_document(input.snapshot, input.file, input.path, input.lint);
}

std::vector<linter::Diagnostic> text_lint_step(const LintStepInput& input) {
  std::optional<std::filesystem::path> file;
  // A path that names no file leaves `file` empty, so the lint runs on the text alone.
  if (!text::is_non_file_path(input.path)) file = input.path;
  return lint_document_text(input.text, input.lint, file);
}

DiagnosticsTask::DiagnosticsTask(DiagnosticsTaskFields fields, db::DbSnapshot snapshot)
    : state_(std::make_unique<State>(State{std::move(fields), std::move(snapshot), false})) {}

DiagnosticsTask::DiagnosticsTask(DiagnosticsTask&&) noexcept = default;

DiagnosticsTask::~DiagnosticsTask() {
  if (state_ && !state_->reported) report(DiagnosticsEnd::Dropped);
}

// The snapshot goes first, so that the analysis thread, woken by the end,
// never waits for it in its next write.
void DiagnosticsTask::report(DiagnosticsEnd end) {
  // Set before the send, so that the destructor, which runs later, does not report a second end.
  state_->reported = true;
  state_->snapshot.reset();
  DiagnosticsTaskFields& fields = state_->fields;
  (void)fields.done.send(DiagnosticsDone{fields.uri, fields.generation, end});
}

void DiagnosticsTask::run() {
  DiagnosticsTaskFields& fields = state_->fields;
  try {
    if (fields.push) {
      // What is read through the snapshot stays inside the try block, so it is destroyed before
      // report() releases the snapshot, on the normal path and in both handlers.
      const db::DbSnapshot& snapshot = *state_->snapshot;
      std::string_view text = fields.document->text();
      std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(snapshot, fields.file);
      DiagnosticList diagnostics = parse_errors_to_lsp(parsed->errors(), text, fields.encoding);
      if (diagnostics.empty()) {
        LintStepInput input{snapshot, fields.file, fields.path, text, *fields.lint};
        std::vector<linter::Diagnostic> found =
            fields.lint_step ? (*fields.lint_step)(input) : database_lint_step(input);
        diagnostics = lint_diagnostics_to_lsp(found, text, fields.encoding);
      }
      (void)fields.outbound.send(
          OutboundMessage{LintDiagnostics{fields.uri, fields.generation, std::move(diagnostics)}});
    }
  } catch (const query::Cancelled&) {
    report(DiagnosticsEnd::Cancelled);
    return;
  } catch (...) {
    report(DiagnosticsEnd::Failed);
    // The end is already reported as Failed here, so the destructor adds no Dropped while the
    // exception travels on.
    throw;
  }
  report(DiagnosticsEnd::Finished);
}

}  // namespace quelm::server
