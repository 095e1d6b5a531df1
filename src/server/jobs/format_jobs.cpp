// Formatting a document and a range of it with the options
// of the document's configuration. The database form formats the stored
// tree when the snapshot holds the job's exact text, and drops the snapshot
// as soon as it holds the tree, so a long format never delays a write; the
// stand-alone form formats the job's text. The formatting itself runs on the
// formatting thread.

#include <memory>

#include "db/parse_queries.hpp"
#include "formatter/format.hpp"
#include "ide/format_edits.hpp"
#include "protocol/text_edit.hpp"
#include "server/analysis/formatting_thread.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;
namespace {

// The stored parse of the job's text, with the snapshot released; none when
// the database form is not available or was cancelled.
std::shared_ptr<const db::ParsedDocument> stored_parse(const ReadContext& context, const jobs::OnDocument& job) {
  std::optional<std::shared_ptr<const db::ParsedDocument>> parsed =
      run_database_form(context, job.path, job.document->text(),
                        [&](db::SourceFile file) { return db::parsed_document(context.snapshot, file); });
  if (!parsed) return nullptr;
  context.release_snapshot();
  return std::move(*parsed);
}

}  // namespace

// The edits, [] when the text is formatted, null when the formatter fails.
void run_job(jobs::Formatting& job, const ReadContext& context) {
  const text::LineIndex& index = job.document->index();
  std::shared_ptr<const db::ParsedDocument> stored = stored_parse(context, job);
  nlohmann::json answer;
  run_on_formatting_thread([&] {
    format::FormatResult formatted = stored ? format::format_parsed(index.text(), stored->parse->parse, job.options)
                                            : format::format_source(index.text(), job.options);
    if (formatted)
      answer = protocol::text_edits_json(format_document_edits(index, std::move(*formatted), context.encoding));
  });
  job.responder.respond(std::move(answer));
}

void run_job(jobs::RangeFormatting& job, const ReadContext& context) {
  const text::LineIndex& index = job.document->index();
  std::shared_ptr<const db::ParsedDocument> stored = stored_parse(context, job);
  nlohmann::json answer;
  run_on_formatting_thread([&] {
    if (!stored) {
      std::optional<std::vector<protocol::TextEdit>> edits =
          format_range(index, job.range, job.options, context.encoding);
      if (edits) answer = protocol::text_edits_json(*edits);
      return;
    }
    auto edits = format_tree_range_edits(index, stored->parse->parse, job.range, job.options, context.encoding);
    if (edits) answer = protocol::text_edits_json(*edits);
  });
  job.responder.respond(std::move(answer));
}

}  // namespace quelm::server
