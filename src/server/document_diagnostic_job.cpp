// Kind 4, pulled diagnostics: the syntax errors of the job's text, or else
// its lint findings, then the include problems of the document's file, as a
// report with its result id. From the snapshot's parse when it holds the
// job's text; otherwise (or after a cancelled query) from the job's own
// parse, the include items then taken from the snapshot while it lasts.

#include "db/parse_queries.hpp"
#include "protocol/diagnostic_report.hpp"
#include "server/diagnostic_conversion.hpp"
#include "server/document_lint.hpp"
#include "server/include_diagnostics.hpp"
#include "server/lint_document.hpp"
#include "server/read_jobs.hpp"
#include "server/stored_document.hpp"
#include "text/uri.hpp"

namespace quelm::server {

namespace {

DiagnosticList stored_diagnostics(const ReadContext& context, db::SourceFile file, const jobs::DocumentDiagnostic& job) {
  std::string_view text = job.document->text();
  std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(context.snapshot, file);
  DiagnosticList items = parse_errors_to_lsp(parsed->errors(), text, context.encoding);
  if (items.empty())
    items = lint_diagnostics_to_lsp(lint_stored_document(context.snapshot, file, job.path, *job.lint), text,
                                    context.encoding);
  return items;
}

void append(DiagnosticList& items, DiagnosticList more) {
  for (LspDiagnostic& item : more) items.push_back(std::move(item));
}

}  // namespace

void run_job(jobs::DocumentDiagnostic& job, const ReadContext& context) {
  std::optional<DiagnosticList> items =
      run_database_form(context, job.path, job.document->text(), [&](db::SourceFile file) {
        DiagnosticList found = stored_diagnostics(context, file, job);
        append(found, include_diagnostics_for_path(context.snapshot, job.path, context.encoding));
        return found;
      });
  if (!items) {
    // Linted as its file, like the pushed diagnostics, so the two agree.
    std::optional<DiagnosticList> includes =
        guard_cancellation([&] { return include_diagnostics_for_path(context.snapshot, job.path, context.encoding); });
    context.release_snapshot();
    std::optional<std::filesystem::path> file;
    if (!text::is_non_file_path(job.path)) file = job.path;
    items = document_diagnostics(job.document->text(), *job.lint, context.encoding, file);
    if (includes) append(*items, std::move(*includes));
  }
  job.responder.respond(protocol::diagnostic_report(*items, job.previous_result_id));
}

}  // namespace quelm::server
