// References and highlights. References of a package
// global come from the workspace's reference index when the snapshot holds
// the job's exact text; otherwise, and for every other name, from the
// binding in the file's own model. Highlights stay in the file: the
// binding's, else those of the workspace global under the cursor.

#include <nlohmann/json.hpp>

#include "db/semantic_queries.hpp"
#include "ide/references.hpp"
#include "ide/rename.hpp"
#include "ide/script_alias_uses.hpp"
#include "protocol/text_edit.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;

json locations_json(const std::optional<std::vector<protocol::LspLocation>>& locations) {
  if (!locations) return nullptr;
  json out = json::array();
  for (const protocol::LspLocation& location : *locations) out.push_back(protocol::location_json(location));
  return out;
}

json highlights_json(const std::optional<std::vector<DocumentHighlight>>& highlights) {
  if (!highlights) return nullptr;
  json out = json::array();
  for (const DocumentHighlight& highlight : *highlights)
    out.push_back({{"range", protocol::range_json(highlight.range)}, {"kind", static_cast<int>(highlight.kind)}});
  return out;
}

uint32_t job_offset(const jobs::OnDocument& job, protocol::LspPosition position, text::PositionEncoding encoding) {
  return static_cast<uint32_t>(
      text::position_to_offset(job.document->index(), position.line, position.character, encoding));
}

// The workspace's locations of the symbol, without the declaration unless
// asked for; none when nothing is left.
std::optional<std::vector<protocol::LspLocation>> workspace_answer(const ReadContext& context,
                                                                   const db::WorkspaceSymbolKey& key,
                                                                   bool include_declaration) {
  std::vector<protocol::LspLocation> kept;
  for (WorkspaceLocation& location : workspace_reference_locations(context.snapshot, key, context.encoding)) {
    if (include_declaration || !location.declaration) kept.push_back(std::move(location.location));
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

// The file's references, with the reads of a script's module alias in the
// other files its programs include.
std::optional<std::vector<protocol::LspLocation>> with_script_alias_reads(
    const ReadContext& context, const jobs::References& job, const semantic::SemanticModel& model, uint32_t offset,
    std::optional<std::vector<protocol::LspLocation>> own) {
  std::optional<semantic::BindingId> binding = binding_to_rename(model, offset);
  if (!own || !binding) return own;
  for (WorkspaceLocation& found : script_alias_uses(context.snapshot, job.path, model, *binding, context.encoding))
    own->push_back(std::move(found.location));
  return own;
}

}  // namespace

void run_job(jobs::References& job, const ReadContext& context) {
  std::string_view text = job.document->text();
  uint32_t offset = job_offset(job, job.position, context.encoding);
  auto stored = run_database_form(context, job.path, text, [&](db::SourceFile file) {
    std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
    if (std::optional<db::WorkspaceSymbolKey> key = symbol_at_offset(context.snapshot, job.path, *model, offset)) {
      if (auto locations = workspace_answer(context, *key, job.include_declaration)) return locations;
    }
    return with_script_alias_reads(
        context, job, *model, offset,
        file_references(*model, job.uri, job.document->index(), offset, context.encoding, job.include_declaration));
  });
  if (stored) {
    job.responder.respond(locations_json(*stored));
    return;
  }
  job.responder.respond(
      locations_json(file_references_in_text(job.uri, text, job.position, context.encoding, job.include_declaration)));
}

void run_job(jobs::DocumentHighlight& job, const ReadContext& context) {
  std::string_view text = job.document->text();
  uint32_t offset = job_offset(job, job.position, context.encoding);
  auto stored = run_database_form(context, job.path, text, [&](db::SourceFile file) {
    std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
    auto highlights = document_highlights(*model, job.document->index(), offset, context.encoding);
    if (highlights) return highlights;
    std::optional<db::WorkspaceSymbolKey> key = symbol_at_offset(context.snapshot, job.path, *model, offset);
    if (!key) return highlights;
    return symbol_highlights(context.snapshot, file, *key, job.document->index(), context.encoding);
  });
  if (stored) {
    job.responder.respond(highlights_json(*stored));
    return;
  }
  job.responder.respond(highlights_json(document_highlights_in_text(text, job.position, context.encoding)));
}

}  // namespace quelm::server
