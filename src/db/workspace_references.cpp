/*
 * Finds where the globals of workspace packages are defined and used, first per file and then for
 * the whole workspace. file_place settles which package or scripts a file belongs to,
 * OccurrenceCollector turns the file's model into occurrences keyed by symbol, and the index body
 * appends the lists of all files under the same keys. A collector must be run in a fixed order:
 * definitions, then uses of other files, then take.
 */
#include "db/workspace_references.hpp"

#include <algorithm>
#include <optional>

#include "db/library_inputs.hpp"
#include "db/library_lookups.hpp"
#include "db/project_queries.hpp"
#include "db/semantic_queries.hpp"
#include "db/workspace_script_queries.hpp"
#include "semantic/inner_constructors.hpp"
#include "semantic/package_occurrences.hpp"
#include "semantic/resolution.hpp"
#include "semantic/summary_lookups.hpp"
#include "semantic/visible_names.hpp"

namespace quelm::db {

namespace {

using semantic::Binding;
using semantic::ModulePath;
using semantic::Reference;
using semantic::SemanticModel;

// Everything that is not a plain read counts as a write.
uint8_t write_flag(const Reference& reference) { return reference.access == semantic::ReferenceAccess::Read ? 0 : 1; }

Occurrence use_of(const Reference& reference) { return {reference.start, reference.end, write_flag(reference), false}; }

// The references of each binding, in table order, grouped in one pass.
class ReferencesByBinding {
 public:
  // A counting sort. With three bindings and references bound to 0, 2 and 0, the counts are [0, 2,
  // 0, 1], their running sums [0, 2, 2, 3], and order_ becomes [0, 2, 1]. Binding 1 gets the empty
  // range from 2 to 2. References without a binding are left out.
  explicit ReferencesByBinding(const SemanticModel& model) : starts_(model.bindings.size() + 1, 0) {
    for (const Reference& reference : model.references) {
      if (reference.binding) ++starts_[*reference.binding + 1];
    }
    for (size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
    order_.resize(starts_.back());
    // One write position per binding, copied so that starts_ keeps the range starts for of(). The
    // last element of starts_ is only an end and gets no position.
    std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (uint32_t i = 0; i < model.references.size(); ++i) {
      const Reference& reference = model.references[i];
      if (reference.binding) order_[next[*reference.binding]++] = i;
    }
  }

  // Gives indices into the model's reference table, not references. The extra element of starts_
  // makes binding + 1 valid for the last binding too; the span is good while this object lives.
  std::span<const uint32_t> of(semantic::BindingId binding) const {
    return std::span<const uint32_t>(order_).subspan(starts_[binding], starts_[binding + 1] - starts_[binding]);
  }

 private:
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> order_;
};

// The occurrences of one file: its package's globals it defines (a file
// of a package), and the uses of any workspace package's globals.
class OccurrenceCollector {
 public:
  // The model is held by reference and must outlive the collector.
  OccurrenceCollector(const SemanticModel& model, std::optional<FileModuleContext> place,
                      const semantic::LibraryLookup& library)
      : model_(model), place_(std::move(place)), context_(file_resolve_context(model, library, place_)) {}

  void add_definitions() {
    // A file that stands only in workspace scripts has no package whose globals it could define.
    // place_ must hold a value, which file_workspace_occurrences_body checks before it makes a
    // collector.
    if (!place_->package) return;
    ReferencesByBinding references(model_);
    for (semantic::BindingId id = 0; id < model_.bindings.size(); ++id) {
      const Binding& binding = model_.bindings[id];
      if (!semantic::is_global_scope(model_.scopes[binding.scope].kind)) continue;
      std::optional<semantic::SymbolKey> symbol = semantic::binding_symbol(model_, id, context_);
      if (!symbol) continue;
      // The import of a function the module adds methods to is a use of the
      // imported one, which its import items give.
      if (binding.kind == semantic::BindingKind::Import && !is_own(*symbol, binding)) continue;
      // The macro flag is part of the key, so a macro and another global with the same name,
      // module and package have separate lists.
      std::vector<Occurrence>& list =
          list_of(semantic::Name(symbol->name), symbol->module_path, symbol->kind != 0, symbol->package);
      // Goes in before any use of the symbol; take relies on this when ranges coincide.
      list.push_back({binding.start, binding.end, 1, true});
      for (uint32_t reference : references.of(id)) list.push_back(use_of(model_.references[reference]));
      // A type's constructors in its own body are methods of the type.
      for (semantic::BindingId inner : semantic::inner_constructors(model_, id)) {
        // Marked as a write but not as a definition: the type's own name, pushed above, is the
        // definition.
        list.push_back({model_.bindings[inner].start, model_.bindings[inner].end, 1, false});
        for (uint32_t reference : references.of(inner)) list.push_back(use_of(model_.references[reference]));
      }
    }
  }

  // True when the symbol belongs to the very module that the binding is written in, judged by
  // package and by full module path. It reads the module path through context_, so it is called
  // only after the package check in add_definitions.
  bool is_own(const semantic::SymbolKey& symbol, const Binding& binding) const {
    return symbol.package == context_.package_name &&
           symbol.module_path ==
               semantic::package_module_path(model_, *context_.module_path, binding.scope, context_.package_name);
  }

