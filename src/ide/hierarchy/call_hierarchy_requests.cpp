/*
 * Answers call hierarchy requests from a database snapshot, joining the workspace's symbols to the
 * searches of a single tree. Preparing and incoming calls first try the name as a workspace
 * symbol, which reaches across files, and turn to the file's own model when it is not one.
 * Outgoing calls locate the item again, turn it into a scope, collect its call sites, and resolve
 * them through one OutgoingTargets before grouping them by target. In the two call requests, none
 * means that the item could not be placed, while an empty list means that it was handled and no
 * calls were found.
 */
#include "ide/hierarchy/call_hierarchy_requests.hpp"

#include <algorithm>
#include <map>
#include <tuple>

#include "common/invariant.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/definition/library_definitions.hpp"
#include "ide/document_symbols.hpp"
#include "ide/hierarchy/call_hierarchy.hpp"
#include "ide/hierarchy/hierarchy_binding.hpp"
#include "ide/hierarchy/hierarchy_resolve.hpp"
#include "ide/hierarchy/hierarchy_tree.hpp"
#include "ide/references.hpp"

namespace quelm::ide {
namespace {

using Calls = std::vector<protocol::HierarchyCall>;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

// The protocol's symbol kind numbers. Items come back from the client with the kind they were sent
// with, so these must agree with the kinds the item builders write.
constexpr int64_t FILE_KIND = 1;
constexpr int64_t MODULE_KIND = 2;
constexpr int64_t FUNCTION_KIND = 12;

// Fixes the encoding, so the converter takes just a URI, a callable and an index. The encoding is
// captured by value because the lambda outlives this call.
auto callable_converter(text::PositionEncoding encoding) {
  return [encoding](const std::string& uri, const CallableItem& item, const text::LineIndex& index) {
    return to_lsp_call_hierarchy_item(uri, item, index, encoding);
  };
}

std::optional<protocol::HierarchyItem> first_target_callable(const std::vector<DefinitionTarget>& targets,
                                                             std::string_view name, text::PositionEncoding encoding,
                                                             LibraryFileCache& files) {
  if (targets.empty()) return std::nullopt;
  // The first target stands for the callee, in the order the lookup gave. When its file cannot be
  // had, the rest are not tried.
  const DefinitionTarget& target = targets.front();
  return outgoing_call_target_item(target.path, target.start, target.end, name, encoding, files);
}

// What an outgoing call site calls, found through the scope's file.
class OutgoingTargets {
 public:
  // Keeps references to the snapshot and the file, so both must outlive this object.
  OutgoingTargets(const db::DbSnapshot& snapshot, const HierarchyFile& file, text::PositionEncoding encoding)
      : snapshot_(snapshot), file_(file), resolver_(snapshot, file.file, file.path), encoding_(encoding) {}

  // A qualified name goes by its last segment's position; a plain one is resolved at the place of
  // the call, so that the scopes around it count. None drops the site from the answer.
  std::optional<protocol::HierarchyItem> target(const OutgoingCallSite& site) {
    if (!site.qualifiers.empty()) return qualified_target(site);
    semantic::Resolution resolution = resolver_.resolve(site.name, site.start);
    switch (resolution.kind) {
      case semantic::ResolutionKind::Binding: return binding_target(resolution.binding);
      case semantic::ResolutionKind::ModuleGlobal: {
        // A global that is not a symbol of the file's own package has no key here and adds
        // nothing.
        std::optional<db::WorkspaceSymbolKey> key = resolver_.own_package_symbol(resolution);
        if (!key) return std::nullopt;
        return call_hierarchy_item_for_symbol(snapshot_, *key, encoding_);
      }
      case semantic::ResolutionKind::UsingExport:
        return first_target_callable(
            library_definition(resolver_.model().imports, snapshot_, resolution.module, resolution.name), site.name,
            encoding_, files_);
      // `print` of a package that adds `Base.print(io::IO, x::Kind)`: the
      // package's method first, as going to its definition finds.
      case semantic::ResolutionKind::BuiltinExport:
        return first_target_callable(
            builtin_export_locations(snapshot_, resolver_.package(), resolution.module, resolution.name), site.name,
            encoding_, files_);
      default: return std::nullopt;
    }
  }

 private:
  std::optional<protocol::HierarchyItem> binding_target(semantic::BindingId id) const {
    const semantic::SemanticModel& model = resolver_.model();
    // The id must come from the same model that is indexed below; one out of range means the two
    // have come apart, and reading on would be out of bounds.
    if (id >= model.bindings.size()) throw InvariantError("a resolution names a binding the model lacks");
    const semantic::Binding& binding = model.bindings[id];
    // A call through a parameter or another variable names no definition to show, so it adds
    // nothing.
    if (binding.kind != semantic::BindingKind::Function) return std::nullopt;
    std::optional<CallableItem> item = call_hierarchy_item_for_definition(file_.root, binding.start, *file_.text);
    if (!item) return std::nullopt;
    return to_lsp_call_hierarchy_item(file_.uri, *item, file_.index, encoding_);
  }

