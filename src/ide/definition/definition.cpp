// The definitions of the name under the cursor, from the document's model
// and the package summaries of the library index.

#include "ide/definition/definition.hpp"

#include <algorithm>

#include "db/library_lookups.hpp"
#include "ide/definition/import_lines.hpp"
#include "ide/definition/library_definitions.hpp"
#include "ide/definition/workspace_method_targets.hpp"
#include "ide/dotted_receiver.hpp"
#include "ide/name_texts.hpp"
#include "ide/offset_span.hpp"
#include "semantic/import_origin.hpp"
#include "semantic/module_alias.hpp"
#include "semantic/package_occurrences.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

using protocol::LspLocation;
using semantic::SemanticModel;

// The pointer is borrowed and ownership stays with the file's module. It is null when the file
// belongs to no module or the module to no package, so each use here either tests it or passes it
// on to a function taking a nullable package.
const semantic::PackageSummary* package_of(const DefinitionScope& scope) {
  const auto& module = scope.file.module();
  return module && module->package ? module->package.get() : nullptr;
}

// A global of a module of a workspace package: a function's every method
// in the workspace, anything else where its module declares it.
std::vector<DefinitionTarget> package_symbol_targets(const DefinitionScope& scope, std::string_view package,
                                                     const semantic::ModuleSummary& module,
                                                     std::span<const std::string> module_path, std::string_view name) {
  std::vector<PackageTree> trees = workspace_package_trees(scope.file.get().library, scope.file.module());
  std::vector<DefinitionTarget> methods = workspace_method_targets(scope.snapshot, trees, package, module_path, name);
  // Finding no method is what selects the second lookup: the name is then looked for in the
  // summary of the one module given, not across the workspace.
  if (!methods.empty()) return methods;
  return library_symbol_locations(scope.snapshot, package, module, name);
}

// A global of a module of the file's own package.
std::vector<LspLocation> package_global_targets(const DefinitionScope& scope, const semantic::ModulePath& module_path,
                                                std::string_view name) {
  const semantic::PackageSummary* package = package_of(scope);
  if (!package) return {};
  // The path is kept in a local because both the module lookup and the target search take it as a
  // span that does not own its strings.
  std::vector<std::string> path = name_texts(module_path);
  const semantic::ModuleSummary* module = semantic::find_module_summary(package->root, path);
  if (!module) return {};
  return resolve_target_locations(package_symbol_targets(scope, package->package, *module, path, name), scope.encoding);
}

// A global of a module of a workspace package, the own or another.
std::vector<LspLocation> workspace_global_targets(const DefinitionScope& scope, const semantic::PackageSymbol& symbol) {
  // The symbol may belong to another package than the file's own, so the module is found through
  // the resolve context instead of package_of.
  const semantic::ModuleSummary* module = semantic::package_symbol_module(scope.file.get(), symbol);
  if (!module) return {};
  std::vector<std::string> path = name_texts(symbol.module_path);
  return resolve_target_locations(package_symbol_targets(scope, symbol.package, *module, path, symbol.name),
                                  scope.encoding);
}

// The file's own package, possibly null, goes along with the module and name, so the lookup has
// more to work with than the snapshot alone.
std::vector<LspLocation> builtin_export_targets(const DefinitionScope& scope, const std::string& module,
                                                std::string_view name) {
  return resolve_target_locations(builtin_export_locations(scope.snapshot, package_of(scope), module, name),
                                  scope.encoding);
}

// A binding of the file, or the declaration an import binding stands for.
std::vector<LspLocation> bound_targets(const DefinitionScope& scope, semantic::BindingId binding) {
  const semantic::ResolveContext& context = scope.file.get();
  if (std::optional<semantic::PackageSymbol> symbol = semantic::import_binding_origin(context, binding)) {
    std::vector<LspLocation> targets = workspace_global_targets(scope, *symbol);
    // A known origin can still yield no location, for example when its file cannot be read. The
    // search then goes on to the import binding's own place in this document, so the user still
    // lands somewhere.
    if (!targets.empty()) return targets;
  }
  return binding_definition_locations(context.model, scope.uri, binding, scope.index, scope.encoding);
}

