// The semantic model's share of the semantic tokens: names classified by
// the binding they resolve to, by the library module that declares them, or
// by their place in a qualified read.

#include <algorithm>

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "ide/name_texts.hpp"
#include "ide/semantic_tokens/semantic_tokens.hpp"
#include "semantic/package_occurrences.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

using semantic::BindingKind;
using semantic::ModuleSummary;
using semantic::Reference;
using semantic::Resolution;
using semantic::ResolutionKind;

std::optional<TokenType> binding_token_type(BindingKind kind) {
  switch (kind) {
    case BindingKind::Function: return TokenType::Function;
    case BindingKind::Macro: return TokenType::Macro;
    case BindingKind::Type: return TokenType::Type;
    case BindingKind::Module: return TokenType::Namespace;
    default: return std::nullopt;
  }
}

// Names that start like a word: operators (`⊕`, `+`) and symbols get no token.
bool starts_like_a_word(std::string_view name) {
  if (name.empty()) return false;
  unsigned char first = static_cast<unsigned char>(name.front());
  if (first < 0x80) return first == '_' || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  utf8::Decoded decoded = utf8::decode(name, 0);
  return decoded.length != 0 && decoded.code_point >= 0xAA && unicode::is_alphabetic(decoded.code_point);
}

// A write is classified through its binding only.
bool is_write(const Reference& reference) { return reference.access != semantic::ReferenceAccess::Read; }

template <class List>
bool lists_name(const List& list, std::string_view name) {
  return std::ranges::any_of(list, [name](const auto& entry) { return entry.name == name; });
}

const ModuleSummary* sub_module_named(const ModuleSummary& module, std::string_view name) {
  for (const ModuleSummary& sub : module.submodules)
    if (sub.name == name) return &sub;
  return nullptr;
}

// `using Base.Iterators` exports as "Iterators", which names no package: the
// plain, unaliased `using` and `import` paths ending in that name are walked
// from their package instead, the first that classifies the name winning.
std::optional<TokenType> using_export_token_type(const semantic::ResolveContext& context, const Resolution& found) {
  if (const ModuleSummary* package = context.library.find_package(found.module))
    if (std::optional<TokenType> type = module_member_token_type(*package, found.name)) return type;
  for (const semantic::ImportDecl& decl : context.model.imports) {
    if (decl.relative_dots != 0 || decl.alias || decl.module_path.empty() || decl.module_path.back() != found.module)
      continue;
    const ModuleSummary* module = context.library.find_package(decl.module_path.front().view());
    for (size_t i = 1; module && i < decl.module_path.size(); ++i)
      module = sub_module_named(*module, decl.module_path[i].view());
    if (!module) continue;
    if (std::optional<TokenType> type = module_member_token_type(*module, found.name)) return type;
  }
  return std::nullopt;
}

