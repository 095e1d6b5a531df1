// Pulled diagnostics: the syntax errors of the job's text, or else its lint
// findings, as a report with their result id. There are no include
// diagnostics until the database holds the project's files.

#include "protocol/diagnostic_report.hpp"
#include "server/document_lint.hpp"
#include "server/read_jobs.hpp"
#include "text/uri.hpp"

namespace quelm::server {

void run_job(jobs::DocumentDiagnostic& job, const ReadContext& context) {
  // Linted as its file, like the pushed diagnostics, so the two agree.
  std::optional<std::filesystem::path> file;
  if (!text::is_non_file_path(job.path)) file = job.path;
  std::optional<std::vector<LspDiagnostic>> items =
      document_diagnostics(job.document->text(), *job.lint, context.encoding, file);
  job.responder.respond(protocol::diagnostic_report(*items, job.previous_result_id));
}

}  // namespace quelm::server