  // The uses of names the file does not declare, and the names of other
  // modules or packages that imports, qualified names and export lists
  // write.
  void add_uses_of_other_files() {
    for (const semantic::PackageOccurrence& occurrence : semantic::package_occurrences(context_)) {
      const semantic::PackageSymbol& symbol = occurrence.symbol;
      list_of(semantic::Name(symbol.name), symbol.module_path, symbol.is_macro, symbol.package)
          .push_back({occurrence.start, occurrence.end, static_cast<uint8_t>(occurrence.write ? 1 : 0), false});
    }
  }

  WorkspaceOccurrences take() {
    // A range can be pushed twice, as a definition and as a use. The stable sort keeps the order
    // of pushing among equal ranges and unique keeps the first, so with 4 to 7 pushed as a
    // definition and then as a use, the definition remains.
    for (auto& [key, list] : occurrences_) {
      std::stable_sort(list.begin(), list.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
      });
      auto same_range = [](const Occurrence& a, const Occurrence& b) { return a.start == b.start && a.end == b.end; };
      list.erase(std::unique(list.begin(), list.end(), same_range), list.end());
    }
    // A member is not moved implicitly on return; without the move the whole map would be copied.
    // The collector is not to be used afterwards.
    return std::move(occurrences_);
  }

 private:
  std::vector<Occurrence>& list_of(semantic::Name name, const ModulePath& module_path, bool macro,
                                   const std::string& package) {
    return occurrences_[WorkspaceSymbolKey{std::move(name), module_path, static_cast<uint8_t>(macro), package}];
  }

  const SemanticModel& model_;
  // Declared before context_, which is built from it: members are initialised in the order of
  // declaration, whatever the constructor's list says.
  std::optional<FileModuleContext> place_;
  semantic::ResolveContext context_;
  WorkspaceOccurrences occurrences_;
};

// Where the file stands, read through tracked queries only: its package
// and host module path, else the workspace scripts that include it.
std::optional<FileModuleContext> file_place(const DbSnapshot& db, SourceFile file) {
  fs::path path = db.source_file_path(file);
  std::shared_ptr<const semantic::PackageSummary> package = workspace_package_for_path(db, path);
  // The package comes first: for a file that belongs to one, the scripts that include it are not
  // asked for.
  if (package) return FileModuleContext{std::move(package), *host_module_of(db, file), {}, library_workspaces(db)};
  std::vector<ScriptHostRef> scripts = workspace_script_hosts(db, path);
  // Neither package nor script: the file gets no place, and its list of occurrences is empty.
  if (scripts.empty()) return std::nullopt;
  return FileModuleContext{nullptr, {}, std::move(scripts), library_workspaces(db)};
}

std::shared_ptr<const WorkspaceOccurrences> file_workspace_occurrences_body(const DbSnapshot& db, SourceFile file) {
  std::shared_ptr<const SemanticModel> model = semantic_model(db, file);
  std::optional<FileModuleContext> place = file_place(db, file);
  if (!place) return std::make_shared<const WorkspaceOccurrences>();
  // Held in a local declared before the collector, so the packages outlive the context made from
  // their lookup.
  std::shared_ptr<const LibraryPackages> library = library_packages(db);
  OccurrenceCollector collector(*model, std::move(place), library->lookup());
  // Must come before the uses, so that take keeps the definition where both have the same range.
  collector.add_definitions();
  collector.add_uses_of_other_files();
  return std::make_shared<const WorkspaceOccurrences>(collector.take());
}

std::shared_ptr<const WorkspaceReferenceIndex> workspace_reference_index_body(const DbSnapshot& db, query::Unit) {
  auto index = std::make_shared<WorkspaceReferenceIndex>();
  std::optional<WorkspaceFilesInput> input = db.query_handle().singleton(WORKSPACE_FILES);
  if (!input) return index;
  // Files come in the order of the input and each list is already sorted, so a symbol's references
  // are grouped by file and, within a file, ordered by position.
  for (SourceFile file : *db.query_handle().get(WORKSPACE_FILES_FILES, *input)) {
    std::shared_ptr<const WorkspaceOccurrences> occurrences = file_workspace_occurrences(db, file);
    for (const auto& [key, list] : *occurrences) {
      std::vector<WorkspaceReference>& references = (*index)[key];
      for (const Occurrence& occurrence : list) {
        references.push_back({file, occurrence.start, occurrence.end, occurrence.flag, occurrence.definition});
      }
    }
  }
  return index;
}

const query::Query<DbSnapshot, SourceFile, WorkspaceOccurrences> FILE_WORKSPACE_OCCURRENCES{
    "file_workspace_occurrences", file_workspace_occurrences_body, query::equal_values<WorkspaceOccurrences>};
const query::Query<DbSnapshot, query::Unit, WorkspaceReferenceIndex> WORKSPACE_REFERENCE_INDEX{
    "workspace_reference_index", workspace_reference_index_body, query::equal_values<WorkspaceReferenceIndex>};

}  // namespace

std::shared_ptr<const WorkspaceOccurrences> file_workspace_occurrences(const DbSnapshot& db, SourceFile file) {
  return FILE_WORKSPACE_OCCURRENCES.fetch(db, file);
}

std::shared_ptr<const WorkspaceReferenceIndex> workspace_reference_index(const DbSnapshot& db) {
  return WORKSPACE_REFERENCE_INDEX.fetch(db);
}

}  // namespace quelm::db
