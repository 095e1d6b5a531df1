/*
 * Finds the import statement that brings the name at an offset into its module. The public
 * function walks the document's references to the one holding the offset. A bound reference is
 * answered from this document's own bindings and line index. An unbound one is resolved in the
 * package, and the kind of the result picks the helper that searches the import summaries of a
 * package module or of a script host's module. A lookup that fails ends in an empty list, not an
 * error.
 */
#include "ide/definition/import_lines.hpp"

#include "db/library_lookups.hpp"
#include "ide/definition/definition_targets.hpp"
#include "ide/offset_span.hpp"
#include "semantic/import_origin.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

using protocol::LspLocation;

// The import statement of the package module at the offset that binds the
// key, in the file of the package that holds it.
std::vector<LspLocation> module_import_line(const DefinitionScope& scope, std::string_view key, uint32_t offset) {
  const semantic::ResolveContext& context = scope.file.get();
  const auto& module = scope.file.module();
  if (!context.module_path || !context.package_root || !module || !module->package) return {};
  // The innermost scope at the offset takes part in the path, since the same name can be imported
  // differently in a nested module.
  semantic::ModulePath path = semantic::package_module_path(
      context.model, *context.module_path, semantic::innermost_scope(context.model, offset), context.package_name);
  std::vector<std::string> texts;
  for (const semantic::Name& name : path) texts.emplace_back(name.view());
  const semantic::ModuleSummary* summary = semantic::find_module_summary(*context.package_root, texts);
  std::optional<std::filesystem::path> root = db::library_package_root(scope.snapshot, context.package_name);
  if (!summary || !root) return {};
  for (const semantic::ImportSummary& entry : summary->imports) {
    if (entry.name != key) continue;
    // The first entry with the key answers. Its path is recorded relative to the package, so it is
    // joined to the package root.
    return resolve_target_locations(
        {DefinitionTarget{*root / entry.location.path, entry.location.start, entry.location.end}}, scope.encoding);
  }
  return {};
}

// The import of the scripts' module that binds the key, in the script
// that holds it; the first host's, when the hosts agree on the origin.
std::vector<LspLocation> host_import_line(const DefinitionScope& scope, std::string_view key, uint32_t offset) {
  const semantic::ResolveContext& context = scope.file.get();
  if (!context.hosts || context.hosts->empty()) return {};
  const semantic::ScriptHost& host = context.hosts->front();
  semantic::HostPath path = host.module_path;
  // The host path says where the file is included, and the scope's modules extend it: a host path
  // A with the offset inside module B looks up A, B.
  for (const semantic::Name& segment :
       semantic::scope_module_path(context.model, semantic::innermost_scope(context.model, offset)))
    path.emplace_back(segment.view());
  auto module = host.program->modules.find(path);
  if (module == host.program->modules.end()) return {};
  for (const semantic::ImportSummary& entry : module->second.imports) {
    // An entry without a path has no place to show, so the search goes on to a later entry of the
    // same name.
    if (entry.name != key || entry.location.path.empty()) continue;
    return resolve_target_locations({DefinitionTarget{entry.location.path, entry.location.start, entry.location.end}},
                                    scope.encoding);
  }
  return {};
}

}  // namespace

std::vector<LspLocation> import_line_locations(const DefinitionScope& scope, uint32_t offset) {
  const semantic::ResolveContext& context = scope.file.get();
  for (const semantic::Reference& reference : context.model.references) {
    // Stopping here relies on the references being ordered by start offset.
    if (reference.start > offset) break;
    if (!span_holds_offset(reference.start, reference.end, offset)) continue;
    if (reference.binding) {
      const semantic::Binding& bound = context.model.bindings[*reference.binding];
      // A local binding settles the answer: when it is no import, or its origin is unknown, the
      // package is not consulted.
      if (bound.kind != semantic::BindingKind::Import || !semantic::import_binding_origin(context, *reference.binding))
        return {};
      return {make_location(scope.uri, bound.start, bound.end, scope.index, scope.encoding)};
    }
    semantic::Resolution resolution =
        semantic::resolve_in_package(context, reference.name.view(), offset, reference.is_macro);
    bool module_import = resolution.kind == semantic::ResolutionKind::ModuleImportedName;
    if (!module_import && resolution.kind != semantic::ResolutionKind::HostModuleGlobal) return {};
    if (!semantic::resolve_origin(context, reference.name.view(), offset, reference.is_macro)) return {};
    // The helpers compare import entries with the resolved name, not with the reference's text.
    return module_import ? module_import_line(scope, resolution.name, offset)
                         : host_import_line(scope, resolution.name, offset);
  }
  return {};
}

}  // namespace quelm::ide