// A name the file sees through another module's imports or re-exports.
std::vector<LspLocation> origin_targets(const DefinitionScope& scope, std::string_view name, uint32_t offset,
                                        bool is_macro) {
  // This is the last resort of several branches in definition_targets. Having no origin is an
  // ordinary outcome and gives an empty list, not an error.
  std::optional<semantic::PackageSymbol> symbol = semantic::resolve_origin(scope.file.get(), name, offset, is_macro);
  if (!symbol) return {};
  return workspace_global_targets(scope, *symbol);
}

// The declaration's locations, then the import the name comes through
// when it is not among them.
std::vector<LspLocation> with_import_lines(const DefinitionScope& scope, std::vector<LspLocation> targets,
                                           uint32_t offset) {
  // The given targets keep their order and the import lines follow them. Since lines are appended
  // to the same vector that is searched, an import line reported twice is also added once.
  // Locations count as equal only when both URI and range agree.
  for (LspLocation& line : import_line_locations(scope, offset)) {
    if (std::find(targets.begin(), targets.end(), line) == targets.end()) targets.push_back(std::move(line));
  }
  return targets;
}

}  // namespace

// Both offsets are bytes into the text behind `index`, so the index must have been built from the
// text that `uri` names. A block of code with its own index gives positions inside that block,
// which the caller has to map back.
LspLocation make_location(std::string_view uri, uint32_t start, uint32_t end, const text::LineIndex& index,
                          text::PositionEncoding encoding) {
  return {std::string(uri), protocol::lsp_range(index, start, end, encoding)};
}

std::vector<LspLocation> binding_definition_locations(const SemanticModel& model, std::string_view uri,
                                                      semantic::BindingId binding, const text::LineIndex& index,
                                                      text::PositionEncoding encoding) {
  // A binding id is a position in model.bindings, valid from 0 to size - 1. An id from a different
  // model would index past the end here, so it throws instead of reading a wrong element.
  if (binding >= model.bindings.size()) throw InvariantError("a reference names a binding the model lacks");
  const semantic::Binding& bound = model.bindings[binding];
  // The binding's own range is always the first entry, so the result holds at least one location.
  // With `f(x) = 1` at byte 0 and `f(x, y) = 2` on the next line, this gives {0, 1}; the loop adds
  // {9, 10} if that second name is recorded as a non-read reference to the same binding.
  std::vector<std::pair<uint32_t, uint32_t>> ranges{{bound.start, bound.end}};
  // Other kinds keep the single range: a variable assigned again later is not listed at its later
  // assignments, whereas each further method of a function is a definition of its own.
  if (bound.kind == semantic::BindingKind::Function || bound.kind == semantic::BindingKind::Macro) {
    for (const semantic::Reference& reference : model.references) {
      if (reference.binding == binding && reference.access != semantic::ReferenceAccess::Read)
        ranges.emplace_back(reference.start, reference.end);
    }
  }
  // std::unique drops only neighbouring repeats, so the sort has to come first. Repeats arise when
  // the binding's own name is also recorded as a non-read reference.
  std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
  std::vector<LspLocation> locations;
  locations.reserve(ranges.size());
  for (const auto& [start, end] : ranges) locations.push_back(make_location(uri, start, end, index, encoding));
  return locations;
}

