#include "server/diagnostics_task.hpp"

#include <optional>
#include <utility>

#include "server/document_lint.hpp"
#include "text/uri.hpp"

namespace quelm::server {

namespace {

// Sends the end from its destructor, on every way out.
class DoneOnExit {
 public:
  DoneOnExit(const DiagnosticsTaskEnds& ends, std::string uri, uint64_t generation)
      : ends_(ends), done_{std::move(uri), generation} {}
  DoneOnExit(const DoneOnExit&) = delete;
  DoneOnExit& operator=(const DoneOnExit&) = delete;
  ~DoneOnExit() { ends_.send_done(std::move(done_)); }

 private:
  const DiagnosticsTaskEnds& ends_;
  DiagnosticsDone done_;
};

}  // namespace

void run_diagnostics_task(ScheduledLint lint, text::PositionEncoding encoding, bool push,
                          const DiagnosticsTaskEnds& ends) {
  DoneOnExit done(ends, lint.update.uri, lint.update.generation);
  if (!push) return;
  // A document whose URI is no file URI has no files around it to read.
  std::optional<std::filesystem::path> file;
  if (!text::is_non_file_path(lint.update.path)) file = lint.update.path;
  std::optional<std::vector<LspDiagnostic>> diagnostics =
      document_diagnostics(lint.update.document->text(), *lint.update.lint, encoding, file, lint.superseded.get());
  if (!diagnostics) return;
  ends.send_result(LintDiagnostics{std::move(lint.update.uri), lint.update.generation, std::move(*diagnostics)});
}

}  // namespace quelm::server
