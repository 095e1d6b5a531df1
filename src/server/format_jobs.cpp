// Kinds 5 and 6: formatting a document and a range of it, on the job's own
// text with the options of the document's configuration.

#include "protocol/text_edit.hpp"
#include "server/format_edits.hpp"
#include "server/read_jobs.hpp"

namespace quelm::server {

// The edits, [] when the text is formatted, null when the formatter fails.
void run_job(jobs::Formatting& job, const ReadContext& context) {
  std::optional<std::vector<protocol::TextEdit>> edits =
      document_format_edits(job.document->index(), job.options, context.encoding);
  job.responder.respond(edits ? protocol::text_edits_json(*edits) : nlohmann::json());
}

void run_job(jobs::RangeFormatting& job, const ReadContext& context) {
  std::vector<protocol::TextEdit> edits =
      range_format_edits(job.document->index(), job.range, job.options, context.encoding);
  job.responder.respond(protocol::text_edits_json(edits));
}

}  // namespace quelm::server
