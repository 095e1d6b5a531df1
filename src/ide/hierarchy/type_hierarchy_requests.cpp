/*
 * Answers hierarchy requests across files by leading a name to its definition and turning that
 * into a protocol item. Prepare and subtypes prefer the workspace symbol at the offset and fall
 * back to the file's own model. Going up, the supertype's name is resolved, and the kind of
 * resolution picks where to look: this file, the workspace or a package. Going down, each
 * occurrence of the type is tested for a subtype declaration. Both directions pass through
 * aliases, bounded by MOST_ALIAS_STEPS.
 */
#include "ide/hierarchy/type_hierarchy_requests.hpp"

#include <algorithm>

#include "common/invariant.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/definition/library_definitions.hpp"
#include "ide/document_symbols.hpp"
#include "ide/hierarchy/hierarchy_binding.hpp"
#include "ide/hierarchy/hierarchy_resolve.hpp"
#include "ide/hierarchy/type_aliases.hpp"
#include "ide/hierarchy/type_hierarchy.hpp"
#include "ide/library_lookup.hpp"
#include "ide/references.hpp"

namespace quelm::ide {
namespace {

using Items = std::vector<protocol::HierarchyItem>;

// The encoding is captured by value, so the returned callable does not depend on this call's
// parameter staying alive.
auto type_item_converter(text::PositionEncoding encoding) {
  return [encoding](const std::string& uri, const TypeItem& item, const text::LineIndex& index) {
    return to_lsp_type_hierarchy_item(uri, item, index, encoding);
  };
}

// Follows the first target alone; later ones are not tried, even if the first yields just the
// fallback item of type_hierarchy_item_in_file.
std::optional<protocol::HierarchyItem> first_target_type(LibraryFileCache& files,
                                                         const std::vector<DefinitionTarget>& targets,
                                                         std::string_view name, text::PositionEncoding encoding) {
  if (targets.empty()) return std::nullopt;
  const DefinitionTarget& target = targets.front();
  return type_hierarchy_item_in_file(files, target.path, target.start, target.end, name, encoding);
}

// Declared ahead because the lookup is mutually recursive: supertype_item follows an alias through
// aliased_supertype, directly or by way of aliased_symbol_supertype, and that calls supertype_item
// again.
std::optional<protocol::HierarchyItem> supertype_item(const db::DbSnapshot& snapshot, const HierarchyFile& file,
                                                      const HierarchyResolver& resolver,
                                                      const semantic::Resolution& resolution,
                                                      text::PositionEncoding encoding, int alias_steps);

// The supertype that an alias `const A = T{...}` written in `file` at
// `offset` names: the item of `T` as resolved where it is written.
std::optional<protocol::HierarchyItem> aliased_supertype(const db::DbSnapshot& snapshot, const HierarchyFile& file,
                                                         const HierarchyResolver& resolver, uint32_t offset,
                                                         text::PositionEncoding encoding, int alias_steps) {
  // The budget is what ends the recursion when aliases name each other. With 2 steps left, A leads
  // to B with 1 left, B leads back to A with 0 left, and the lookup stops here with none.
  if (alias_steps <= 0) return std::nullopt;
  std::optional<SymbolName> aliased = aliased_type_at(file.root, offset);
  if (!aliased) return std::nullopt;
  // Resolving at the offset of the aliased name, not at the place that used the alias, makes the
  // scope of the alias's own file decide what the name means.
  semantic::Resolution resolution = resolver.resolve(aliased->text, aliased->range.start);
  return supertype_item(snapshot, file, resolver, resolution, encoding, alias_steps - 1);
}

// The supertype a workspace symbol names that defines no type: the first of
// its definitions that is an alias, followed.
std::optional<protocol::HierarchyItem> aliased_symbol_supertype(const db::DbSnapshot& snapshot,
                                                                const db::WorkspaceSymbolKey& key,
                                                                text::PositionEncoding encoding, int alias_steps) {
  std::shared_ptr<const db::WorkspaceReferenceIndex> index = db::workspace_reference_index(snapshot);
  const std::vector<db::WorkspaceReference>* occurrences = symbol_occurrences(*index, key);
  if (!occurrences) return std::nullopt;
  for (const FileRanges& group : occurrences_by_file(snapshot, *occurrences, true)) {
    std::optional<HierarchyFile> file = hierarchy_file(snapshot, group.file);
    // A file that cannot be loaded is passed over, so an alias in a later file can still be found.
    if (!file) continue;
    // Names resolve differently from file to file, so each group gets its own resolver, shared by
    // the ranges in it.
    HierarchyResolver resolver(snapshot, file->file, file->path);
    for (const syntax::TextRange& range : group.ranges) {
      // Each candidate starts with the same budget; a failed one takes nothing from the next. The
      // first that leads to an item ends the search.
      if (auto item = aliased_supertype(snapshot, *file, resolver, range.start, encoding, alias_steps)) return item;
    }
  }
  return std::nullopt;
}

// The item of the supertype the resolution names, through aliases of types.
std::optional<protocol::HierarchyItem> supertype_item(const db::DbSnapshot& snapshot, const HierarchyFile& file,
                                                      const HierarchyResolver& resolver,
                                                      const semantic::Resolution& resolution,
                                                      text::PositionEncoding encoding, int alias_steps) {
  LibraryFileCache files;
  switch (resolution.kind) {
    case semantic::ResolutionKind::Binding: {
      const semantic::SemanticModel& model = resolver.model();
      // Checked before the subscript below, since binding ids are plain indexes into this vector
      // and one from another model could lie past its end.
      if (resolution.binding >= model.bindings.size())
        throw InvariantError("a resolution names a binding the model lacks");
      const semantic::Binding& binding = model.bindings[resolution.binding];
      // A binding that is not itself a type may still be an alias of one, so its declaration is
      // examined as such. No step is spent here: aliased_supertype lowers the budget once it has
      // found an aliased name.
      if (binding.kind != semantic::BindingKind::Type)
        return aliased_supertype(snapshot, file, resolver, binding.start, encoding, alias_steps);
      std::optional<TypeItem> item = type_hierarchy_item_for_definition(file.root, binding.start, *file.text);
      if (!item) return std::nullopt;
      return to_lsp_type_hierarchy_item(file.uri, *item, file.index, encoding);
    }
    case semantic::ResolutionKind::ModuleGlobal: {
      std::optional<db::WorkspaceSymbolKey> key = resolver.own_package_symbol(resolution);
      if (!key) return std::nullopt;
      // A real definition wins over an alias. The occurrences are searched for aliases when the
      // symbol's definitions yield no type item.
      if (auto item = type_hierarchy_item_for_symbol(snapshot, *key, encoding)) return item;
      return aliased_symbol_supertype(snapshot, *key, encoding, alias_steps);
    }
    case semantic::ResolutionKind::UsingExport:
      return first_target_type(
          files, library_definition(resolver.model().imports, snapshot, resolution.module, resolution.name),
          resolution.name, encoding);
    // Unlike the case above, this one needs the package's root to locate the symbol, so an unknown
    // package gives none before any file is opened.
    case semantic::ResolutionKind::BuiltinExport: {
      std::shared_ptr<const semantic::PackageSummary> package = lookup_library_package(snapshot, resolution.module);
      if (!package) return std::nullopt;
      return first_target_type(files,
                               library_symbol_locations(snapshot, resolution.module, package->root, resolution.name),
                               resolution.name, encoding);
    }
    default: return std::nullopt;
  }
}

// Appends the subtypes declared at the symbol's uses, and, through each
// alias `const A = T{...}` of it, those declared at the alias's uses.
void append_workspace_subtypes(const db::DbSnapshot& snapshot, const db::WorkspaceReferenceIndex& index,
                               const db::WorkspaceSymbolKey& key, text::PositionEncoding encoding,
                               std::vector<db::WorkspaceSymbolKey>& seen, Items& subtypes) {
  // Recorded before the uses are walked, so an alias that leads back to this key is recognised
  // further down and not entered twice.
  seen.push_back(key);
  const std::vector<db::WorkspaceReference>* occurrences = symbol_occurrences(index, key);
  if (!occurrences) return;
  for (const FileRanges& group : occurrences_by_file(snapshot, *occurrences, false)) {
    std::optional<HierarchyFile> user = hierarchy_file(snapshot, group.file);
    if (!user) continue;
    for (const syntax::TextRange& range : group.ranges) {
      // A use that declares a subtype is finished with. The others are then tested as the right
      // side of an alias, which adds no item itself but opens another set of uses.
      if (std::optional<TypeItem> subtype = subtype_declared_at(user->root, range.start, range.end, *user->text)) {
        subtypes.push_back(to_lsp_type_hierarchy_item(user->uri, *subtype, user->index, encoding));
        continue;
      }
      // `seen` holds the starting type too, hence `>` and not `>=`. With a limit of 2, sizes 1 and
      // 2 let another alias in and size 3 stops. The list is shared by all branches, so this
      // bounds the total number of aliases and not just the depth of a chain. Subtypes declared
      // directly are still collected after the limit is reached.
      if (seen.size() > static_cast<size_t>(MOST_ALIAS_STEPS)) continue;
      std::optional<SymbolName> alias = alias_declared_at(user->root, range.start, range.end);
      if (!alias) continue;
      std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, user->file);
      // The alias is known by its name's range in this file; the symbol at that offset gives the
      // key under which its uses are indexed.
      std::optional<db::WorkspaceSymbolKey> alias_key =
          symbol_at_offset(snapshot, user->path, *model, alias->range.start);
      // Following a key already in `seen` could recurse in a circle and list the same subtypes
      // again. The kind test matches the one type_subtypes makes on the starting symbol.
      if (!alias_key || alias_key->kind != 0 || std::ranges::find(seen, *alias_key) != seen.end()) continue;
      append_workspace_subtypes(snapshot, index, *alias_key, encoding, seen, subtypes);
    }
  }
}

// The same within one file, for a type no workspace symbol names.
void append_file_subtypes(const HierarchyFile& file, const semantic::SemanticModel& model, semantic::BindingId binding,
                          text::PositionEncoding encoding, std::vector<semantic::BindingId>& seen, Items& subtypes) {
  // Plays the same part as in the workspace walk: entered first, it stops alias cycles and counts
  // towards the limit.
  seen.push_back(binding);
  for (const semantic::Reference& reference : model.references) {
    if (reference.binding != binding) continue;
    if (std::optional<TypeItem> subtype = subtype_declared_at(file.root, reference.start, reference.end, *file.text)) {
      subtypes.push_back(to_lsp_type_hierarchy_item(file.uri, *subtype, file.index, encoding));
      continue;
    }
    if (seen.size() > static_cast<size_t>(MOST_ALIAS_STEPS)) continue;
    std::optional<SymbolName> alias = alias_declared_at(file.root, reference.start, reference.end);
    if (!alias) continue;
    // alias_declared_at yields a name range and no id, so the binding is found by where its name
    // starts.
    auto bound =
        std::ranges::find_if(model.bindings, [&](const semantic::Binding& b) { return b.start == alias->range.start; });
    if (bound == model.bindings.end()) continue;
    // A binding's id is its position in the vector, so the distance from the beginning recovers
    // it.
    auto id = static_cast<semantic::BindingId>(bound - model.bindings.begin());
    if (std::ranges::find(seen, id) == seen.end()) append_file_subtypes(file, model, id, encoding, seen, subtypes);
  }
}

}  // namespace

