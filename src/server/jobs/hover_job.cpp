// Hover of a Julia document, from the snapshot's model when it
// holds the job's exact text, else from the job's own parse, in either case
// with the file's place in its package as the snapshot's workspace has it;
// null when nothing is under the position.

#include <nlohmann/json.hpp>

#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/hover/hover.hpp"
#include "ide/library_lookup.hpp"
#include "protocol/text_edit.hpp"
#include "server/jobs/hover_contents.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;

uint32_t hover_offset(const text::LineIndex& index, protocol::LspPosition position, text::PositionEncoding encoding) {
  return static_cast<uint32_t>(text::position_to_offset(index, position.line, position.character, encoding));
}

std::optional<HoverAnswer> document_hover(const jobs::Hover& job, const ReadContext& context) {
  DatabaseLibraryLookup library = job_library_lookup(context.snapshot, context.rerun_when_cancelled);
  std::string_view text = job.document->text();
  const text::LineIndex& index = job.document->index();
  std::optional<std::optional<HoverAnswer>> stored =
      run_database_form(context, job.path, text, [&](db::SourceFile file) {
        std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
        std::optional<db::FileModuleContext> module = db::file_module_context(context.snapshot, job.path);
        syntax::SyntaxNode root = db::parsed_root(context.snapshot, file);
        return hover_at({*model, text, library, module, root}, hover_offset(index, job.position, context.encoding),
                        index, context.encoding);
      });
  if (stored) return std::move(*stored);
  StandaloneDocument document = parse_standalone(text, true);
  const std::optional<db::FileModuleContext> module = standalone_module_context(context, job.path);
  return hover_at({*document.model, text, library, module, document.root()},
                  hover_offset(document.index, job.position, context.encoding), document.index, context.encoding);
}

}  // namespace

void run_job(jobs::Hover& job, const ReadContext& context) {
  std::optional<HoverAnswer> hover = document_hover(job, context);
  if (!hover) {
    job.responder.respond(nullptr);
    return;
  }
  job.responder.respond({{"contents", hover_contents(std::move(hover->markdown), job.plain_text)},
                         {"range", protocol::range_json(hover->range)}});
}

}  // namespace quelm::server
