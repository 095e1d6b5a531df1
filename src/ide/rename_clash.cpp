/*
 * Looks for something that already holds the new name where a rename would put it, and returns the
 * refusal text for the first clash met, or nothing when the checks find none. For a workspace
 * global, the summary of the declaring module is asked first; then the reference index leads to
 * the uses in each file, and the new name is resolved at each unqualified use. Within one file the
 * semantic model alone answers, first from the scopes that declare the renamed bindings and then
 * from the scopes of the references to them. Both paths word their result through the same message
 * helpers.
 */
#include "ide/rename_clash.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "db/library_lookups.hpp"
#include "db/semantic_queries.hpp"
#include "ide/file_resolve_context.hpp"
#include "ide/library_lookup.hpp"
#include "ide/name_texts.hpp"
#include "ide/rename_refusal.hpp"
#include "semantic/lookup.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

using semantic::BindingId;
using semantic::SemanticModel;

// The binding named `name` that a read at the scope finds; none when it
// finds none or one of `renamed`.
std::optional<BindingId> visible_binding(const SemanticModel& model, semantic::ScopeId scope, std::string_view name,
                                         std::span<const BindingId> renamed) {
  std::optional<BindingId> found = semantic::lookup_visible(model, name, scope, false);
  // A hit among the renamed bindings takes part in the rename itself, so it is no clash.
  if (!found || std::ranges::find(renamed, *found) != renamed.end()) return std::nullopt;
  return found;
}

// The words must fit after "is already" in clash_message. Kinds not listed, Keyword for one, fall
// to "a local".
std::string_view bound_as(semantic::BindingKind kind) {
  switch (kind) {
    case semantic::BindingKind::Import: return "imported";
    case semantic::BindingKind::Global:
    case semantic::BindingKind::Const:
    case semantic::BindingKind::Function:
    case semantic::BindingKind::Macro:
    case semantic::BindingKind::Type:
    case semantic::BindingKind::Module: return "defined";
    default: return "a local";
  }
}

// `where` completes the sentence: "imported at /w/a.jl:1" for `f` to `filter` gives "`filter` is
// already imported at /w/a.jl:1".
std::string clash_message(std::string_view old_name, std::string_view new_name, std::string_view where) {
  return fmt::format("cannot rename `{}` to `{}`: `{}` is already {}", old_name, new_name, new_name, where);
}

// `text` has to be the text the model was built from, because the line is counted up to the
// binding's start offset in it.
std::string binding_clash(const SemanticModel& model, BindingId clash, std::string_view old_name,
                          std::string_view new_name, const std::filesystem::path& path, std::string_view text) {
  const semantic::Binding& binding = model.bindings[clash];
  return clash_message(old_name, new_name,
                       fmt::format("{} at {}:{}", bound_as(binding.kind), path.string(), line_of(text, binding.start)));
}

// Whether the occurrence is the name after the dot of `M.f`.
bool is_qualified_member(const SemanticModel& model, uint32_t start, uint32_t end) {
  // With `M.f` spanning 10 to 13 and `f` spanning 12 to 13, the ends agree and 10 is less than 12,
  // so `f` is the member. The strict comparison keeps out a read that starts at the occurrence
  // itself.
  return std::ranges::any_of(model.qualified_reads, [&](const semantic::QualifiedRead& read) {
    return read.end == end && read.start < start;
  });
}

// Package `P` with path `A`, `B` gives "P.A.B"; an empty path gives the package name alone.
std::string module_text(std::string_view package, const semantic::ModulePath& path) {
  std::string text(package);
  for (const semantic::Name& segment : path) {
    text += '.';
    text += segment.view();
  }
  return text;
}