std::optional<protocol::HierarchyItem> type_hierarchy_item_for_symbol(const db::DbSnapshot& snapshot,
                                                                      const db::WorkspaceSymbolKey& key,
                                                                      text::PositionEncoding encoding) {
  std::shared_ptr<const db::WorkspaceReferenceIndex> index = db::workspace_reference_index(snapshot);
  // The finder and the converter are passed as callables: one locates a TypeItem in a definition's
  // file, the other turns it into a protocol item with that file's URI and index.
  return first_definition_item(snapshot, *index, key, type_hierarchy_item_for_definition,
                               type_item_converter(encoding));
}

std::optional<protocol::HierarchyItem> type_hierarchy_item_in_file(LibraryFileCache& files,
                                                                   const std::filesystem::path& path, uint32_t start,
                                                                   uint32_t end, std::string_view name,
                                                                   text::PositionEncoding encoding) {
  const LibraryFile* file = files.file(path);
  if (!file) return std::nullopt;
  // A summary taken before the file changed may point past its end.
  uint32_t size = static_cast<uint32_t>(file->text.size());
  // In a text of 100 bytes, a range of 90 to 120 becomes 90 to 100, and one of 120 to 130 becomes
  // the empty range at 100. Both ends then convert to positions within the file.
  syntax::TextRange range{std::min(start, size), std::min(end, size)};
  if (std::optional<TypeItem> item = type_hierarchy_item_for_definition(file->parse.root, range.start, file->text))
    return to_lsp_type_hierarchy_item(file->uri, *item, file->index, encoding);
  // Reached when no type's name holds the start, so the caller still gets a place to go to. The
  // detail stays unset, and one range serves as both definition and selection.
  protocol::HierarchyItem fallback;
  fallback.name = std::string(name);
  fallback.kind = static_cast<int64_t>(SymbolKind::Struct);
  fallback.uri = file->uri;
  fallback.range = protocol::lsp_range(file->index, range.start, range.end, encoding);
  fallback.selection_range = fallback.range;
  return fallback;
}

