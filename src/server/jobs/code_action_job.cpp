// Code actions: the quick fixes of a Julia document over the requested range,
// from the document's lint findings recomputed for this request (nothing is
// kept between requests, so the fixes always match the text the request
// saw), in the setting its published findings have: through the snapshot
// when it holds the job's text, else from the job's own parse.

#include "ide/code_actions.hpp"
#include "ide/diagnostics/lint_document.hpp"
#include "ide/format_edits.hpp"
#include "protocol/code_action.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;

void run_job(jobs::CodeActions& job, const ReadContext& context) {
  const text::LineIndex& index = job.document->index();
  std::optional<std::vector<linter::Diagnostic>> findings = run_database_form(
      context, job.path, index.text(),
      [&](db::SourceFile file) { return lint_stored_document(context.snapshot, file, job.path, *job.lint); });
  if (!findings) findings = lint_text_in_workspace(context.snapshot, job.path, index.text(), *job.lint);
  syntax::TextRange range = lsp_range_to_offsets(index, job.range, context.encoding);
  std::vector<protocol::CodeAction> actions = fix_code_actions(*findings, range, index, context.encoding, job.uri);
  job.responder.respond(protocol::code_actions_json(actions));
}

}  // namespace quelm::server