std::vector<LspLocation> definition_targets(const DefinitionScope& scope, std::string_view name, uint32_t offset,
                                            bool is_macro) {
  const semantic::ResolveContext& context = scope.file.get();
  // The kind decides which source is asked first. Several branches fall back to a weaker source
  // when the first has no location, so an empty list from one step means "try the next" and only
  // the last one in a branch is final.
  semantic::Resolution resolution = semantic::resolve_in_package(context, name, offset, is_macro);
  switch (resolution.kind) {
    case semantic::ResolutionKind::Binding: return bound_targets(scope, resolution.binding);
    case semantic::ResolutionKind::ModuleGlobal: {
      std::vector<LspLocation> targets = package_global_targets(scope, resolution.module_path, resolution.name);
      // The package can declare the global while its summary yields no location that can be read,
      // so the name is then traced through imports and re-exports.
      if (!targets.empty()) return targets;
      return origin_targets(scope, name, offset, is_macro);
    }
    // Both kinds go straight to the origin lookup, which starts again from the name as written and
    // the offset, not from fields of the resolution.
    case semantic::ResolutionKind::ModuleImportedName:
    case semantic::ResolutionKind::HostModuleGlobal: return origin_targets(scope, name, offset, is_macro);
    case semantic::ResolutionKind::UsingExport: {
      // An export of a workspace package's root: every method the workspace defines.
      std::vector<PackageTree> trees = workspace_package_trees(context.library, scope.file.module());
      // The empty path asks for the package's root module. Null means that the exporting module is
      // no workspace package, and the library index takes over below.
      if (const semantic::ModuleSummary* root = workspace_module(trees, resolution.module, {})) {
        std::vector<DefinitionTarget> targets =
            package_symbol_targets(scope, resolution.module, *root, {}, resolution.name);
        if (!targets.empty()) return resolve_target_locations(std::move(targets), scope.encoding);
      }
      // The lookup goes through the file's own imports, so it can come back empty even for a name
      // that resolved as an export.
      std::vector<LspLocation> through_imports = resolve_target_locations(
          library_definition(context.model.imports, scope.snapshot, resolution.module, resolution.name),
          scope.encoding);
      if (!through_imports.empty()) return through_imports;
      // The `using` of a script that includes the file is not among the
      // file's imports: an export of a workspace package is then where that
      // package declares it.
      if (std::optional<semantic::PackageSymbol> symbol = semantic::workspace_symbol(context, name, offset, is_macro))
        return workspace_global_targets(scope, *symbol);
      return origin_targets(scope, name, offset, is_macro);
    }
    case semantic::ResolutionKind::BuiltinExport:
      return builtin_export_targets(scope, resolution.module, resolution.name);
    // A resolution of any other kind leads to no definition and gives an empty list.
    default: return {};
  }
}

std::vector<LspLocation> qualified_definition_targets(std::span<const semantic::Name> segments,
                                                      const db::DbSnapshot& snapshot,
                                                      const semantic::PackageSummary* package,
                                                      text::PositionEncoding encoding,
                                                      std::span<const PackageTree> workspace) {
  // Without this guard, back() would have no element to return and size() - 1 would wrap around to
  // a huge count.
  if (segments.empty()) return {};
  std::string_view name = segments.back().view();
  // For `A.B.f` the name is `f` and the path is {"A", "B"}. A single segment leaves the path
  // empty, and then only the extension lookup below can contribute.
  std::vector<std::string> module_path = name_texts(segments.first(segments.size() - 1));
  // Methods that the package adds to the function are gathered before the owner of the function is
  // known, so they are returned even if that owner cannot be found.
  std::vector<DefinitionTarget> targets = workspace_extension_targets(snapshot, package, module_path, name);
  if (segments.size() >= 2) {
    // This shared pointer is declared outside the branch that fills it because `chosen` points
    // into it. Moved inside, the summary could be freed before the lookups below use it.
    std::shared_ptr<const semantic::PackageSummary> library;
    const semantic::PackageSummary* chosen = nullptr;
    // The own package is preferred over a library package of the same name, so the summary in use
    // is the one of the code being edited.
    if (package && package->package == module_path.front()) {
      chosen = package;
    } else {
      library = db::library_package(snapshot, module_path.front());
      chosen = library.get();
    }
    if (chosen) {
      // The first segment names the package itself, which `root` already stands for, so the walk
      // starts at the second. For `A.B.f` it looks for {"B"} below the root of A.
      const semantic::ModuleSummary* reached =
          semantic::find_module_summary(chosen->root, std::span<const std::string>(module_path).subspan(1));
      // A path that leads to no module adds nothing, but the extension targets already found still
      // stand.
      if (reached) {
        std::span<const std::string> below = std::span<const std::string>(module_path).subspan(1);
        std::vector<DefinitionTarget> own = workspace_method_targets(snapshot, workspace, chosen->package, below, name);
        if (own.empty()) own = library_symbol_locations(snapshot, chosen->package, *reached, name);
        // The order of appending does not matter, since resolve_target_locations sorts the whole
        // list and drops repeated targets.
        targets.insert(targets.end(), own.begin(), own.end());
      }
    }
  }
  return resolve_target_locations(std::move(targets), encoding);
}