std::optional<Items> prepare_type_hierarchy_stored(const db::DbSnapshot& snapshot, db::SourceFile file,
                                                   const std::filesystem::path& path, const std::string& uri,
                                                   const text::LineIndex& index, uint32_t offset,
                                                   text::PositionEncoding encoding) {
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, file);
  std::optional<db::WorkspaceSymbolKey> symbol = symbol_at_offset(snapshot, path, *model, offset);
  if (symbol && symbol->kind == 0) {
    // The symbol's definition may lie in another file, so this path ignores the `uri` and `index`
    // passed in. If no definition of the symbol yields a type, control falls through to the file's
    // own model, where they are used.
    if (std::optional<protocol::HierarchyItem> item = type_hierarchy_item_for_symbol(snapshot, *symbol, encoding))
      return Items{std::move(*item)};
  }
  return prepare_type_hierarchy(db::parsed_root(snapshot, file), *model, uri, index, offset, encoding);
}

std::optional<Items> type_supertypes(const db::DbSnapshot& snapshot, const protocol::HierarchyItem& item,
                                     text::PositionEncoding encoding) {
  // The item comes back from the client in protocol positions; locating it gives the file and a
  // byte offset to search its tree with.
  std::optional<LocatedItem> located = locate_hierarchy_item(snapshot, item, encoding);
  if (!located) return std::nullopt;
  const HierarchyFile& file = located->file;
  std::optional<TypeItem> type = type_hierarchy_item_for_definition(file.root, located->offset, *file.text);
  if (!type) return std::nullopt;
  // The TypeItem does not keep its supertype, so the signature is taken from the definition again.
  std::optional<syntax::SyntaxNode> signature = definition_signature(type->definition);
  std::optional<SupertypeSplit> split = signature ? supertype_of_definition(*signature) : std::nullopt;
  // From here on the type itself is known, so a missing or unresolved supertype gives an empty
  // list, while none is kept for an item that could not be found.
  if (!split) return Items{};
  std::optional<SymbolName> name = supertype_name(split->supertype);
  if (!name) return Items{};
  HierarchyResolver resolver(snapshot, file.file, file.path);
  // The offset is that of the supertype's name as written, so it resolves in the scope where the
  // declaration stands. The full alias budget starts here.
  semantic::Resolution resolution = resolver.resolve(name->text, name->range.start);
  std::optional<protocol::HierarchyItem> supertype =
      supertype_item(snapshot, file, resolver, resolution, encoding, MOST_ALIAS_STEPS);
  if (!supertype) return Items{};
  return Items{std::move(*supertype)};
}

