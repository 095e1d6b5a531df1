/*
 * Turns resolutions into text. The dump walks the model's reference table in order, resolves each
 * name at its own start offset with the lookup that takes script hosts into account, and passes
 * the result to the formatter for a single resolution, so each reference adds one line ending in a
 * newline.
 */
#include "semantic/resolution_dump.hpp"

#include "semantic/model_dump.hpp"

namespace quelm::semantic {

std::string resolution_text(const Resolution& resolution) {
  switch (resolution.kind) {
    case ResolutionKind::HostModuleGlobal: return "HostModuleGlobal " + resolution.name;
    case ResolutionKind::Undetermined: return "Undetermined";
    case ResolutionKind::Binding: return "Binding " + std::to_string(resolution.binding);
    case ResolutionKind::ModuleGlobal:
      return "ModuleGlobal " + resolution.name + " in " + joined_path(resolution.module_path);
    case ResolutionKind::ModuleImportedName: return "ModuleImportedName " + resolution.name;
    case ResolutionKind::UsingExport: return "UsingExport " + resolution.module + " " + resolution.name;
    case ResolutionKind::BuiltinExport: return "BuiltinExport " + resolution.module + " " + resolution.name;
    // Leaving the switch here lets the final return also cover a kind value that matches no case.
    case ResolutionKind::Unresolved: break;
  }
  return "Unresolved";
}

std::string dump_reference_resolutions(const ResolveContext& context) {
  std::string dump;
  for (const Reference& reference : context.model.references) {
    // The "@" goes into the text only; the lookup below gets the stored name and the macro flag
    // separately.
    if (reference.is_macro) dump += '@';
    dump += reference.name.view();
    dump += ' ' + std::to_string(reference.start) + " -> ";
    dump += resolution_text(resolve_name_in_hosts(context, reference.name.view(), reference.start, reference.is_macro));
    dump += '\n';
  }
  return dump;
}

}  // namespace quelm::semantic
