// Pulled diagnostics: the syntax errors of the job's text, or else
// its lint findings, then the include problems of the document's file, as a
// report with its result id. From the snapshot's parse when it holds the
// job's text; otherwise from the job's own parse, linted in the same setting
// from the snapshot.

#include "db/parse_queries.hpp"
#include "ide/diagnostics/diagnostic_conversion.hpp"
#include "ide/diagnostics/lint_document.hpp"
#include "protocol/diagnostic_report.hpp"
#include "server/analysis/include_diagnostics.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;

namespace {

DiagnosticList stored_diagnostics(const ReadContext& context, db::SourceFile file,
                                  const jobs::DocumentDiagnostic& job) {
  std::string_view text = job.document->text();
  std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(context.snapshot, file);
  DiagnosticList items = parse_errors_to_lsp(parsed->errors(), text, context.encoding);
  if (items.empty())
    items = lint_diagnostics_to_lsp(lint_stored_document(context.snapshot, file, job.path, *job.lint), text,
                                    context.encoding);
  return items;
}

void append(DiagnosticList& items, DiagnosticList more) {
  for (protocol::LspDiagnostic& item : more) items.push_back(std::move(item));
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
    std::string_view text = job.document->text();
    syntax::ParseResult parsed = syntax::parse_source(text);
    items = parse_errors_to_lsp(parsed.errors, text, context.encoding);
    if (items->empty())
      items = lint_diagnostics_to_lsp(lint_parsed_in_workspace(context.snapshot, job.path, parsed, text, *job.lint),
                                      text, context.encoding);
    append(*items, include_diagnostics_for_path(context.snapshot, job.path, context.encoding));
  }
  job.responder.respond(protocol::diagnostic_report(*items, job.previous_result_id));
}

}  // namespace quelm::server
