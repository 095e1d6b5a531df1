// The semantic tokens of a Julia document, whole, or as a
// delta that is empty when the client's previous id is that of the tokens
// computed now; no other delta is ever computed.

#include <nlohmann/json.hpp>

#include "server/jobs/read_jobs.hpp"
#include "server/jobs/semantic_tokens_document.hpp"

namespace quelm::server {
namespace {

using nlohmann::json;

SemanticTokens document_tokens(const jobs::OnDocument& job, const ReadContext& context) {
  return semantic_tokens_for_document(context, job.path, job.document->text());
}

json tokens_json(SemanticTokens tokens) {
  return {{"resultId", std::move(tokens.result_id)}, {"data", std::move(tokens.data)}};
}

}  // namespace

void run_job(jobs::SemanticTokensFull& job, const ReadContext& context) {
  job.responder.respond(tokens_json(document_tokens(job, context)));
}

void run_job(jobs::SemanticTokensDelta& job, const ReadContext& context) {
  SemanticTokens tokens = document_tokens(job, context);
  if (tokens.result_id == job.previous_result_id) {
    job.responder.respond({{"resultId", std::move(tokens.result_id)}, {"edits", json::array()}});
    return;
  }
  job.responder.respond(tokens_json(std::move(tokens)));
}

}  // namespace quelm::server
