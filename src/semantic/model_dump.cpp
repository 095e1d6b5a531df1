/*
 * Turns a semantic model into plain text, one line per record, with the tables written one after
 * another in a fixed order. Each record kind has its own line function, usable alone, and the full
 * dump just calls them in turn. Scopes and bindings print their table positions as ids, so the
 * number after an arrow in a later line leads back to a binding line. Absent values print as a
 * dash or leave their part of the line out. Quoted names and operator uses get no lines.
 */
#include "semantic/model_dump.hpp"

#include <optional>
#include <vector>

#include <fmt/format.h>

namespace quelm::semantic {

std::string joined_path(std::span<const Name> segments) {
  if (segments.empty()) return "-";
  std::string text;
  for (const Name& segment : segments) {
    // The dot goes in only once some text is there, so `M`, `Sub` becomes `M.Sub` with no leading
    // dot.
    if (!text.empty()) text += '.';
    text += segment.view();
  }
  return text;
}

namespace {

template <class Id>
std::string optional_id(const std::optional<Id>& id) {
  return id ? fmt::format("{}", *id) : std::string("-");
}

std::string imported_names_text(const std::vector<ImportedName>& names) {
  std::string text = "[";
  for (const ImportedName& item : names) {
    // The text starts as one bracket, so a size above 1 means an item is already written. The
    // names `a` and `b` with alias `c` give `[a, b as c]`, and an empty list gives `[]`.
    if (text.size() > 1) text += ", ";
    text += item.name.view();
    if (item.alias) fmt::format_to(std::back_inserter(text), " as {}", item.alias->view());
  }
  return text + "]";
}

}  // namespace

std::string_view scope_kind_name(ScopeKind kind) {
  // The kind's number is the index, so the names must stand in the order of ScopeKind: Let is 3
  // and takes the fourth entry. A new kind needs its name at the same position.
  static constexpr std::string_view NAMES[] = {"Root",    "Module",    "Function", "Let",   "Comprehension", "TypeBody",
                                               "ForLoop", "WhileLoop", "Try",      "Catch", "Finally"};
  return NAMES[static_cast<size_t>(kind)];
}

std::string_view binding_kind_name(BindingKind kind) {
  // Must follow the order of BindingKind entry for entry. A kind inserted in the enum without a
  // name here would shift the names of those after it.
  static constexpr std::string_view NAMES[] = {
      "Global",        "Local", "Const",    "Parameter", "Keyword", "LoopVariable", "LetBinding", "CatchVariable",
      "TypeParameter", "Field", "Function", "Macro",     "Type",    "Module",       "Import"};
  return NAMES[static_cast<size_t>(kind)];
}

std::string_view reference_access_name(ReferenceAccess access) {
  // Indexed by the value of ReferenceAccess, so the two orders must agree.
  static constexpr std::string_view NAMES[] = {"Read", "Write", "ReadWrite"};
  return NAMES[static_cast<size_t>(access)];
}

std::string scope_line(const SemanticModel& model, ScopeId id) {
  const Scope& scope = model.scopes[id];
  return fmt::format("scope {} {} {}..{} parent {} name {}", id, scope_kind_name(scope.kind), scope.start, scope.end,
                     optional_id(scope.parent), scope.name ? scope.name->view() : "-");
}

std::string binding_line(const SemanticModel& model, BindingId id) {
  const Binding& binding = model.bindings[id];
  return fmt::format("binding {} {} {} scope {} {}..{} {}", id, binding.name.view(), binding_kind_name(binding.kind),
                     binding.scope, binding.start, binding.end, binding.used ? "used" : "unused");
}

std::string reference_line(const Reference& reference) {
  // The binding is converted to a std::optional by hand because optional_id is a template and
  // cannot deduce its id type from OptionalBindingId. A resolved read of `x` gives `ref x 4..5
  // scope 1 Read -> 0`, an unresolved one ends in `-> -`.
  return fmt::format("ref {} {}..{} scope {} {}{} -> {}", reference.name.view(), reference.start, reference.end,
                     reference.scope, reference_access_name(reference.access), reference.is_macro ? " macro" : "",
                     optional_id(std::optional<BindingId>(reference.binding)));
}

std::string import_line(const ImportDecl& record) {
  std::string line =
      fmt::format("import {} dots {} {}..{} scope {} {}", joined_path(record.module_path), record.relative_dots,
                  record.start, record.end, record.scope, record.is_import ? "import" : "using");
  if (record.alias) fmt::format_to(std::back_inserter(line), " alias {}", record.alias->view());
  // Added only for the colon form, so a line without `names` differs from one with an empty list,
  // which shows `names []`.
  if (record.names) fmt::format_to(std::back_inserter(line), " names {}", imported_names_text(*record.names));
  return line;
}

std::string export_line(const ExportDecl& entry) {
  return fmt::format("export {} {}..{} scope {} {} -> {}", entry.name.view(), entry.start, entry.end, entry.scope,
                     entry.is_public ? "public" : "export", optional_id(entry.binding));
}

std::string qualified_read_line(const QualifiedRead& read) {
  return fmt::format("qualified {} {}..{} scope {}{}", joined_path(read.path), read.start, read.end, read.scope,
                     read.is_macro ? " macro" : "");
}

// Prints only whether the docstring has plain text, not the text itself, which keeps the record on
// one line. Two models that differ just in that text therefore dump alike.
std::string docstring_line(const DocstringEntry& entry) {
  return fmt::format("doc {}..{} target {}..{} scope {} form {} -> {} {}", entry.start, entry.end, entry.target_start,
                     entry.target_end, entry.scope, entry.form, optional_id(entry.binding),
                     entry.text ? "text" : "no-text");
}

// Shows the constant by name instead of by id, as in `alias A = M.Sub`, so the alias's binding id
// must be within the model's table.
std::string module_alias_line(const SemanticModel& model, const ModuleAlias& alias) {
  return fmt::format("alias {} = {}", model.bindings[alias.binding].name.view(), joined_path(alias.target));
}

std::string dump_model(const SemanticModel& model) {
  std::string text;
  auto add = [&text](const std::string& line) {
    text += line;
    text += '\n';
  };
  // The loops by index supply the ids that scope and binding lines print, as those records do not
  // store their own position. The other tables are walked in stored order, so equal tables give
  // equal text.
  for (ScopeId id = 0; id < model.scopes.size(); ++id) add(scope_line(model, id));
  for (BindingId id = 0; id < model.bindings.size(); ++id) add(binding_line(model, id));
  for (const Reference& reference : model.references) add(reference_line(reference));
  for (const ImportDecl& record : model.imports) add(import_line(record));
  for (const ExportDecl& entry : model.exports) add(export_line(entry));
  for (const QualifiedRead& read : model.qualified_reads) add(qualified_read_line(read));
  for (const DocstringEntry& entry : model.docstrings) add(docstring_line(entry));
  for (const ModuleAlias& alias : model.module_aliases) add(module_alias_line(model, alias));
  return text;
}

}  // namespace quelm::semantic
