// The call and type hierarchies. Prepare works on the
// requesting document, through the snapshot when it holds the request's
// text, else on the job's own parse. The calls on an item locate the item's
// file in the snapshot and have no other form: a cancelled query answers
// null (the executor's answer for these kinds).

#include <nlohmann/json.hpp>

#include "ide/hierarchy/call_hierarchy.hpp"
#include "ide/hierarchy/call_hierarchy_requests.hpp"
#include "ide/hierarchy/type_hierarchy.hpp"
#include "ide/hierarchy/type_hierarchy_requests.hpp"
#include "protocol/hierarchy_json.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using PreparedItems = std::optional<std::vector<protocol::HierarchyItem>>;

// Shared by both prepare requests, which differ only in the two functions passed in. `stored` gets
// the snapshot, the file and a ready byte offset; `in_text` gets the raw text and the client's
// position, so it does its own conversion.
template <class Job, class Stored, class InText>
void answer_prepare(Job& job, const ReadContext& context, Stored&& stored, InText&& in_text) {
  std::string_view text = job.document->text();
  const text::LineIndex& index = job.document->index();
  // Counted on the job's own text. The offset also fits the stored file, because the database form
  // is used only when the snapshot holds that same text.
  auto offset = static_cast<uint32_t>(
      text::position_to_offset(index, job.position.line, job.position.character, context.encoding));
  // Two optionals are nested here. An empty outer one means the database form gave no answer; an
  // empty inner one is an answer, that nothing can be prepared at the position.
  std::optional<PreparedItems> found = run_database_form(context, job.path, text, [&](db::SourceFile file) {
    return stored(context.snapshot, file, job.path, job.uri, index, offset, context.encoding);
  });
  // Only the outer optional decides on the fallback, so a stored "nothing here" is not computed
  // again from the text.
  PreparedItems items = found ? std::move(*found) : in_text(job.uri, text, job.position, context.encoding);
  if (!items) return job.responder.respond(nullptr);
  job.responder.respond(protocol::hierarchy_items_json(*items));
}

// For answers that are themselves hierarchy items: an empty optional becomes null, while a present
// but empty list still goes through the list conversion.
template <class Answer>
void respond_items(Responder& responder, const Answer& answer) {
  if (!answer) return responder.respond(nullptr);
  responder.respond(protocol::hierarchy_items_json(*answer));
}

}  // namespace

void run_job(jobs::PrepareCallHierarchy& job, const ReadContext& context) {
  answer_prepare(job, context, prepare_call_hierarchy_stored, prepare_call_hierarchy_in_text);
}

void run_job(jobs::IncomingCalls& job, const ReadContext& context) {
  if (!job.item) return job.responder.respond(nullptr);
  // The result converts with its own function, since a call entry is not a plain hierarchy item;
  // hence no respond_items here.
  auto calls = call_hierarchy_incoming(context.snapshot, *job.item, context.encoding);
  if (!calls) return job.responder.respond(nullptr);
  job.responder.respond(protocol::incoming_calls_json(*calls));
}

void run_job(jobs::OutgoingCalls& job, const ReadContext& context) {
  if (!job.item) return job.responder.respond(nullptr);
  auto calls = call_hierarchy_outgoing(context.snapshot, *job.item, context.encoding);
  if (!calls) return job.responder.respond(nullptr);
  job.responder.respond(protocol::outgoing_calls_json(*calls));
}

void run_job(jobs::PrepareTypeHierarchy& job, const ReadContext& context) {
  answer_prepare(job, context, prepare_type_hierarchy_stored, prepare_type_hierarchy_in_text);
}

void run_job(jobs::Supertypes& job, const ReadContext& context) {
  // Without an item there is nothing to look up, and the request is still answered, with null.
  if (!job.item) return job.responder.respond(nullptr);
  respond_items(job.responder, type_supertypes(context.snapshot, *job.item, context.encoding));
}

void run_job(jobs::Subtypes& job, const ReadContext& context) {
  if (!job.item) return job.responder.respond(nullptr);
  respond_items(job.responder, type_subtypes(context.snapshot, *job.item, context.encoding));
}

}  // namespace quelm::server