  // `Operations.add(ctx, pkgs)` where `Operations` names a module of the
  // file's own package; every other qualified callee adds nothing.
  std::optional<protocol::HierarchyItem> qualified_target(const OutgoingCallSite& site) {
    // Looks up the position of the last segment, not of the whole callee: for
    // `Operations.add(ctx)` at byte 0 that is 11, where `add` starts.
    std::optional<db::WorkspaceSymbolKey> key = resolver_.package_name_at(site.last_start);
    if (!key) return std::nullopt;
    return call_hierarchy_item_for_symbol(snapshot_, *key, encoding_);
  }

  const db::DbSnapshot& snapshot_;
  const HierarchyFile& file_;
  HierarchyResolver resolver_;
  text::PositionEncoding encoding_;
  // Shared by the library lookups of one request, so the cache outlasts a single site.
  LibraryFileCache files_;
};

// The scope an item names: the file, the module around its position, or
// the callable whose name it is.
std::optional<SyntaxNode> outgoing_scope(const LocatedItem& located, int64_t kind) {
  const HierarchyFile& file = located.file;
  // The whole tree is the scope, so the offset is not needed.
  if (kind == FILE_KIND) return file.root;
  if (kind == MODULE_KIND) {
    std::optional<SyntaxNode> at = node_of_token_at(file.root, located.offset);
    if (!at) return std::nullopt;
    // The first module met on the way up is the innermost one around the offset.
    for (SyntaxNode node : at->ancestors())
      if (node.kind() == SyntaxKind::MODULE_DEF) return node;
    return std::nullopt;
  }
  // Any other kind is taken for a callable, and the offset must lie on its name: one inside the
  // body finds nothing.
  std::optional<CallableItem> callable = call_hierarchy_item_for_definition(file.root, located.offset, *file.text);
  if (!callable) return std::nullopt;
  return callable->definition;
}

// Plain appending is enough when the parts come from different files, since a caller in one file
// is not a caller in another.
void append_calls(Calls& to, Calls from) {
  for (protocol::HierarchyCall& call : from) to.push_back(std::move(call));
}

}  // namespace

std::optional<protocol::HierarchyItem> call_hierarchy_item_for_symbol(const db::DbSnapshot& snapshot,
                                                                      const db::WorkspaceSymbolKey& key,
                                                                      text::PositionEncoding encoding) {
  // Held in a local so that the index stays alive while the lookup below reads it.
  std::shared_ptr<const db::WorkspaceReferenceIndex> index = db::workspace_reference_index(snapshot);
  return first_definition_item(snapshot, *index, key, call_hierarchy_item_for_definition, callable_converter(encoding));
}

std::optional<protocol::HierarchyItem> outgoing_call_target_item(const std::filesystem::path& path, uint32_t start,
                                                                 uint32_t end, std::string_view name,
                                                                 text::PositionEncoding encoding,
                                                                 LibraryFileCache& files) {
  const LibraryFile* file = files.file(path);
  if (!file) return std::nullopt;
  // A summary taken before the file changed may point past its end.
  auto size = static_cast<uint32_t>(file->text.size());
  // With a file of 100 bytes, a range of 120 to 130 becomes 100 to 100: empty, but still
  // convertible to positions.
  syntax::TextRange range{std::min(start, size), std::min(end, size)};
  if (std::optional<CallableItem> item = call_hierarchy_item_for_definition(file->parse.root, range.start, file->text))
    return to_lsp_call_hierarchy_item(file->uri, *item, file->index, encoding);
  // No callable has its name at that place, so the item is made from the name at the call and the
  // range itself, which serves as the selection too. The call then still shows up in the answer.
  protocol::HierarchyItem fallback;
  fallback.name = std::string(name);
  fallback.kind = FUNCTION_KIND;
  fallback.uri = file->uri;
  fallback.range = protocol::lsp_range(file->index, range.start, range.end, encoding);
  fallback.selection_range = fallback.range;
  return fallback;
}

std::optional<std::vector<protocol::HierarchyItem>> prepare_call_hierarchy_stored(
    const db::DbSnapshot& snapshot, db::SourceFile file, const std::filesystem::path& path, const std::string& uri,
    const text::LineIndex& index, uint32_t offset, text::PositionEncoding encoding) {
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, file);
  std::optional<db::WorkspaceSymbolKey> symbol = symbol_at_offset(snapshot, path, *model, offset);
  // The workspace lookup comes first because the definition may be in another file. A symbol
  // without an item there is not the end: the file's own model gets its turn below.
  if (symbol && symbol->kind == 0) {
    if (std::optional<protocol::HierarchyItem> item = call_hierarchy_item_for_symbol(snapshot, *symbol, encoding))
      return std::vector<protocol::HierarchyItem>{std::move(*item)};
  }
  return prepare_call_hierarchy(db::parsed_root(snapshot, file), *model, uri, index, offset, encoding);
}

