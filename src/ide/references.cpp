// References and highlights: the workspace's occurrences of a package
// global, or a binding's in its own file.

#include "ide/references.hpp"

#include <algorithm>

#include "db/library_lookups.hpp"
#include "ide/file_resolve_context.hpp"
#include "ide/library_lookup.hpp"
#include "ide/offset_span.hpp"
#include "ide/stored_text.hpp"
#include "semantic/inner_constructors.hpp"
#include "semantic/package_occurrences.hpp"
#include "semantic/visible_names.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

using semantic::SemanticModel;

// The macro flag goes in as 0 or 1, into the same key field that the other overload fills from
// `kind`. A key made here finds an entry made from a `kind` only where the two numberings agree.
db::WorkspaceSymbolKey key_of(semantic::PackageSymbol symbol) {
  return db::WorkspaceSymbolKey{semantic::Name(symbol.name), std::move(symbol.module_path),
                                static_cast<uint8_t>(symbol.is_macro), std::move(symbol.package)};
}

// Takes the symbol by value, so the module path and package are moved out of this function's own
// copy.
db::WorkspaceSymbolKey key_of(semantic::SymbolKey symbol) {
  return db::WorkspaceSymbolKey{semantic::Name(symbol.name), std::move(symbol.module_path), symbol.kind,
                                std::move(symbol.package)};
}

// An import binding of a workspace package's name, else a binding of the
// package's own module. The import comes first: methods that a module
// writes for a function it imports are the imported function's.
std::optional<db::WorkspaceSymbolKey> bound_symbol(const semantic::ResolveContext& context,
                                                   semantic::BindingId binding) {
  // Replaced before anything else, so that the kind test and the lookups below all work on the
  // binding this yields and not on the one passed in.
  binding = semantic::type_or_binding(context.model, binding);
  if (context.model.bindings[binding].kind == semantic::BindingKind::Import) {
    if (auto symbol = semantic::import_binding_symbol(context, binding)) return key_of(std::move(*symbol));
  }
  // Without a package root there is no module of the package's own to name the binding in, so only
  // the import lookup below remains.
  if (context.package_root) {
    if (auto symbol = semantic::binding_symbol(context.model, binding, context)) return key_of(*symbol);
  }
  // Bindings of other kinds than Import get their import lookup only here, after the package's own
  // module had the first say.
  if (auto symbol = semantic::import_binding_symbol(context, binding)) return key_of(std::move(*symbol));
  return std::nullopt;
}

// A bound reference is answered through its binding alone: when that gives no symbol, as for a
// local name, the name is not looked up again. Only an unbound reference is searched by name, as
// seen from its start offset.
std::optional<db::WorkspaceSymbolKey> reference_symbol(const semantic::ResolveContext& context,
                                                       const semantic::Reference& reference) {
  if (reference.binding) return bound_symbol(context, *reference.binding);
  std::optional<semantic::PackageSymbol> symbol =
      semantic::workspace_symbol(context, reference.name.view(), reference.start, reference.is_macro);
  if (!symbol) return std::nullopt;
  return key_of(std::move(*symbol));
}

// The early stop needs `model.references` in order of start. The first hit wins where two ranges
// touch: with ranges 0..1 and 1..2, offset 1 gives the first.
const semantic::Reference* reference_at(const SemanticModel& model, uint32_t offset) {
  for (const semantic::Reference& reference : model.references) {
    if (reference.start > offset) break;
    if (span_holds_offset(reference.start, reference.end, offset)) return &reference;
  }
  return nullptr;
}

// Looks through the bindings by id with no early stop, so it needs no source order among them.
// Where several hold the offset, the lowest id is returned.
std::optional<semantic::BindingId> binding_at(const SemanticModel& model, uint32_t offset) {
  for (semantic::BindingId id = 0; id < model.bindings.size(); ++id) {
    if (span_holds_offset(model.bindings[id].start, model.bindings[id].end, offset)) return id;
  }
  return std::nullopt;
}

// The binding whose occurrences the file's own answers list.
std::optional<semantic::BindingId> chosen_binding(const SemanticModel& model, uint32_t offset) {
  // A reference under the cursor decides even when it is unresolved: its empty binding is returned
  // as it is, and the bindings are not searched.
  if (const semantic::Reference* reference = reference_at(model, offset)) return reference->binding;
  return binding_at(model, offset);
}

// Narrowed to 32 bits because the model's starts and ends, which the result is compared with, are
// 32 bits wide.
uint32_t offset_of(const text::LineIndex& index, protocol::LspPosition position, text::PositionEncoding encoding) {
  return static_cast<uint32_t>(text::position_to_offset(index, position.line, position.character, encoding));
}

