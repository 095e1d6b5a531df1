// The kinds whose features are not built yet, each with its empty answer.
// A feature replaces its kind's function here with one in its own file.

#include <nlohmann/json.hpp>

#include "server/read_jobs.hpp"

namespace quelm::server {
namespace {

using nlohmann::json;

void answer_null(Responder& responder) { responder.respond(nullptr); }
void answer_empty_list(Responder& responder) { responder.respond(json::array()); }

}  // namespace

void run_job(jobs::Completion& job, const ReadContext&) { answer_empty_list(job.responder); }
// The item comes back unchanged.
void run_job(jobs::CompletionResolve& job, const ReadContext&) {
  job.responder.respond(job.item ? std::move(*job.item) : json());
}
void run_job(jobs::Hover& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::SignatureHelp& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::ProjectDefinition& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::ProjectHover& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::ProjectDocumentLinks& job, const ReadContext&) { answer_empty_list(job.responder); }
void run_job(jobs::ManifestDocumentLinks& job, const ReadContext&) { answer_empty_list(job.responder); }
void run_job(jobs::PrepareCallHierarchy& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::IncomingCalls& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::OutgoingCalls& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::PrepareTypeHierarchy& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::Supertypes& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::Subtypes& job, const ReadContext&) { answer_null(job.responder); }

}  // namespace quelm::server
