// The items of names: the bindings of the file, the names modules provide,
// and the members of a module reached by a dotted path.

#include "common/invariant.hpp"
#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "ide/binding_kind_label.hpp"
#include "ide/completion/completion.hpp"
#include "ide/library_lookup.hpp"

namespace quelm::ide {
namespace {

// The item kind a binding of the file shows with.
CompletionKind binding_item_kind(semantic::BindingKind kind) {
  using semantic::BindingKind;
  // Several kinds share an item kind: an import shows as a module and a macro as a function. With
  // no default case, compilers can warn about a kind left out, and the throw below catches a value
  // outside the enum.
  switch (kind) {
    case BindingKind::Const: return CompletionKind::Constant;
    case BindingKind::TypeParameter: return CompletionKind::TypeParameter;
    case BindingKind::Field: return CompletionKind::Field;
    case BindingKind::Function:
    case BindingKind::Macro: return CompletionKind::Function;
    case BindingKind::Type: return CompletionKind::Class;
    case BindingKind::Module:
    case BindingKind::Import: return CompletionKind::Module;
    case BindingKind::Global:
    case BindingKind::Local:
    case BindingKind::Parameter:
    case BindingKind::Keyword:
    case BindingKind::LoopVariable:
    case BindingKind::LetBinding:
    case BindingKind::CatchVariable: return CompletionKind::Variable;
  }
  throw InvariantError("unknown binding kind");
}

bool starts_uppercase(std::string_view name) {
  if (name.empty()) return false;
  utf8::Decoded first = utf8::decode(name, 0);
  // A decoded length of 0 counts as no capital, so such a name is taken for a function.
  return first.length != 0 && unicode::is_uppercase(first.code_point);
}

// A name a module provides without a definition of it at hand: a macro, a
// type by its capital, else a function.
CompletionKind provided_name_kind(std::string_view name, bool is_macro) {
  // `Dict` gives Class and `push!` gives Function; a macro is a Function whatever its first
  // letter.
  return is_macro || !starts_uppercase(name) ? CompletionKind::Function : CompletionKind::Class;
}

const semantic::ModuleSummary* named_submodule(const semantic::ModuleSummary& module, std::string_view name) {
  for (const semantic::ModuleSummary& sub : module.submodules) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

// A summary made from a name list (Base and Core without an installation)
// holds the names it exports and declares public, and no definitions.
bool holds_names_only(const semantic::ModuleSummary& module) {
  // A module that is simply empty passes as well, and its name list is then what gets offered.
  return module.functions.empty() && module.types.empty() && module.globals.empty() && module.macros.empty() &&
         module.submodules.empty();
}

CompletionItem member_item(std::string_view name, CompletionKind kind, std::span<const std::string> path) {
  // `path` must not be empty, as its last segment is read. For `f` in P, A the detail is `A` and
  // the resolve data holds both segments.
  return CompletionItem{
      .label = std::string(name),
      .kind = kind,
      .detail = path.back(),
      .data = ResolveData{{path.begin(), path.end()}, std::string(name)},
  };
}

}  // namespace

void set_completion_documentation(CompletionItem& item, const std::optional<std::string>& text) {
  if (!text) return;
  std::string_view trimmed = unicode::trim_white_space(*text);
  if (!trimmed.empty()) item.documentation = std::string(trimmed);
}

CompletionItem binding_completion_item(const semantic::SemanticModel& model, const semantic::VisibleName& name,
                                       bool is_macro) {
  CompletionItem item{.label = name.name};
  if (name.kind == semantic::VisibleNameKind::Binding) {
    // The index refers to this model's bindings, so `name` must come from a context over the same
    // model.
    const semantic::Binding& binding = model.bindings.at(name.binding);
    item.detail = std::string(binding_kind_label(binding.kind));
    item.kind = binding_item_kind(binding.kind);
    // The first entry of this binding that has a text decides, even if the text is blank, in which
    // case the item stays without documentation.
    for (const semantic::DocstringEntry& entry : model.docstrings) {
      if (entry.binding != name.binding || !entry.text) continue;
      set_completion_documentation(item, entry.text->text);
      break;
    }
    // A binding of the file returns without resolve data; its detail and docstring are already
    // filled in.
    return item;
  }
  item.detail = name.module;
  item.kind = provided_name_kind(name.name, is_macro);
  // The path here is the single module name, while member_item keeps the whole dotted path.
  item.data = ResolveData{{name.module}, name.name};
  return item;
}

std::vector<CompletionItem> module_member_completions(const db::DbSnapshot& snapshot,
                                                      const db::FileModuleContext* module,
                                                      std::span<const std::string> path, bool is_macro) {
  if (path.empty()) return {};
  std::shared_ptr<const semantic::PackageSummary> package;
  // When the path starts with the name of the package that owns the file, the summary comes from
  // the module context and the library is not asked.
  if (module && module->package && module->package->package == path.front()) {
    package = module->package;
  } else {
    package = lookup_library_package(snapshot, path.front());
  }
  if (!package) return {};
  // Points into the summary, which the shared pointer above keeps alive until the items are built.
  const semantic::ModuleSummary* current = &package->root;
  // For P, A, B the walk goes from the root of P to A and then B; P alone stays at the root. A
  // segment that names no sub-module gives an empty list.
  for (const std::string& name : path.subspan(1)) {
    current = named_submodule(*current, name);
    if (!current) return {};
  }
  std::vector<CompletionItem> items;
  if (holds_names_only(*current)) {
    for (const semantic::NameEntry& entry : current->names) {
      // Macros and other names share this list and are told apart by the `@`: a macro request
      // keeps `@time`, any other keeps `sum`.
      if (entry.name.starts_with('@') != is_macro) continue;
      items.push_back(member_item(entry.name, provided_name_kind(entry.name, is_macro), path));
    }
    return items;
  }
  if (is_macro) {
    items.reserve(current->macros.size());
    for (const semantic::MacroSummary& macro : current->macros) {
      items.push_back(member_item(macro.name, CompletionKind::Function, path));
    }
    return items;
  }
  items.reserve(current->functions.size() + current->types.size() + current->globals.size() +
                current->submodules.size());
  for (const semantic::FunctionSummary& function : current->functions) {
    // Functions with a qualifier are left out, so the size reserved above is an upper bound.
    if (!function.qualifier) items.push_back(member_item(function.name, CompletionKind::Function, path));
  }
  for (const semantic::TypeSummary& type : current->types) {
    items.push_back(member_item(type.name, CompletionKind::Class, path));
  }
  // A module's globals all show as constants, unlike the file's own bindings, where a global shows
  // as a variable.
  for (const semantic::GlobalSummary& global : current->globals) {
    items.push_back(member_item(global.name, CompletionKind::Constant, path));
  }
  for (const semantic::ModuleSummary& sub : current->submodules) {
    items.push_back(member_item(sub.name, CompletionKind::Module, path));
  }
  return items;
}

}  // namespace quelm::ide
