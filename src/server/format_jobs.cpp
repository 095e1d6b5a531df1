// Kinds 5 and 6: formatting a document and a range of it with the options
// of the document's configuration.

#include "formatter/format.hpp"
#include "protocol/text_edit.hpp"
#include "server/format_edits.hpp"
#include "server/read_jobs.hpp"

namespace quelm::server {

// The edits, [] when the text is formatted, null when the formatter fails.
void run_job(jobs::Formatting& job, const ReadContext& context) {
  const text::LineIndex& index = job.document->index();
  format::FormatResult formatted = format::format_source(index.text(), job.options);
  if (!formatted) {
    job.responder.respond(nullptr);
    return;
  }
  job.responder.respond(protocol::text_edits_json(format_document_edits(index, std::move(*formatted), context.encoding)));
}

void run_job(jobs::RangeFormatting& job, const ReadContext& context) {
  std::optional<std::vector<protocol::TextEdit>> edits =
      format_range(job.document->index(), job.range, job.options, context.encoding);
  job.responder.respond(edits ? protocol::text_edits_json(*edits) : nlohmann::json());
}

}  // namespace quelm::server
