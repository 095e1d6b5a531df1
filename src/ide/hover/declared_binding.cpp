/*
 * Renders a module-level function or type from a summary instead of its source line. The package's
 * declaration in the workspace is tried first, and a summary of the current file takes over when
 * that gives nothing. None tells the caller that neither route applies or has a rendering.
 */
#include "ide/hover/declared_binding.hpp"

#include "common/invariant.hpp"
#include "ide/declaration/declaration.hpp"
#include "ide/name_texts.hpp"
#include "ide/workspace_methods.hpp"
#include "semantic/module_path.hpp"
#include "semantic/summarize.hpp"
#include "semantic/summary_lookups.hpp"
#include "semantic/visible_names.hpp"

namespace quelm::ide {
namespace {

bool renders_from_summary(semantic::BindingKind kind) {
  return kind == semantic::BindingKind::Function || kind == semantic::BindingKind::Type;
}

// Names in any other scope, such as a function's locals, are kept away from both summary lookups.
bool at_module_level(const semantic::SemanticModel& model, semantic::ScopeId scope) {
  semantic::ScopeKind kind = model.scopes[scope].kind;
  return kind == semantic::ScopeKind::Root || kind == semantic::ScopeKind::Module;
}

std::optional<std::string> package_declaration(const HoverSource& source, semantic::BindingId binding) {
  // Docstring code and files without a package context skip this route, leaving the file's own
  // summary to answer.
  if (source.docstring_code || !source.context || !source.context->package) return std::nullopt;
  semantic::ResolveContext context = db::file_resolve_context(source.model, source.library, source.context);
  std::optional<semantic::SymbolKey> key = semantic::binding_symbol(source.model, binding, context);
  // Only keys of kind 0 are looked up in the package trees.
  if (!key || key->kind != 0) return std::nullopt;
  std::vector<PackageTree> trees = workspace_package_trees(source.library, source.context);
  return workspace_declaration_markdown(trees, key->package, name_texts(key->module_path), key->name);
}

// The file's own summary, at the module the binding's scope lies in.
std::optional<std::string> file_declaration(const HoverSource& source, const semantic::Binding& binding) {
  semantic::ModuleSummary summary = semantic::summarize_file(source.root);
  std::vector<std::string> path = name_texts(semantic::scope_module_path(source.model, binding.scope));
  // The path is that of the module enclosing the binding, so equal names in two modules of one
  // file are kept apart.
  const semantic::ModuleSummary* module = semantic::find_module_summary(summary, path);
  if (!module) return std::nullopt;
  return render_declaration(*module, binding.name.view());
}

}  // namespace

std::optional<std::string> declared_binding_markdown(const HoverSource& source, semantic::BindingId binding) {
  // Must come before the subscript, as the id is used directly as an index.
  require(binding < source.model.bindings.size(), "hover of a binding outside the semantic model");
  const semantic::Binding& record = source.model.bindings[binding];
  if (!renders_from_summary(record.kind) || !at_module_level(source.model, record.scope)) return std::nullopt;
  if (std::optional<std::string> text = package_declaration(source, binding)) return text;
  return file_declaration(source, record);
}

}  // namespace quelm::ide
