// Definition. With the snapshot holding the job's exact text, a
// function of the workspace package answers every method definition across
// the package's files from the reference index; anything else, and a text
// the snapshot does not hold, goes through goto_definition.

#include <filesystem>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "db/library_lookups.hpp"
#include "db/semantic_queries.hpp"
#include "db/workspace_references.hpp"
#include "ide/declaration/declaration.hpp"
#include "ide/definition/definition.hpp"
#include "ide/definition/import_lines.hpp"
#include "ide/definition/workspace_method_targets.hpp"
#include "ide/library_lookup.hpp"
#include "ide/references.hpp"
#include "protocol/text_edit.hpp"
#include "semantic/summary_lookups.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using protocol::LspLocation;

json definition_json(const std::vector<LspLocation>& locations) {
  if (locations.empty()) return nullptr;
  if (locations.size() == 1) return protocol::location_json(locations.front());
  json out = json::array();
  for (const LspLocation& location : locations) out.push_back(protocol::location_json(location));
  return out;
}

// Whether the symbol is a function its module defines itself (not a method
// added to another module's function), in the file's own package or in
// another of the workspace.
bool names_own_function(const db::DbSnapshot& snapshot, const std::optional<db::FileModuleContext>& module,
                        const db::WorkspaceSymbolKey& key) {
  if (key.kind != 0 || !module) return false;
  std::shared_ptr<const semantic::PackageSummary> package = module->package;
  if (!package || package->package != key.package) package = db::library_package(snapshot, key.package);
  if (!package) return false;
  std::vector<std::string> path;
  for (const semantic::Name& name : key.module_path) path.emplace_back(name.view());
  const semantic::ModuleSummary* summary = semantic::find_module_summary(package->root, path);
  // A type is defined where it is written, not by its constructors.
  if (!summary || ide::declared_type(*summary, key.name.view())) return false;
  return std::any_of(summary->functions.begin(), summary->functions.end(),
                     [&](const semantic::FunctionSummary& f) { return f.name == key.name.view() && !f.qualifier; });
}

// The method definitions the reference index holds, then those that only
// the summaries know (methods added under the function's full name in
// modules the index does not link to it); a summary's method the index
// holds too is not read again from disk (a path written another way only
// costs that read: the same location is kept once). A function that the
// symbol's module imports (`import ..Dist: logcdf`) answers for the one
// it extends.
std::vector<LspLocation> method_definitions(const ReadContext& context, const DatabaseLibraryLookup& library,
                                            const std::optional<db::FileModuleContext>& module,
                                            const db::WorkspaceSymbolKey& symbol) {
  std::vector<PackageTree> trees = workspace_package_trees(library, module);
  std::vector<std::string> path;
  for (const semantic::Name& name : symbol.module_path) path.emplace_back(name.view());
  MethodOwner owner = method_owner(trees, symbol.package, path, symbol.name.view());
  db::WorkspaceSymbolKey key{semantic::Name(owner.name), {}, symbol.kind, owner.package};
  for (const std::string& segment : owner.module_path) key.module_path.emplace_back(segment);
  std::vector<LspLocation> kept;
  for (WorkspaceLocation& location : workspace_reference_locations(context.snapshot, key, context.encoding)) {
    if (location.declaration || location.write) kept.push_back(std::move(location.location));
  }
  std::set<std::pair<std::string, uint32_t>> indexed;
  std::shared_ptr<const db::WorkspaceReferenceIndex> index = db::workspace_reference_index(context.snapshot);
  if (auto found = index->find(key); found != index->end()) {
    for (const db::WorkspaceReference& reference : found->second) {
      if (reference.definition || reference.flag != 0)
        indexed.emplace(context.snapshot.source_file_path(reference.file).native(), reference.start);
    }
  }
  std::vector<DefinitionTarget> targets =
      workspace_method_targets(context.snapshot, trees, owner.package, owner.module_path, owner.name);
  std::erase_if(targets, [&](const DefinitionTarget& target) {
    return indexed.contains({target.path.native(), target.start});
  });
  for (LspLocation& location : resolve_target_locations(std::move(targets), context.encoding)) {
    if (std::find(kept.begin(), kept.end(), location) == kept.end()) kept.push_back(std::move(location));
  }
  return kept;
}

}  // namespace

void run_job(jobs::Definition& job, const ReadContext& context) {
  std::string_view text = job.document->text();
  text::LineIndex index = job.document->index();
  uint32_t offset = static_cast<uint32_t>(
      text::position_to_offset(index, job.position.line, job.position.character, context.encoding));
  DatabaseLibraryLookup library = job_library_lookup(context.snapshot, context.rerun_when_cancelled);
  auto stored = run_database_form(context, job.path, text, [&](db::SourceFile file) {
    std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
    std::optional<db::FileModuleContext> module = db::file_module_context(context.snapshot, job.path);
    std::optional<db::WorkspaceSymbolKey> key = symbol_at_offset(context.snapshot, job.path, *model, offset);
    std::vector<LspLocation> methods;
    if (key && names_own_function(context.snapshot, module, *key))
      methods = method_definitions(context, library, module, *key);
    FileResolveContext resolve(*model, library, std::move(module));
    DefinitionScope scope{context.snapshot, resolve, job.uri, index, context.encoding, file};
    if (!methods.empty()) {
      // The import the name comes through follows its methods.
      for (LspLocation& line : import_line_locations(scope, offset)) {
        if (std::find(methods.begin(), methods.end(), line) == methods.end()) methods.push_back(std::move(line));
      }
      return methods;
    }
    return goto_definition(scope, offset);
  });
  if (stored) {
    job.responder.respond(definition_json(*stored));
    return;
  }
  StandaloneDocument document = parse_standalone(text, true);
  uint32_t own_offset = static_cast<uint32_t>(
      text::position_to_offset(document.index, job.position.line, job.position.character, context.encoding));
  FileResolveContext resolve(*document.model, library, standalone_module_context(context, job.path));
  job.responder.respond(definition_json(goto_definition(
      DefinitionScope{context.snapshot, resolve, job.uri, document.index, context.encoding}, own_offset)));
}

}  // namespace quelm::server
