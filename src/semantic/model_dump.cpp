#include "semantic/model_dump.hpp"

#include <array>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace quelm::semantic {
namespace {

std::string optional_id(const std::optional<uint32_t>& id) { return id ? fmt::format("{}", *id) : "-"; }

std::string joined_path(const std::vector<Name>& segments) {
  if (segments.empty()) return "-";
  std::string out;
  for (const Name& segment : segments) {
    if (!out.empty()) out += '.';
    out += segment.view();
  }
  return out;
}

std::string imported_names(const std::vector<ImportedName>& names) {
  std::string out = "[";
  for (const ImportedName& item : names) {
    if (out.size() > 1) out += ", ";
    out += item.name.view();
    if (item.alias) fmt::format_to(std::back_inserter(out), " as {}", item.alias->view());
  }
  return out + "]";
}

}  // namespace

std::string_view scope_kind_name(ScopeKind kind) {
  static constexpr std::array<std::string_view, 11> NAMES = {"Root",          "Module",   "Function", "Let",
                                                             "Comprehension", "TypeBody", "ForLoop",  "WhileLoop",
                                                             "Try",           "Catch",    "Finally"};
  return NAMES[static_cast<size_t>(kind)];
}

std::string_view binding_kind_name(BindingKind kind) {
  static constexpr std::array<std::string_view, 15> NAMES = {
      "Global",        "Local", "Const",    "Parameter", "Keyword", "LoopVariable", "LetBinding", "CatchVariable",
      "TypeParameter", "Field", "Function", "Macro",     "Type",    "Module",       "Import"};
  return NAMES[static_cast<size_t>(kind)];
}

std::string_view access_name(ReferenceAccess access) {
  static constexpr std::array<std::string_view, 3> NAMES = {"Read", "Write", "ReadWrite"};
  return NAMES[static_cast<size_t>(access)];
}

std::string dump_scope(ScopeId id, const Scope& scope) {
  return fmt::format("scope {} {} {}..{} parent {} name {}", id, scope_kind_name(scope.kind), scope.start, scope.end,
                     optional_id(scope.parent), scope.name ? scope.name->view() : "-");
}

std::string dump_binding(BindingId id, const Binding& binding) {
  return fmt::format("binding {} {} {} scope {} {}..{} {}", id, binding.name.view(), binding_kind_name(binding.kind),
                     binding.scope, binding.start, binding.end, binding.used ? "used" : "unused");
}

std::string dump_reference(const Reference& reference) {
  return fmt::format("ref {} {}..{} scope {} {}{} -> {}", reference.name.view(), reference.start, reference.end,
                     reference.scope, access_name(reference.access), reference.is_macro ? " macro" : "",
                     optional_id(reference.binding));
}

std::string dump_import(const ImportDecl& import) {
  std::string out =
      fmt::format("import {} dots {} {}..{} scope {} {}", joined_path(import.module_path), import.relative_dots,
                  import.start, import.end, import.scope, import.is_import ? "import" : "using");
  if (import.alias) fmt::format_to(std::back_inserter(out), " alias {}", import.alias->view());
  if (import.names) fmt::format_to(std::back_inserter(out), " names {}", imported_names(*import.names));
  return out;
}

std::string dump_export(const ExportDecl& entry) {
  return fmt::format("export {} {}..{} scope {} {} -> {}", entry.name.view(), entry.start, entry.end, entry.scope,
                     entry.is_public ? "public" : "export", optional_id(entry.binding));
}

std::string dump_qualified_read(const QualifiedRead& read) {
  return fmt::format("qualified {} {}..{} scope {}{}", joined_path(read.path), read.start, read.end, read.scope,
                     read.is_macro ? " macro" : "");
}

std::string dump_docstring(const DocstringEntry& entry) {
  return fmt::format("doc {}..{} target {}..{} scope {} form {} -> {} {}", entry.start, entry.end, entry.target_start,
                     entry.target_end, entry.scope, entry.form, optional_id(entry.binding),
                     entry.text ? "text" : "no-text");
}

std::string dump_model(const SemanticModel& model) {
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += '\n';
  };
  for (ScopeId id = 0; id < model.scopes.size(); ++id) line(dump_scope(id, model.scopes[id]));
  for (BindingId id = 0; id < model.bindings.size(); ++id) line(dump_binding(id, model.bindings[id]));
  for (const Reference& reference : model.references) line(dump_reference(reference));
  for (const ImportDecl& import : model.imports) line(dump_import(import));
  for (const ExportDecl& entry : model.exports) line(dump_export(entry));
  for (const QualifiedRead& read : model.qualified_reads) line(dump_qualified_read(read));
  for (const DocstringEntry& entry : model.docstrings) line(dump_docstring(entry));
  return out;
}

}  // namespace quelm::semantic
