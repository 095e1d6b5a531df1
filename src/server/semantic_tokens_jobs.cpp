// Kinds 12 and 13: the semantic tokens of a Julia document, whole, or as a
// delta that is empty when the client's previous id is that of the tokens
// computed now; no other delta is ever computed.

#include <nlohmann/json.hpp>

#include "env/base_exports.hpp"
#include "env/library_index.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "server/read_jobs.hpp"
#include "server/semantic_tokens.hpp"
#include "syntax/parse.hpp"

namespace quelm::server {
namespace {

using nlohmann::json;

SemanticTokens document_tokens(const jobs::OnDocument& job, const ReadContext& context) {
  std::string_view text = job.document->text();
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  env::PackageMapLookup library(env::init_base_exports());
  semantic::ResolveContext resolve{model, library, std::nullopt, nullptr, {}, std::nullopt};
  return encode_semantic_tokens(parsed.root, resolve, text, context.encoding);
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
