/*
 * Finds the reads of a script's module alias in the other files of the programs that include the
 * script. For each such program, the alias's module is the one the script is included at, extended
 * by the modules around the alias's own scope. The program's other files are then searched once
 * for each module they are included at. A read counts when the file itself leaves the name unbound
 * and the read's full module path equals the alias's.
 */
#include "ide/script_alias_uses.hpp"

#include "db/semantic_queries.hpp"
#include "db/workspace_script_queries.hpp"
#include "semantic/module_alias.hpp"
#include "semantic/module_path.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

// The module path of a file's scope in a program that includes the file at `base`.
semantic::HostPath host_module_path(const semantic::HostPath& base, const semantic::SemanticModel& model,
                                    semantic::ScopeId scope) {
  // A base `A` and a scope inside the file's own `module B` give `A`, `B`; a scope outside the
  // file's own modules gives the base alone.
  semantic::HostPath path = base;
  for (const semantic::Name& segment : semantic::scope_module_path(model, scope)) path.emplace_back(segment.view());
  return path;
}

// The free reads of `name` in the file that stand in the module `module` of
// a program including the file at `base`.
void add_free_reads(const db::DbSnapshot& snapshot, const std::filesystem::path& file, const semantic::HostPath& base,
                    const semantic::HostPath& module, std::string_view name, text::PositionEncoding encoding,
                    std::vector<WorkspaceLocation>& out) {
  std::optional<db::SourceFile> id = snapshot.file_id_for_path(file);
  if (!id) return;
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, *id);
  std::optional<text::Uri> uri = text::path_to_file_uri(file);
  db::SharedText text = snapshot.source_file_text(*id);
  if (!model || !uri || !text) return;
  text::LineIndex lines(*text);
  for (const semantic::Reference& reference : model->references) {
    // A reference with a binding was resolved within its own file, so it can't mean the alias.
    if (reference.binding || reference.is_macro || reference.name.view() != name) continue;
    // The whole path has to match: with the alias in `A`, a read inside a nested `A.B` is left
    // out.
    if (host_module_path(base, *model, reference.scope) != module) continue;
    out.push_back({{uri->text(), protocol::lsp_range(lines, reference.start, reference.end, encoding)}, false, false});
  }
}

}  // namespace

std::vector<WorkspaceLocation> script_alias_uses(const db::DbSnapshot& snapshot, const std::filesystem::path& path,
                                                 const semantic::SemanticModel& model, semantic::BindingId binding,
                                                 text::PositionEncoding encoding) {
  std::vector<WorkspaceLocation> uses;
  if (!semantic::module_alias_of(model, binding)) return uses;
  const semantic::Binding& alias = model.bindings[binding];
  for (const db::ScriptHostRef& host : db::workspace_script_hosts(snapshot, path)) {
    semantic::HostPath module = host_module_path(host.module_path, model, alias.scope);
    for (const auto& [file, bases] : host.program->file_module_paths) {
      // Uses in the defining file itself are not part of the result.
      if (file == path) continue;
      for (const semantic::HostPath& base : bases)
        add_free_reads(snapshot, file, base, module, alias.name.view(), encoding, uses);
    }
  }
  return uses;
}

}  // namespace quelm::ide
