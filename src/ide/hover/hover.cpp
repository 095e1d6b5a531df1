// Hover: the name under the offset, what it stands for, and its declaration
// as Markdown.

#include "ide/hover/hover.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "ide/declaration/declaration.hpp"
#include "ide/dotted_receiver.hpp"
#include "ide/hover/binding_hover.hpp"
#include "ide/hover/declared_binding.hpp"
#include "ide/hover/docstring_code.hpp"
#include "ide/name_texts.hpp"
#include "ide/using_modules.hpp"
#include "ide/workspace_methods.hpp"
#include "semantic/import_origin.hpp"
#include "semantic/module_alias.hpp"
#include "semantic/package_occurrences.hpp"
#include "semantic/resolution.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

using semantic::ModuleSummary;
using semantic::Resolution;
using semantic::ResolutionKind;

template <class Record>
bool holds(const Record& record, uint32_t offset) {
  return record.start <= offset && offset <= record.end;
}

template <class Record>
const Record* first_holding(const std::vector<Record>& records, uint32_t offset) {
  auto found = std::ranges::find_if(records, [&](const Record& record) { return holds(record, offset); });
  return found == records.end() ? nullptr : &*found;
}

semantic::ResolveContext resolve_context(const HoverSource& source) {
  return db::file_resolve_context(source.model, source.library, source.context);
}

// The module at `path` of the package named by its first segment: the
// file's own package when it has that name, else the library's; or below
// a sub-module of the file's package that the module at `offset` sees.
// `package` and `below` say where it is when the module is a workspace
// package's.
struct QualifiedTarget {
  const ModuleSummary* module = nullptr;
  std::string_view package;  // empty unless a workspace package's module
  std::vector<std::string> below;
};

QualifiedTarget qualified_target(const HoverSource& source, std::span<const std::string> path, uint32_t offset) {
  if (path.empty()) return {};
  const semantic::PackageSummary* own = source.context ? source.context->package.get() : nullptr;
  if (own) {
    if (std::optional<semantic::ModulePath> sub =
            semantic::resolve_submodule(resolve_context(source), path.front(), offset)) {
      std::vector<std::string> below = name_texts(*sub);
      below.insert(below.end(), path.begin() + 1, path.end());
      return {semantic::find_module_summary(own->root, below), own->package, std::move(below)};
    }
  }
  std::vector<std::string> below(path.begin() + 1, path.end());
  if (own && own->package == path.front())
    return {semantic::find_module_summary(own->root, below), own->package, std::move(below)};
  const ModuleSummary* root = source.library.find_package(path.front());
  if (!root) return {};
  const ModuleSummary* module = semantic::find_module_summary(*root, below);
  bool in_workspace =
      source.context && std::ranges::find(source.context->workspaces, path.front()) != source.context->workspaces.end();
  return {module, in_workspace ? std::string_view(path.front()) : std::string_view(), std::move(below)};
}

// `name` of the module at `path`: the module's declaration, with the
// methods that the file's package adds to `M.f` after the module's own.
std::optional<std::string> module_member_hover(const HoverSource& source, std::span<const std::string> path,
                                               std::string_view name, uint32_t offset) {
  QualifiedTarget qualified = qualified_target(source, path, offset);
  const ModuleSummary* target = qualified.module;
  // A workspace package's own function: every method the workspace defines.
  if (target && !qualified.package.empty()) {
    std::vector<PackageTree> trees = workspace_package_trees(source.library, source.context);
    return workspace_declaration_markdown(trees, qualified.package, qualified.below, name);
  }
  std::vector<const semantic::FunctionSummary*> extending;
  if (source.context && source.context->package)
    semantic::collect_methods_named(source.context->package->root, path, name, extending);
  if (name.starts_with('@') || extending.empty()) {
    if (!target) return std::nullopt;
    return render_declaration(*target, name);
  }
  semantic::FunctionSummary merged;
  const semantic::TypeSummary* type = target ? declared_type(*target, name) : nullptr;
  if (const semantic::FunctionSummary* base = target ? declared_function(*target, name) : nullptr) {
    merged = *base;
  } else if (!type && target && semantic::module_declares(*target, name, false)) {
    // A constant of that name: the extending methods are not shown.
    return render_declaration(*target, name);
  } else {
    merged.name = name;
  }
  for (const semantic::FunctionSummary* function : extending) {
    merged.signatures.insert(merged.signatures.end(), function->signatures.begin(), function->signatures.end());
    if (!merged.doc && function->doc) merged.doc = function->doc;
  }
  // The package's methods of a type are constructors, shown after the type.
  if (type) return render_type_declaration(*type, &merged);
  std::optional<std::string_view> docstring;
  if (merged.doc) docstring = merged.doc->text;
  return julia_code_block(render_method_signatures(merged), docstring);
}

