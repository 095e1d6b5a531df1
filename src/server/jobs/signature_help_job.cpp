// Signature help at a position of a Julia document, from the
// snapshot's tree and model and the file's place in its package when the
// snapshot holds the job's exact text, else from the job's own parse without
// a package; null when there is no call or no known callee.

#include <nlohmann/json.hpp>

#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/library_lookup.hpp"
#include "ide/signature_help/signature_help.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;

json signature_json(const SignatureInformation& signature) {
  json out = {{"label", signature.label}};
  if (signature.documentation) out["documentation"] = {{"kind", "markdown"}, {"value", *signature.documentation}};
  json parameters = json::array();
  for (const auto& [start, end] : signature.parameters) parameters.push_back({{"label", {start, end}}});
  out["parameters"] = std::move(parameters);
  if (signature.active_parameter) out["activeParameter"] = *signature.active_parameter;
  return out;
}

// {"signatures", "activeSignature", "activeParameter" when present}; each
// parameter labelled by its [start, end] in the signature's label.
json signature_help_json(const SignatureHelp& help) {
  json signatures = json::array();
  for (const SignatureInformation& signature : help.signatures) signatures.push_back(signature_json(signature));
  json out = {{"signatures", std::move(signatures)}, {"activeSignature", help.active_signature}};
  if (help.active_parameter) out["activeParameter"] = *help.active_parameter;
  return out;
}

}  // namespace

void run_job(jobs::SignatureHelp& job, const ReadContext& context) {
  std::string_view text = job.document->text();
  text::LineIndex index = job.document->index();
  auto offset = static_cast<uint32_t>(
      text::position_to_offset(index, job.position.line, job.position.character, context.encoding));
  DatabaseLibraryLookup library = job_library_lookup(context.snapshot, context.rerun_when_cancelled);
  std::optional<std::optional<SignatureHelp>> help =
      run_database_form(context, job.path, text, [&](db::SourceFile file) {
        syntax::SyntaxNode root = db::parsed_root(context.snapshot, file);
        std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
        std::optional<db::FileModuleContext> module = db::file_module_context(context.snapshot, job.path);
        return signature_help_at({*model, library, module, root}, offset);
      });
  if (!help) {
    StandaloneDocument document = parse_standalone(text, true);
    const std::optional<db::FileModuleContext> no_package;
    help = signature_help_at({*document.model, library, no_package, document.root()}, offset);
  }
  job.responder.respond(*help ? signature_help_json(**help) : json());
}

}  // namespace quelm::server
