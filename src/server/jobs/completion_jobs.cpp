// Completion at a position of a Julia document, from the
// snapshot's tree and model when it holds the job's exact text, else from
// the job's own parse, in either case with the file's module context as the
// snapshot's workspace has it; and the resolve of an item, which reads the
// library alone.

#include <nlohmann/json.hpp>

#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/completion/completion.hpp"
#include "ide/library_lookup.hpp"
#include "server/jobs/completion_json.hpp"
#include "server/jobs/completion_resolve.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;

void run_job(jobs::Completion& job, const ReadContext& context) {
  std::string_view text = job.document->text();
  text::LineIndex index = job.document->index();
  auto offset = static_cast<uint32_t>(
      text::position_to_offset(index, job.position.line, job.position.character, context.encoding));
  DatabaseLibraryLookup library = job_library_lookup(context.snapshot, context.rerun_when_cancelled);
  std::optional<std::vector<CompletionItem>> items =
      run_database_form(context, job.path, text, [&](db::SourceFile file) {
        syntax::SyntaxNode root = db::parsed_root(context.snapshot, file);
        std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
        std::optional<db::FileModuleContext> module = db::file_module_context(context.snapshot, job.path);
        DocumentationSource documentation{context.snapshot, file};
        CompletionInputs inputs{
            *model,           root,          context.snapshot, library, module ? &*module : nullptr, index,
            context.encoding, &documentation};
        return completions_at(inputs, offset);
      });
  if (!items) {
    // The file's place (its package and module, or the scripts that include
    // it) as the workspace has it, so a keystroke that the snapshot has not
    // seen yet still completes the names of the package it belongs to.
    std::optional<db::FileModuleContext> module = standalone_module_context(context, job.path);
    StandaloneDocument document = parse_standalone(text, true);
    CompletionInputs inputs{*document.model, document.root(),  context.snapshot, library, module ? &*module : nullptr,
                            document.index,  context.encoding, nullptr};
    auto own_offset = static_cast<uint32_t>(
        text::position_to_offset(document.index, job.position.line, job.position.character, context.encoding));
    items = completions_at(inputs, own_offset);
  }
  job.responder.respond_text(completion_items_text(*items));
}

void run_job(jobs::CompletionResolve& job, const ReadContext& context) {
  if (!job.item) {
    job.responder.respond(nlohmann::json());
    return;
  }
  resolve_completion_item(*job.item, job.data, context.snapshot);
  job.responder.respond(std::move(*job.item));
}

}  // namespace quelm::server