std::vector<LspLocation> goto_definition(const DefinitionScope& scope, uint32_t offset) {
  const semantic::ResolveContext& context = scope.file.get();
  const SemanticModel& model = context.model;
  // An empty list and no value differ here: inside a docstring an empty list ends the search, so
  // the rules for code never run on prose. Only no value lets the search go on.
  if (std::optional<std::vector<LspLocation>> documented = docstring_definition(scope, offset)) return *documented;
  // A name of a sibling module or of another workspace package written in
  // an import, a qualified name or an export list.
  for (const semantic::PackageOccurrence& occurrence : semantic::package_name_occurrences(context)) {
    // This runs ahead of the qualified reads, so a name already tied to a workspace symbol is
    // answered from that symbol, and an empty answer is final too.
    if (span_holds_offset(occurrence.start, occurrence.end, offset))
      return workspace_global_targets(scope, occurrence.symbol);
  }
  for (const semantic::QualifiedRead& read : model.qualified_reads) {
    if (!span_holds_offset(read.start, read.end, offset)) continue;
    // The receiver of `x.f` that is a plain value, or whose dotted name leads
    // nowhere as a module path, goes to its binding like any use.
    const semantic::Reference* receiver = receiver_reference_at(model, read, offset);
    // The break leaves only this loop; the reference loop below then treats the receiver as a
    // plain use. For a value `x` in `x.f`, the cursor on `x` goes to the binding of `x`, not to a
    // module named x.
    if (receiver && receiver_is_value(model, *receiver)) break;
    std::vector<PackageTree> trees = workspace_package_trees(context.library, scope.file.module());
    // The path is expanded within the scope of the read, so the same alias can mean different
    // things in different places. Without an expansion, the path is used as written.
    std::optional<std::vector<semantic::Name>> aliased = semantic::expand_module_alias(context, read.path, read.scope);
    std::vector<LspLocation> targets = qualified_definition_targets(aliased ? *aliased : read.path, scope.snapshot,
                                                                    package_of(scope), scope.encoding, trees);
    // With the cursor off the receiver, an empty result is final. With the cursor on it, the name
    // still has a chance as an ordinary reference.
    if (!targets.empty() || !receiver) return targets;
    break;
  }
  for (const semantic::Reference& reference : model.references) {
    // Stopping early relies on the references being ordered by start: once one begins past the
    // cursor, no later one can hold it. Appending references out of order in the model would make
    // this loop miss names.
    if (reference.start > offset) break;
    if (!span_holds_offset(reference.start, reference.end, offset)) continue;
    // A reference with a binding is answered inside the document or from the import's origin. One
    // without is resolved by name at the cursor's offset, since what it means depends on where it
    // stands.
    std::vector<LspLocation> targets =
        reference.binding ? bound_targets(scope, *reference.binding)
                          : definition_targets(scope, reference.name.view(), offset, reference.is_macro);
    return with_import_lines(scope, std::move(targets), offset);
  }
  // Reached when no reference covers the cursor, as with a defining name that is recorded only as
  // a binding. No order is assumed here, so the whole list is scanned until the first match.
  for (semantic::BindingId id = 0; id < model.bindings.size(); ++id) {
    if (span_holds_offset(model.bindings[id].start, model.bindings[id].end, offset)) return bound_targets(scope, id);
  }
  return {};
}

}  // namespace quelm::ide