// The names of the file's own package are found where resolution put them.
// This is where occurrences of the package's other modules, once resolution
// reports them as module-level names, get their types too.
std::optional<TokenType> resolution_token_type(const semantic::ResolveContext& context, const Resolution& found) {
  switch (found.kind) {
    case ResolutionKind::Binding: return binding_token_type(context.model.bindings[found.binding].kind);
    case ResolutionKind::ModuleGlobal: {
      if (!context.package_root) return std::nullopt;
      const ModuleSummary* module = semantic::find_module_summary(*context.package_root, name_texts(found.module_path));
      return module ? module_member_token_type(*module, found.name) : std::nullopt;
    }
    case ResolutionKind::UsingExport: return using_export_token_type(context, found);
    case ResolutionKind::BuiltinExport: {
      const ModuleSummary* package = context.library.find_package(found.module);
      return package ? module_member_token_type(*package, found.name) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

void add_binding_spans(const semantic::SemanticModel& model, std::vector<TokenSpan>& spans) {
  for (const semantic::Binding& binding : model.bindings)
    if (std::optional<TokenType> type = binding_token_type(binding.kind))
      if (starts_like_a_word(binding.name.view())) spans.push_back({binding.start, binding.end, *type});
}

void add_reference_spans(const semantic::ResolveContext& context, std::vector<TokenSpan>& spans) {
  const semantic::SemanticModel& model = context.model;
  // The uses resolved while the model was built, writes among them.
  for (const Reference& reference : model.references)
    if (reference.binding)
      if (std::optional<TokenType> type = binding_token_type(model.bindings[*reference.binding].kind))
        spans.push_back({reference.start, reference.end, *type});
  // The reads left for resolution; those with a binding gave their span above.
  for (const Reference& reference : model.references) {
    if (reference.binding || is_write(reference) || !starts_like_a_word(reference.name.view())) continue;
    if (std::optional<TokenType> type =
            classify_resolved_name(context, reference.name.view(), reference.start, reference.is_macro))
      spans.push_back({reference.start, reference.end, *type});
  }
}

// `Base.Iterators.map`: the package and each module on the way are
// namespaces, the last name is what the module reached declares it as.
void add_qualified_read_spans(const semantic::ResolveContext& context, std::string_view text,
                              std::vector<TokenSpan>& spans) {
  for (const semantic::QualifiedRead& read : context.model.qualified_reads) {
    const std::vector<semantic::Name>& path = read.path;
    if (path.size() < 2 || read.end > text.size() || read.start > read.end) continue;
    const ModuleSummary* module = context.library.find_package(path.front().view());
    if (!module) continue;
    std::string_view within = text.substr(read.start, read.end - read.start);
    std::vector<uint32_t> starts;
    starts.reserve(path.size());
    size_t from = 0;
    for (const semantic::Name& element : path) {
      size_t at = within.find(element.view(), from);
      if (at == std::string_view::npos) break;
      starts.push_back(static_cast<uint32_t>(read.start + at));
      from = at + element.view().size();
    }
    if (starts.size() != path.size()) continue;
    auto span_of = [&](size_t i, TokenType type) {
      return TokenSpan{starts[i], starts[i] + static_cast<uint32_t>(path[i].view().size()), type};
    };
    spans.push_back(span_of(0, TokenType::Namespace));
    size_t last = path.size() - 1;
    size_t i = 1;
    for (; i < last; ++i) {
      module = sub_module_named(*module, path[i].view());
      if (!module) break;
      spans.push_back(span_of(i, TokenType::Namespace));
    }
    if (i < last) continue;
    if (std::optional<TokenType> type = module_member_token_type(*module, path[last].view()))
      spans.push_back(span_of(last, *type));
  }
}

const ModuleSummary* package_module_of(const semantic::ResolveContext& context, const semantic::PackageSymbol& symbol) {
  return semantic::find_module_summary(*context.package_root, name_texts(symbol.module_path));
}

// Names of the package's other modules that imports, qualified names and
// export lists write, and the uses of import bindings that stand for them.
void add_package_name_spans(const semantic::ResolveContext& context, std::vector<TokenSpan>& spans) {
  if (!context.package_root || !context.module_path) return;
  for (const semantic::PackageOccurrence& occurrence : semantic::package_name_occurrences(context)) {
    const ModuleSummary* module = package_module_of(context, occurrence.symbol);
    if (!module) continue;
    if (std::optional<TokenType> type = module_member_token_type(*module, occurrence.symbol.name))
      spans.push_back({occurrence.start, occurrence.end, *type});
  }
  std::vector<std::pair<semantic::BindingId, std::optional<TokenType>>> imported;
  for (const Reference& reference : context.model.references) {
    if (!reference.binding || context.model.bindings[*reference.binding].kind != BindingKind::Import) continue;
    auto known = std::find_if(imported.begin(), imported.end(),
                              [&](const auto& entry) { return entry.first == *reference.binding; });
    if (known == imported.end()) {
      std::optional<TokenType> type;
      if (std::optional<semantic::PackageSymbol> symbol = semantic::import_binding_symbol(context, *reference.binding))
        if (const ModuleSummary* module = package_module_of(context, *symbol))
          type = module_member_token_type(*module, symbol->name);
      known = imported.insert(imported.end(), {*reference.binding, type});
    }
    if (known->second) spans.push_back({reference.start, reference.end, *known->second});
  }
}

}  // namespace

std::optional<TokenType> module_member_token_type(const ModuleSummary& module, std::string_view name) {
  if (name.starts_with('@')) {
    if (lists_name(module.macros, name)) return TokenType::Macro;
    return std::nullopt;
  }
  if (lists_name(module.types, name)) return TokenType::Type;
  if (lists_name(module.functions, name)) return TokenType::Function;
  if (lists_name(module.submodules, name)) return TokenType::Namespace;
  return std::nullopt;
}

std::optional<TokenType> classify_resolved_name(const semantic::ResolveContext& context, std::string_view name,
                                                uint32_t offset, bool is_macro) {
  return resolution_token_type(context, semantic::resolve_in_package(context, name, offset, is_macro));
}

std::vector<TokenSpan> model_token_spans(const semantic::ResolveContext& context, std::string_view text) {
  std::vector<TokenSpan> spans;
  add_binding_spans(context.model, spans);
  add_reference_spans(context, spans);
  add_qualified_read_spans(context, text, spans);
  add_package_name_spans(context, spans);
  return spans;
}

}  // namespace quelm::ide