// An unresolved reference never matches, whatever the list holds.
bool refers_to_any(const semantic::Reference& reference, const std::vector<semantic::BindingId>& bindings) {
  return reference.binding && std::ranges::find(bindings, *reference.binding) != bindings.end();
}

// Has to run before the id is used as an index, since the callers read `model.bindings` with an
// unchecked `[]`. An id equal to the size is refused too: with 3 bindings the last valid id is 2.
void check_binding(const SemanticModel& model, semantic::BindingId binding) {
  if (binding >= model.bindings.size()) throw InvariantError("a reference names a binding the model lacks");
}

}  // namespace

std::optional<db::WorkspaceSymbolKey> symbol_at_offset(const db::DbSnapshot& snapshot,
                                                       const std::filesystem::path& path, const SemanticModel& model,
                                                       uint32_t offset) {
  // Asked first because everything below needs a module to resolve in. A file without one ends
  // here, before any lookup is set up.
  std::optional<db::FileModuleContext> module = db::file_module_context(snapshot, path);
  if (!module) return std::nullopt;
  DatabaseLibraryLookup library(snapshot);
  FileResolveContext file(model, library, std::move(module));
  // `context` refers into `file`, which in turn was built over `library`, so both locals have to
  // live until the last use of it.
  const semantic::ResolveContext& context = file.get();
  // Final even when it yields nothing: a local name's reference must not fall through to the
  // package names or bindings below.
  if (const semantic::Reference* reference = reference_at(model, offset)) return reference_symbol(context, *reference);
  // Covers names that have no reference of their own in the model. Moving the symbol out of the
  // list is fine because the function returns at once.
  for (semantic::PackageOccurrence& occurrence : semantic::package_name_occurrences(context)) {
    if (span_holds_offset(occurrence.start, occurrence.end, offset)) return key_of(std::move(occurrence.symbol));
  }
  std::optional<semantic::BindingId> binding = binding_at(model, offset);
  if (!binding) return std::nullopt;
  return bound_symbol(context, *binding);
}

std::vector<WorkspaceLocation> workspace_reference_locations(const db::DbSnapshot& snapshot,
                                                             const db::WorkspaceSymbolKey& key,
                                                             text::PositionEncoding encoding) {
  // Stays empty, and is returned so, when the index does not know the key.
  std::vector<WorkspaceLocation> locations;
  std::shared_ptr<const db::WorkspaceReferenceIndex> index = db::workspace_reference_index(snapshot);
  auto found = index->find(key);
  if (found == index->end()) return locations;
  // Refers into the index, which the shared pointer above keeps alive for the whole loop.
  const std::vector<db::WorkspaceReference>& references = found->second;
  // Handles neighbouring references of one file as a run, so that its URI, text and line index are
  // made once per run. Files A, A, B give runs of two and one. A file split over several runs
  // would only cost more work, since the sort below joins its locations again.
  for (auto run = references.begin(); run != references.end();) {
    // The search starts at `run`, which always equals itself, so the end lies at least one further
    // on and the loop advances.
    auto run_end = std::find_if(run, references.end(),
                                [&](const db::WorkspaceReference& reference) { return reference.file != run->file; });
    std::optional<text::Uri> uri = text::path_to_file_uri(snapshot.source_file_path(run->file));
    db::SharedText text = snapshot.source_file_text(run->file);
    // A file without a URI or a stored text drops its whole run, since its offsets could not be
    // turned into positions.
    if (uri && text) {
      text::LineIndex lines(*text);
      for (auto reference = run; reference != run_end; ++reference) {
        // Declaration and write stay separate here: a definition with flag 0 gets `write` false,
        // whereas symbol_highlights marks it as a write.
        locations.push_back({{uri->text(), protocol::lsp_range(lines, reference->start, reference->end, encoding)},
                             reference->definition,
                             reference->flag != 0});
      }
    }
    // Stands outside the condition so that a skipped run is passed over as well; inside it, the
    // loop would never end on such a file.
    run = run_end;
  }
  // Being stable, it leaves locations of equal URI and start in the order the index gave them.
  std::stable_sort(locations.begin(), locations.end(), [](const WorkspaceLocation& a, const WorkspaceLocation& b) {
    if (a.location.uri != b.location.uri) return a.location.uri < b.location.uri;
    return a.location.range.start < b.location.range.start;
  });
  return locations;
}