std::optional<Calls> call_hierarchy_incoming(const db::DbSnapshot& snapshot, const protocol::HierarchyItem& item,
                                             text::PositionEncoding encoding) {
  // Files and modules are not called, so the answer is an empty list rather than none.
  if (item.kind != FUNCTION_KIND) return Calls{};
  std::optional<LocatedItem> located = locate_hierarchy_item(snapshot, item, encoding);
  if (!located) return std::nullopt;
  const HierarchyFile& file = located->file;
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, file.file);
  std::optional<db::WorkspaceSymbolKey> symbol = symbol_at_offset(snapshot, file.path, *model, located->offset);
  Calls calls;
  if (symbol && symbol->kind == 0) {
    std::shared_ptr<const db::WorkspaceReferenceIndex> index = db::workspace_reference_index(snapshot);
    const std::vector<db::WorkspaceReference>* occurrences = symbol_occurrences(*index, *symbol);
    // A known symbol that occurs nowhere has no callers: an empty list again, without trying the
    // file's own model.
    if (!occurrences) return calls;
    for (const FileRanges& group : occurrences_by_file(snapshot, *occurrences, false)) {
      std::optional<HierarchyFile> caller_file = hierarchy_file(snapshot, group.file);
      // A file that cannot be had is left out, and the callers in the others are still given.
      if (!caller_file) continue;
      // Occurrences include mere mentions, such as a function passed as an argument; this call
      // keeps those that are called.
      append_calls(calls, incoming_calls_among(caller_file->root, *caller_file->text, caller_file->uri,
                                               caller_file->path, group.ranges, caller_file->index, encoding));
    }
    return calls;
  }
  // Reached for a function that is no workspace symbol, for example one local to its file, so the
  // references of this one model are searched.
  std::optional<semantic::BindingId> binding =
      hierarchy_binding_of_kind(*model, located->offset, semantic::BindingKind::Function);
  if (!binding) return std::nullopt;
  std::vector<syntax::TextRange> names;
  for (const semantic::Reference& reference : model->references) {
    // References to the binding go in whether they call it or not; the call below sorts them out.
    if (reference.binding == *binding) names.push_back({reference.start, reference.end});
  }
  return incoming_calls_among(file.root, *file.text, file.uri, file.path, names, file.index, encoding);
}

std::optional<Calls> call_hierarchy_outgoing(const db::DbSnapshot& snapshot, const protocol::HierarchyItem& item,
                                             text::PositionEncoding encoding) {
  std::optional<LocatedItem> located = locate_hierarchy_item(snapshot, item, encoding);
  if (!located) return std::nullopt;
  std::optional<SyntaxNode> scope = outgoing_scope(*located, item.kind);
  if (!scope) return std::nullopt;
  const HierarchyFile& file = located->file;
  std::vector<OutgoingCallSite> sites;
  collect_outgoing_calls(*scope, *file.text, sites);
  OutgoingTargets targets(snapshot, file, encoding);
  // Keyed by where the target's name starts, so two calls of one definition share an entry. The
  // answer is therefore ordered by URI and position, not by the order of the calls.
  std::map<std::tuple<std::string, uint32_t, uint32_t>, protocol::HierarchyCall> callees;
  for (const OutgoingCallSite& site : sites) {
    std::optional<protocol::HierarchyItem> target = targets.target(site);
    if (!target) continue;
    // Built before the target is moved into its entry.
    std::tuple<std::string, uint32_t, uint32_t> key{target->uri, target->selection_range.start.line,
                                                    target->selection_range.start.character};
    auto [at, fresh] = callees.try_emplace(std::move(key));
    if (fresh) at->second.item = std::move(*target);
    // These ranges lie in the caller's file, so they are converted with its index and not with the
    // target's. For `M.f(x)` the range covers `M.f`.
    at->second.from_ranges.push_back(protocol::lsp_range(file.index, site.start, site.end, encoding));
  }
  Calls calls;
  calls.reserve(callees.size());
  for (auto& [key, call] : callees) calls.push_back(std::move(call));
  return calls;
}

}  // namespace quelm::ide
