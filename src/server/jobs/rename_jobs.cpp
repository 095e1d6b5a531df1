// Renames: prepareRename, rename and willRenameFiles. A global
// of a workspace package is renamed wherever the workspace reference index
// finds it; any other name within its file, through the file's model. The
// analysis thread writes every pending document text before it dispatches
// these kinds, so the texts the edits are computed on are the client's.

#include <map>

#include <nlohmann/json.hpp>

#include "db/semantic_queries.hpp"
#include "db/workspace_references.hpp"
#include "ide/references.hpp"
#include "ide/rename.hpp"
#include "ide/rename_clash.hpp"
#include "ide/rename_files.hpp"
#include "ide/rename_refusal.hpp"
#include "ide/script_alias_uses.hpp"
#include "ide/stored_text.hpp"
#include "protocol/error_codes.hpp"
#include "protocol/text_edit.hpp"
#include "protocol/workspace_edit.hpp"
#include "semantic/inner_constructors.hpp"
#include "semantic/model.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"
#include "server/responder.hpp"
#include "text/uri.hpp"

namespace quelm::server {

using namespace ide;
namespace {

uint32_t rename_job_offset(const text::LineIndex& index, protocol::LspPosition position,
                           text::PositionEncoding encoding) {
  return static_cast<uint32_t>(text::position_to_offset(index, position.line, position.character, encoding));
}

// One edit per location, grouped by file; none without locations.
std::optional<protocol::WorkspaceEdit> workspace_rename(const std::vector<WorkspaceLocation>& locations,
                                                        const std::string& new_name) {
  std::map<std::filesystem::path, std::vector<protocol::TextEdit>, PathLess> by_file;
  for (const WorkspaceLocation& found : locations) {
    Result<text::Uri> uri = text::parse_uri(found.location.uri);
    std::optional<std::filesystem::path> path = uri ? text::file_uri_to_path(*uri) : std::nullopt;
    if (path) by_file[*path].push_back({found.location.range, new_name});
  }
  FileEditMap changes;
  for (auto& [path, edits] : by_file) merge_file_edits(changes, path, std::move(edits));
  if (changes.empty()) return std::nullopt;
  return workspace_edit_of(changes);
}

// The symbol's occurrence in this file that holds the offset: a name that
// an import, a qualified name or an export list writes, which the file's
// model holds no reference of.
std::optional<std::pair<uint32_t, uint32_t>> own_occurrence_at(const db::DbSnapshot& snapshot, db::SourceFile file,
                                                               const db::WorkspaceSymbolKey& key, uint32_t offset) {
  std::shared_ptr<const db::WorkspaceOccurrences> occurrences = db::file_workspace_occurrences(snapshot, file);
  auto found = occurrences->find(key);
  if (found == occurrences->end()) return std::nullopt;
  for (const db::Occurrence& occurrence : found->second) {
    if (occurrence.start <= offset && offset <= occurrence.end) return std::pair(occurrence.start, occurrence.end);
  }
  return std::nullopt;
}

// The edit of a file-local rename, with the reads of a script's module
// alias in the other files its programs include.
std::optional<protocol::WorkspaceEdit> with_script_alias_uses(const ReadContext& context, const jobs::Rename& job,
                                                              const semantic::SemanticModel& model, uint32_t offset,
                                                              std::optional<protocol::WorkspaceEdit> own) {
  std::optional<semantic::BindingId> binding = binding_to_rename(model, offset);
  if (!own || !binding) return own;
  std::vector<WorkspaceLocation> locations =
      script_alias_uses(context.snapshot, job.path, model, *binding, context.encoding);
  if (locations.empty()) return own;
  for (const protocol::DocumentEdits& document : own->changes) {
    for (const protocol::TextEdit& edit : document.edits) locations.push_back({{document.uri, edit.range}});
  }
  return workspace_rename(locations, job.new_name);
}

// What a rename request answers: a value (a range or an edit; none for a
// name that nothing renames), or the reason it is refused.
template <class Value>
struct RenameAnswer {
  std::optional<Value> value;
  std::optional<std::string> refusal;
};

template <class Value>
RenameAnswer<Value> refused(std::string reason) {
  return {std::nullopt, std::move(reason)};
}

// The refusal of the file's own road: the binding under the cursor, and for
// a global one, the file's evaluated quotes.
std::optional<std::string> file_rename_refusal(const semantic::SemanticModel& model, uint32_t offset,
                                               const std::filesystem::path& path, std::string_view text) {
  if (std::optional<std::string> refusal = binding_rename_refusal(model, offset)) return refusal;
  std::optional<semantic::BindingId> binding = binding_to_rename(model, offset);
  if (!binding) return std::nullopt;
  const semantic::Binding& bound = model.bindings[*binding];
  if (!semantic::is_global_scope(model.scopes[bound.scope].kind)) return std::nullopt;
  return evaluated_name_refusal(model, bound.name.view(), path, text);
}

// The clash of a rename within its file: the binding under the cursor
// and the constructors renamed with it.
std::optional<std::string> own_rename_clash(const semantic::SemanticModel& model, uint32_t offset,
                                            std::string_view new_name, const std::filesystem::path& path,
                                            std::string_view text) {
  std::optional<semantic::BindingId> binding = binding_to_rename(model, offset);
  if (!binding) return std::nullopt;
  std::vector<semantic::BindingId> renamed = semantic::binding_with_constructors(model, *binding);
  return file_rename_clash(model, renamed, new_name, path, text);
}

// The answer from the document's own text when the database holds no form
// of it: the file's refusal (and for a rename to `new_name`, its clash),
// else what `answer_at` (document, offset) gives.
template <class Value, class AnswerAt>
RenameAnswer<Value> standalone_answer(std::string_view text, const std::filesystem::path& path,
                                      protocol::LspPosition position, text::PositionEncoding encoding,
                                      AnswerAt&& answer_at, std::optional<std::string_view> new_name = std::nullopt) {
  StandaloneDocument document = parse_standalone(text, true);
  uint32_t offset = rename_job_offset(document.index, position, encoding);
  if (std::optional<std::string> refusal = file_rename_refusal(*document.model, offset, path, text))
    return refused<Value>(*refusal);
  if (new_name)
    if (std::optional<std::string> clash = own_rename_clash(*document.model, offset, *new_name, path, text))
      return refused<Value>(*clash);
  return {answer_at(document, offset), std::nullopt};
}

template <class Value>
void respond_rename(Responder& responder, const RenameAnswer<Value>& answer, nlohmann::json value) {
  if (answer.refusal) {
    responder.respond_error(protocol::REQUEST_FAILED, *answer.refusal);
    return;
  }
  responder.respond(std::move(value));
}

}  // namespace

void run_job(jobs::PrepareRename& job, const ReadContext& context) {
  using Answer = RenameAnswer<protocol::LspRange>;
  std::string_view text = job.document->text();
  text::LineIndex index = job.document->index();
  uint32_t offset = rename_job_offset(index, job.position, context.encoding);
  auto stored = run_database_form(context, job.path, text, [&](db::SourceFile file) -> Answer {
    std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
    if (std::optional<std::string> refusal = binding_rename_refusal(*model, offset))
      return refused<protocol::LspRange>(*refusal);
    std::optional<db::WorkspaceSymbolKey> symbol = symbol_at_offset(context.snapshot, job.path, *model, offset);
    if (symbol) {
      if (std::optional<std::string> refusal = workspace_rename_refusal(context.snapshot, *symbol))
        return refused<protocol::LspRange>(*refusal);
    } else if (std::optional<std::string> refusal = file_rename_refusal(*model, offset, job.path, text)) {
      return refused<protocol::LspRange>(*refusal);
    }
    std::optional<std::pair<uint32_t, uint32_t>> range = prepare_rename_range(*model, offset, symbol.has_value());
    if (!range && symbol) range = own_occurrence_at(context.snapshot, file, *symbol, offset);
    if (!range) return {};
    return {protocol::lsp_range(index, range->first, range->second, context.encoding), std::nullopt};
  });
  Answer answer = stored
                      ? std::move(*stored)
                      : standalone_answer<protocol::LspRange>(
                            text, job.path, job.position, context.encoding, [&](const StandaloneDocument&, uint32_t) {
                              return prepare_rename_in_text(text, job.position, context.encoding);
                            });
  respond_rename(job.responder, answer, answer.value ? protocol::range_json(*answer.value) : nlohmann::json());
}

void run_job(jobs::Rename& job, const ReadContext& context) {
  using Answer = RenameAnswer<protocol::WorkspaceEdit>;
  if (std::optional<std::string> invalid = validate_identifier(job.new_name)) {
    job.responder.respond_error(protocol::INVALID_PARAMS, std::move(*invalid));
    return;
  }
  std::string_view text = job.document->text();
  text::LineIndex index = job.document->index();
  uint32_t offset = rename_job_offset(index, job.position, context.encoding);
  auto stored = run_database_form(context, job.path, text, [&](db::SourceFile file) -> Answer {
    std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
    if (std::optional<std::string> refusal = binding_rename_refusal(*model, offset))
      return refused<protocol::WorkspaceEdit>(*refusal);
    if (std::optional<db::WorkspaceSymbolKey> symbol = symbol_at_offset(context.snapshot, job.path, *model, offset)) {
      if (std::optional<std::string> refusal = workspace_rename_refusal(context.snapshot, *symbol))
        return refused<protocol::WorkspaceEdit>(*refusal);
      if (std::optional<std::string> clash = workspace_rename_clash(context.snapshot, *symbol, job.new_name))
        return refused<protocol::WorkspaceEdit>(*clash);
      std::vector<WorkspaceLocation> locations =
          workspace_reference_locations(context.snapshot, *symbol, context.encoding);
      if (std::optional<protocol::WorkspaceEdit> edit = workspace_rename(locations, job.new_name))
        return {std::move(edit), std::nullopt};
    } else if (std::optional<std::string> refusal = file_rename_refusal(*model, offset, job.path, text)) {
      return refused<protocol::WorkspaceEdit>(*refusal);
    } else if (std::optional<std::string> clash = own_rename_clash(*model, offset, job.new_name, job.path, text)) {
      return refused<protocol::WorkspaceEdit>(*clash);
    }
    std::optional<protocol::WorkspaceEdit> own =
        rename_edits(*model, job.uri, index, offset, job.new_name, context.encoding);
    return {with_script_alias_uses(context, job, *model, offset, std::move(own)), std::nullopt};
  });
  auto edits_at = [&](const StandaloneDocument& document, uint32_t own_offset) {
    return rename_edits(*document.model, job.uri, document.index, own_offset, job.new_name, context.encoding);
  };
  Answer answer = stored ? std::move(*stored)
                         : standalone_answer<protocol::WorkspaceEdit>(text, job.path, job.position, context.encoding,
                                                                      edits_at, job.new_name);
  respond_rename(job.responder, answer, answer.value ? protocol::workspace_edit_json(*answer.value) : nlohmann::json());
}

void run_job(jobs::WillRenameFiles& job, const ReadContext& context) {
  std::optional<RenameList> renames = rename_params_to_paths(job.renames);
  if (!renames) {
    job.responder.respond(nullptr);
    return;
  }
  protocol::WorkspaceEdit edit = will_rename_files(context.snapshot, *renames, job.open_paths, context.encoding);
  job.responder.respond(edit.changes.empty() ? nlohmann::json() : protocol::workspace_edit_json(edit));
}

}  // namespace quelm::server