std::optional<std::vector<protocol::LspLocation>> file_references(const SemanticModel& model, std::string_view uri,
                                                                  const text::LineIndex& index, uint32_t offset,
                                                                  text::PositionEncoding encoding,
                                                                  bool include_declaration) {
  std::optional<semantic::BindingId> binding = chosen_binding(model, offset);
  if (!binding) return std::nullopt;
  check_binding(model, *binding);
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  // Must hold at least one binding, because `front()` is read without a test.
  std::vector<semantic::BindingId> bindings = semantic::binding_with_constructors(model, *binding);
  const semantic::Binding& bound = model.bindings[bindings.front()];
  // `include_declaration` governs only the first binding. The others of the list are added below
  // in either case, like uses.
  if (include_declaration) ranges.emplace_back(bound.start, bound.end);
  for (size_t i = 1; i < bindings.size(); ++i)
    ranges.emplace_back(model.bindings[bindings[i]].start, model.bindings[bindings[i]].end);
  for (const semantic::Reference& reference : model.references) {
    if (refers_to_any(reference, bindings)) ranges.emplace_back(reference.start, reference.end);
  }
  // The declaration was pushed first, so a stable sort keeps it ahead of a reference with the same
  // start. Pushed as 10, 2, 10, the ranges come out as 2, 10, 10 with the declaration before the
  // reference; equal ranges are not merged.
  std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<protocol::LspLocation> locations;
  locations.reserve(ranges.size());
  for (const auto& [start, end] : ranges)
    locations.push_back({std::string(uri), protocol::lsp_range(index, start, end, encoding)});
  return locations;
}

// Runs file_references on a bare text. Model and line index come from the same document, so the
// offset made from the position fits the model's ranges.
std::optional<std::vector<protocol::LspLocation>> file_references_in_text(std::string_view uri, std::string_view text,
                                                                          protocol::LspPosition position,
                                                                          text::PositionEncoding encoding,
                                                                          bool include_declaration) {
  StandaloneDocument document = parse_standalone(text, true);
  return file_references(*document.model, uri, document.index, offset_of(document.index, position, encoding), encoding,
                         include_declaration);
}

std::optional<std::vector<DocumentHighlight>> document_highlights(const SemanticModel& model,
                                                                  const text::LineIndex& index, uint32_t offset,
                                                                  text::PositionEncoding encoding) {
  std::optional<semantic::BindingId> binding = chosen_binding(model, offset);
  if (!binding) return std::nullopt;
  check_binding(model, *binding);
  struct Mark {
    uint32_t start, end;
    HighlightKind kind;
  };
  std::vector<Mark> marks;
  std::vector<semantic::BindingId> bindings = semantic::binding_with_constructors(model, *binding);
  // Unlike file_references, this has no switch for the declaration: the binding and the others of
  // its list are all marked as writes.
  for (semantic::BindingId id : bindings)
    marks.push_back({model.bindings[id].start, model.bindings[id].end, HighlightKind::Write});
  for (const semantic::Reference& reference : model.references) {
    if (!refers_to_any(reference, bindings)) continue;
    // Tested against Read, so every other kind of access counts as a write.
    bool write = reference.access != semantic::ReferenceAccess::Read;
    marks.push_back({reference.start, reference.end, write ? HighlightKind::Write : HighlightKind::Read});
  }
  // Binding marks were pushed before the references, so at an equal start the binding's write
  // comes first.
  std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.start < b.start; });
  std::vector<DocumentHighlight> highlights;
  highlights.reserve(marks.size());
  for (const Mark& mark : marks)
    highlights.push_back({protocol::lsp_range(index, mark.start, mark.end, encoding), mark.kind});
  return highlights;
}

std::optional<std::vector<DocumentHighlight>> symbol_highlights(const db::DbSnapshot& snapshot, db::SourceFile file,
                                                                const db::WorkspaceSymbolKey& key,
                                                                const text::LineIndex& index,
                                                                text::PositionEncoding encoding) {
  // The offsets come from the snapshot's own occurrences, so `index` must be built on the same
  // text of the file; another text would shift the ranges.
  std::shared_ptr<const db::WorkspaceOccurrences> occurrences = db::file_workspace_occurrences(snapshot, file);
  auto found = occurrences->find(key);
  if (found == occurrences->end()) return std::nullopt;
  std::vector<DocumentHighlight> highlights;
  highlights.reserve(found->second.size());
  // The index's order is kept; nothing is sorted here.
  for (const db::Occurrence& occurrence : found->second) {
    // Either mark suffices: a definition with flag 0 is a write, a plain occurrence with flag 0 a
    // read.
    bool write = occurrence.definition || occurrence.flag != 0;
    highlights.push_back({protocol::lsp_range(index, occurrence.start, occurrence.end, encoding),
                          write ? HighlightKind::Write : HighlightKind::Read});
  }
  return highlights;
}

// Has no snapshot, so it answers from the text's own bindings alone, and an unresolved name gives
// none.
std::optional<std::vector<DocumentHighlight>> document_highlights_in_text(std::string_view text,
                                                                          protocol::LspPosition position,
                                                                          text::PositionEncoding encoding) {
  StandaloneDocument document = parse_standalone(text, true);
  return document_highlights(*document.model, document.index, offset_of(document.index, position, encoding), encoding);
}

}  // namespace quelm::ide