std::optional<Items> type_subtypes(const db::DbSnapshot& snapshot, const protocol::HierarchyItem& item,
                                   text::PositionEncoding encoding) {
  std::optional<LocatedItem> located = locate_hierarchy_item(snapshot, item, encoding);
  if (!located) return std::nullopt;
  const HierarchyFile& file = located->file;
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, file.file);
  std::optional<db::WorkspaceSymbolKey> symbol = symbol_at_offset(snapshot, file.path, *model, located->offset);
  Items subtypes;
  if (symbol && symbol->kind == 0) {
    std::shared_ptr<const db::WorkspaceReferenceIndex> index = db::workspace_reference_index(snapshot);
    // A symbol without recorded occurrences is a valid type with no known subtypes, so the answer
    // is empty and not none.
    if (!symbol_occurrences(*index, *symbol)) return subtypes;
    std::vector<db::WorkspaceSymbolKey> seen;
    append_workspace_subtypes(snapshot, *index, *symbol, encoding, seen, subtypes);
    return subtypes;
  }
  // A type without a workspace symbol of kind 0 is searched for through this file's references
  // alone.
  std::optional<semantic::BindingId> binding =
      hierarchy_binding_of_kind(*model, located->offset, semantic::BindingKind::Type);
  if (!binding) return std::nullopt;
  std::vector<semantic::BindingId> seen;
  append_file_subtypes(file, *model, *binding, encoding, seen, subtypes);
  return subtypes;
}

}  // namespace quelm::ide