// The declaration of a workspace package's global: where its module
// declares it, also for a name that a script including the file brings in.
std::optional<std::string> workspace_declaration(const HoverSource& source, const semantic::ResolveContext& context,
                                                 const semantic::PackageSymbol& symbol) {
  const ModuleSummary* module = semantic::package_symbol_module(context, symbol);
  if (!module) return std::nullopt;
  std::vector<PackageTree> trees = workspace_package_trees(source.library, source.context);
  std::vector<std::string> path = name_texts(symbol.module_path);
  if (std::optional<std::string> text = workspace_declaration_markdown(trees, symbol.package, path, symbol.name))
    return text;
  return render_declaration(*module, symbol.name);
}

// `P.f` where the package's module `P` has `f` from another module and
// exports it: the declaration there.
std::optional<std::string> reexported_member_hover(const HoverSource& source, std::span<const std::string> path,
                                                   std::string_view name) {
  semantic::ResolveContext context = resolve_context(source);
  std::vector<std::string_view> views(path.begin(), path.end());
  std::optional<semantic::PackageModuleRef> module = semantic::module_at_path(context, {}, 0, views);
  if (!module || !semantic::module_exports_name(*module->module, name)) return std::nullopt;
  std::optional<semantic::PackageSymbol> symbol = semantic::origin_in_module(context, *module, name);
  if (!symbol) return std::nullopt;
  return workspace_declaration(source, context, *symbol);
}

// `M.f`, as module_member_hover shows it.
std::optional<std::string> qualified_hover(const HoverSource& source, std::span<const semantic::Name> segments,
                                           uint32_t offset) {
  if (segments.empty()) return std::nullopt;
  std::vector<std::string> path = name_texts(segments.first(segments.size() - 1));
  if (std::optional<std::string> text = module_member_hover(source, path, segments.back().view(), offset)) return text;
  return reexported_member_hover(source, path, segments.back().view());
}

// A name exported by a sub-module that `using Package.Sub` brings in: the
// exporting module is named by the path's last segment only.
std::optional<std::string> using_import_declaration(const HoverSource& source, const Resolution& resolution) {
  for (const ModuleSummary* module : using_modules_named(source.model, source.library, resolution.module))
    if (std::optional<std::string> text = render_declaration(*module, resolution.name)) return text;
  return std::nullopt;
}

// `print` of Base, or a name a `using` brings from a package's root: that
// module's declaration with the methods the file's package adds to it
// (`Base.print(io::IO, x::Kind) = ...`), as `Base.print` shows them.
std::optional<std::string> library_declaration(const HoverSource& source, const Resolution& resolution,
                                               uint32_t offset) {
  if (!source.library.find_package(resolution.module)) return std::nullopt;
  const std::string path[] = {resolution.module};
  return module_member_hover(source, path, resolution.name, offset);
}

// A binding of the file; an import binding shows the declaration it
// stands for, where the module it names (or that module's own source)
// declares it.
std::string bound_hover(const HoverSource& source, semantic::BindingId binding) {
  if (source.model.bindings[binding].kind == semantic::BindingKind::Import) {
    semantic::ResolveContext context = resolve_context(source);
    if (std::optional<semantic::PackageSymbol> symbol = semantic::import_binding_origin(context, binding)) {
      if (std::optional<std::string> text = workspace_declaration(source, context, *symbol)) return std::move(*text);
    }
  }
  if (std::optional<std::string> text = declared_binding_markdown(source, binding)) return std::move(*text);
  return binding_hover_markdown(source.model, binding, source.text);
}

// A name the file sees through another module's imports or re-exports.
std::optional<std::string> origin_declaration(const HoverSource& source, const semantic::ResolveContext& context,
                                              std::string_view name, uint32_t offset, bool is_macro) {
  std::optional<semantic::PackageSymbol> symbol = semantic::resolve_origin(context, name, offset, is_macro);
  if (!symbol) return std::nullopt;
  return workspace_declaration(source, context, *symbol);
}

std::optional<std::string> module_global_declaration(const HoverSource& source, const Resolution& resolution) {
  if (!source.context || !source.context->package) return std::nullopt;
  std::vector<std::string> path = name_texts(resolution.module_path);
  std::vector<PackageTree> trees = workspace_package_trees(source.library, source.context);
  return workspace_declaration_markdown(trees, source.context->package->package, path, resolution.name);
}

