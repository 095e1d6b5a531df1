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

void run_job(jobs::PrepareRename& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::Rename& job, const ReadContext&) { answer_null(job.responder); }
void run_job(jobs::WillRenameFiles& job, const ReadContext&) { answer_null(job.responder); }

}  // namespace quelm::server