// What the file's module sees under the new name at the offset: one of its
// bindings, a global of its module, an import of it.
std::optional<std::string> resolved_clash(const semantic::ResolveContext& context, const db::WorkspaceSymbolKey& key,
                                          std::string_view new_name, uint32_t offset, const std::filesystem::path& path,
                                          std::string_view text) {
  semantic::Resolution found = semantic::resolve_name_in_hosts(context, new_name, offset, false);
  std::string_view old_name = key.name.view();
  switch (found.kind) {
    case semantic::ResolutionKind::Binding:
      // The binding id is an index into the context's own model, so the message must be built from
      // that same model.
      return binding_clash(context.model, found.binding, old_name, new_name, path, text);
    case semantic::ResolutionKind::ModuleGlobal:
      return clash_message(old_name, new_name,
                           fmt::format("a global of module {}", module_text(context.package_name, found.module_path)));
    case semantic::ResolutionKind::ModuleImportedName:
      return clash_message(old_name, new_name, fmt::format("imported into the module of {}", path.string()));
    case semantic::ResolutionKind::HostModuleGlobal:
      return clash_message(old_name, new_name, fmt::format("a global of the scripts that include {}", path.string()));
    // Any other kind of resolution counts as no clash.
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> workspace_rename_clash(const db::DbSnapshot& snapshot, const db::WorkspaceSymbolKey& key,
                                                  std::string_view new_name) {
  // Without the name test, a rename to the same name would find the symbol itself in the module
  // summary and report it as a clash.
  if (key.kind != 0 || key.name.view() == new_name) return std::nullopt;
  DatabaseLibraryLookup library(snapshot);
  // When the library has no such package, or the package no such module, the check goes on with
  // the uses alone.
  if (const semantic::ModuleSummary* root = library.find_package(key.package)) {
    const semantic::ModuleSummary* module = semantic::find_module_summary(*root, name_texts(key.module_path));
    std::string name = module_text(key.package, key.module_path);
    if (module && semantic::module_binds(*module, new_name, false))
      return clash_message(key.name.view(), new_name, fmt::format("a global of module {}", name));
    if (module && semantic::module_imports_name(*module, new_name))
      return clash_message(key.name.view(), new_name, fmt::format("imported into module {}", name));
  }
  // The shared pointer must stay in scope to the end: `references` below refers into the index it
  // holds.
  std::shared_ptr<const db::WorkspaceReferenceIndex> index = db::workspace_reference_index(snapshot);
  auto found = index->find(key);
  if (found == index->end()) return std::nullopt;
  const std::vector<db::WorkspaceReference>& references = found->second;
  // The references are handled in runs of one file, so that model, path, text and context are
  // built once per run: files A, A, B make two runs. The list is expected to keep a file's
  // references together; if it did not, a file would just be set up again.
  for (auto run = references.begin(); run != references.end();) {
    auto run_end = std::find_if(run, references.end(),
                                [&](const db::WorkspaceReference& reference) { return reference.file != run->file; });
    std::shared_ptr<const SemanticModel> model = db::semantic_model(snapshot, run->file);
    std::filesystem::path path = snapshot.source_file_path(run->file);
    db::SharedText text = snapshot.source_file_text(run->file);
    FileResolveContext file(*model, library, db::file_module_context(snapshot, path));
    // Testing `text` here passes over a file without text before `*text` is read in the body.
    for (auto reference = run; text && reference != run_end; ++reference) {
      // A method's name stands inside the method's own scope, but binds in
      // the module, whose globals the summary answered above.
      if (reference->definition || reference->flag != 0) continue;
      if (is_qualified_member(*model, reference->start, reference->end)) continue;
      if (std::optional<std::string> clash = resolved_clash(file.get(), key, new_name, reference->start, path, *text))
        return clash;
    }
    // `run_end` lies at least one past `run`, since the first reference matches its own file, so
    // the loop moves forward.
    run = run_end;
  }
  return std::nullopt;
}

std::optional<std::string> file_rename_clash(const SemanticModel& model, std::span<const BindingId> renamed,
                                             std::string_view new_name, const std::filesystem::path& path,
                                             std::string_view text) {
  if (renamed.empty()) return std::nullopt;
  // The first binding supplies the old name for the whole span, so the bindings passed in must
  // share one name.
  std::string_view old_name = model.bindings[renamed.front()].name.view();
  if (old_name == new_name) return std::nullopt;
  auto clash_at = [&](semantic::ScopeId scope) -> std::optional<std::string> {
    std::optional<BindingId> clash = visible_binding(model, scope, new_name, renamed);
    if (!clash) return std::nullopt;
    return binding_clash(model, *clash, old_name, new_name, path, text);
  };
  // This pass does not depend on uses: with `a` and `b` declared in one scope and `a` not read
  // anywhere, renaming `a` to `b` is still refused here.
  for (BindingId id : renamed) {
    // The declaring scope: a clash there is a second binding of the name in it.
    for (BindingId other : model.scopes[model.bindings[id].scope].bindings)
      if (model.bindings[other].name.view() == new_name)
        return binding_clash(model, other, old_name, new_name, path, text);
  }
  // A use may stand in a deeper scope than the declaration. If an inner function has its own `b`
  // and reads an outer `a`, renaming `a` to `b` would make that read find the inner `b`, which the
  // first pass does not see.
  for (const semantic::Reference& reference : model.references) {
    if (!reference.binding || std::ranges::find(renamed, *reference.binding) == renamed.end()) continue;
    if (std::optional<std::string> clash = clash_at(reference.scope)) return clash;
  }
  return std::nullopt;
}

}  // namespace quelm::ide