// The hover of the docstring's Julia code under the offset, with the range
// taken back into the file; none sends the caller on to the document.
std::optional<HoverText> docstring_code_hover(const HoverSource& document, uint32_t offset) {
  std::optional<DocstringAtOffset> docstring = docstring_at_offset(document.model, offset);
  if (!docstring) return std::nullopt;
  std::optional<DocstringCode> code = docstring_code_at(*docstring);
  if (!code) return std::nullopt;
  HoverSource in_code{code->model, code->text, document.library, document.context, code->parse.root, true};
  std::optional<HoverText> hover = hover_markdown(in_code, code->block.offset);
  if (!hover) {
    // A name the code does not bind is resolved in the file, where the
    // documented expression starts.
    const semantic::Reference* reference = first_holding(code->model.references, code->block.offset);
    if (!reference || reference->binding) return std::nullopt;
    std::optional<std::string> text =
        hover_for_name(document, reference->name.view(), docstring->entry->target_start, reference->is_macro);
    if (!text) return std::nullopt;
    hover = HoverText{std::move(*text), reference->start, reference->end};
  }
  std::optional<syntax::TextRange> range =
      code_range_to_file(*docstring->entry, code->block.start, hover->start, hover->end);
  if (!range) return std::nullopt;
  return HoverText{std::move(hover->markdown), range->start, range->end};
}

}  // namespace

std::optional<std::string> hover_for_name(const HoverSource& source, std::string_view name, uint32_t offset,
                                          bool is_macro) {
  semantic::ResolveContext context = resolve_context(source);
  Resolution resolution = semantic::resolve_in_package(context, name, offset, is_macro);
  switch (resolution.kind) {
    case ResolutionKind::Binding: return bound_hover(source, resolution.binding);
    case ResolutionKind::ModuleGlobal:
      if (std::optional<std::string> text = module_global_declaration(source, resolution)) return text;
      return origin_declaration(source, context, name, offset, is_macro);
    case ResolutionKind::UsingExport:
      if (std::optional<semantic::PackageSymbol> symbol = semantic::workspace_symbol(context, name, offset, is_macro)) {
        if (std::optional<std::string> text = workspace_declaration(source, context, *symbol)) return text;
      }
      if (std::optional<std::string> text = library_declaration(source, resolution, offset)) return text;
      if (std::optional<std::string> text = using_import_declaration(source, resolution)) return text;
      return origin_declaration(source, context, name, offset, is_macro);
    case ResolutionKind::BuiltinExport: return library_declaration(source, resolution, offset);
    case ResolutionKind::HostModuleGlobal:
    case ResolutionKind::ModuleImportedName: return origin_declaration(source, context, name, offset, is_macro);
    case ResolutionKind::Undetermined:
    case ResolutionKind::Unresolved: break;
  }
  return std::nullopt;
}

std::optional<HoverText> hover_markdown(const HoverSource& source, uint32_t offset) {
  const semantic::Reference* reference = nullptr;
  if (const semantic::QualifiedRead* read = first_holding(source.model.qualified_reads, offset)) {
    // On the receiver of `x.f` that is a plain value, or when the dotted name
    // means nothing as a module path, the receiver is hovered like any use.
    reference = receiver_reference_at(source.model, *read, offset);
    if (!reference || !receiver_is_value(source.model, *reference)) {
      std::optional<std::vector<semantic::Name>> aliased =
          semantic::expand_module_alias(resolve_context(source), read->path, read->scope);
      if (std::optional<std::string> text = qualified_hover(source, aliased ? *aliased : read->path, read->start))
        return HoverText{std::move(*text), read->start, read->end};
      if (!reference) return std::nullopt;
    }
  }
  if (!reference) reference = first_holding(source.model.references, offset);
  if (reference) {
    std::optional<std::string> text = reference->binding
                                          ? bound_hover(source, *reference->binding)
                                          : hover_for_name(source, reference->name.view(), offset, reference->is_macro);
    if (!text) return std::nullopt;
    return HoverText{std::move(*text), reference->start, reference->end};
  }
  if (const semantic::Binding* binding = first_holding(source.model.bindings, offset)) {
    auto id = static_cast<semantic::BindingId>(binding - source.model.bindings.data());
    return HoverText{bound_hover(source, id), binding->start, binding->end};
  }
  // A name in an export list (or another list that binds nothing in the
  // file): the declaration the exported name comes from.
  if (!source.context) return std::nullopt;
  semantic::ResolveContext context = resolve_context(source);
  for (const semantic::PackageOccurrence& occurrence : semantic::package_name_occurrences(context)) {
    if (!holds(occurrence, offset)) continue;
    std::optional<std::string> text = workspace_declaration(source, context, occurrence.symbol);
    if (!text) return std::nullopt;
    return HoverText{std::move(*text), occurrence.start, occurrence.end};
  }
  return std::nullopt;
}

std::optional<HoverAnswer> hover_at(const HoverSource& document, uint32_t offset, const text::LineIndex& index,
                                    text::PositionEncoding encoding) {
  std::optional<HoverText> hover = docstring_code_hover(document, offset);
  if (!hover) hover = hover_markdown(document, offset);
  if (!hover) return std::nullopt;
  return HoverAnswer{std::move(hover->markdown), protocol::lsp_range(index, hover->start, hover->end, encoding)};
}

}  // namespace quelm::ide
