/*
 * Turns the text of a project file into a typed record with byte spans. The text is parsed into a
 * generic document first; each top-level entry then goes to the reader for its key, and the first
 * error ends the reading and is returned instead of the record. A type error carries the message,
 * the span of the offending value and the key path leading to it.
 */
#include "env/project_toml.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "common/escape.hpp"
#include "toml/parser.hpp"

namespace quelm::env {
namespace {

using toml::Document;
using toml::ValueId;
using toml::ValueKind;

constexpr std::string_view EXPECTED_STRING = "a string";
constexpr std::string_view EXPECTED_MAP = "a map";

// What a wrong value is, in the words of the type error: `string "x"`,
// `integer `7``, `sequence`, `map`.
std::string describe(const Document& document, ValueId id) {
  // The default case treats each kind not listed as a date or time, so a new ValueKind needs a
  // case of its own above it.
  switch (document.kind(id)) {
    case ValueKind::String: return "string " + debug_quoted(document.string(id), InvalidByte::Replaced);
    case ValueKind::Integer: return fmt::format("integer `{}`", document.integer(id).to_decimal());
    case ValueKind::Float: return fmt::format("floating point `{}`", document.floating(id));
    case ValueKind::Boolean: return document.boolean(id) ? "boolean `true`" : "boolean `false`";
    case ValueKind::Array: return "sequence";
    case ValueKind::Table: return "map";
    default: return fmt::format("datetime `{}`", document.datetime_text(id));
  }
}

// The key path is built only here, so that reading a valid file makes none.
std::unexpected<toml::Error> invalid_type(const Document& document, ValueId id, std::string_view expected,
                                          std::initializer_list<std::string_view> key_path) {
  // An integer 7 under `name` reads: invalid type: integer `7`, expected a string. The views in
  // the key path are copied into strings, so the error does not depend on the document.
  return std::unexpected(toml::Error{fmt::format("invalid type: {}, expected {}", describe(document, id), expected),
                                     document.span(id), std::vector<std::string>(key_path.begin(), key_path.end())});
}

// The span may be longer than the text: in `name = "Foo"` the text is Foo but the span is 7..12,
// with the quotes.
SpannedText spanned(std::string_view text, toml::Span span) { return {std::string(text), span.start, span.end}; }

// The caller passes the full key path, `name` alone for a top-level string or `deps` and `Bar` for
// one inside a table; it is used only on failure.
Expected<SpannedText, toml::Error> read_string(const Document& document, const toml::Entry& entry,
                                               std::initializer_list<std::string_view> key_path) {
  if (document.kind(entry.value) != ValueKind::String)
    return invalid_type(document, entry.value, EXPECTED_STRING, key_path);
  return spanned(document.string(entry.value), document.span(entry.value));
}

// A table of strings, such as `[deps]`.
Expected<std::vector<ProjectEntry>, toml::Error> read_string_table(const Document& document, const toml::Entry& table) {
  if (document.kind(table.value) != ValueKind::Table)
    return invalid_type(document, table.value, EXPECTED_MAP, {table.key});
  // Entries keep the order the document yields and are not sorted here. find_project_entry
  // searches them by halves, so that order must be by key bytes.
  std::vector<ProjectEntry> entries;
  entries.reserve(document.entries(table.value).size());
  for (const toml::Entry& entry : document.entries(table.value)) {
    Expected<SpannedText, toml::Error> value = read_string(document, entry, {table.key, entry.key});
    if (!value) return std::unexpected(std::move(value.error()));
    entries.push_back({spanned(entry.key, entry.key_span), std::move(*value)});
  }
  return entries;
}

// Only a `sources` that is no table is an error. Its values are copied whole, whatever their kind,
// so an odd one cannot fail the reading.
Expected<std::vector<ProjectSourceEntry>, toml::Error> read_sources(const Document& document,
                                                                    const toml::Entry& table) {
  if (document.kind(table.value) != ValueKind::Table)
    return invalid_type(document, table.value, EXPECTED_MAP, {table.key});
  std::vector<ProjectSourceEntry> entries;
  entries.reserve(document.entries(table.value).size());
  for (const toml::Entry& entry : document.entries(table.value))
    entries.push_back({spanned(entry.key, entry.key_span), copy_toml_value(document, entry.value)});
  return entries;
}

// `[workspace] projects`: its strings; a table, array or item of another
// type is passed over, since a project that Julia reads is never refused
// for it here.
std::vector<SpannedText> read_workspace_projects(const Document& document, const toml::Entry& table) {
  std::vector<SpannedText> projects;
  if (document.kind(table.value) != ValueKind::Table) return projects;
  const toml::Entry* list = document.find(table.value, "projects");
  if (!list || document.kind(list->value) != ValueKind::Array) return projects;
  // Items are judged one by one: `["a", 3, "b"]` gives a and b, where a 3 in `[deps]` would fail
  // the whole record.
  for (ValueId item : document.items(list->value)) {
    if (document.kind(item) == ValueKind::String)
      projects.push_back(spanned(document.string(item), document.span(item)));
  }
  return projects;
}

// `[extensions]`: the names of its entries, whatever their values (one
// weak dependency or a list of them); a value that is no table is passed
// over, as Julia's loader would not find the extensions then either.
std::optional<std::vector<SpannedText>> read_extension_names(const Document& document, const toml::Entry& table) {
  // None and an empty list differ: an `[extensions]` table without entries gives an empty list.
  if (document.kind(table.value) != ValueKind::Table) return std::nullopt;
  std::vector<SpannedText> names;
  for (const toml::Entry& entry : document.entries(table.value)) names.push_back(spanned(entry.key, entry.key_span));
  return names;
}

// Reads one top-level entry into its field; other keys are skipped.
std::optional<toml::Error> read_entry(const Document& document, const toml::Entry& entry, ProjectToml& project) {
  // Moves a successful result into its field, or hands back the error and leaves the field as it
  // was. It is generic because the readers return different types.
  auto store = [](auto& field, auto&& read) -> std::optional<toml::Error> {
    if (!read) return std::move(read.error());
    field = std::move(*read);
    return std::nullopt;
  };
  const std::string_view key = entry.key;
  if (key == "name" || key == "uuid")
    return store(key == "name" ? project.name : project.uuid, read_string(document, entry, {key}));
  if (key == "deps") return store(project.deps, read_string_table(document, entry));
  if (key == "compat") return store(project.compat, read_string_table(document, entry));
  if (key == "extras") return store(project.extras, read_string_table(document, entry));
  if (key == "weakdeps") return store(project.weakdeps, read_string_table(document, entry));
  if (key == "sources") return store(project.sources, read_sources(document, entry));
  // These two readers have no error to report, so they assign directly and fall through to the
  // final return.
  if (key == "workspace") project.workspace_projects = read_workspace_projects(document, entry);
  if (key == "extensions") project.extensions = read_extension_names(document, entry);
  return std::nullopt;
}

}  // namespace

const ProjectEntry* find_project_entry(const std::vector<ProjectEntry>& table, std::string_view key) {
  // lower_bound stops at the first key not less than the wanted one, which need not be equal:
  // `julia` sought among `Foo` and `other` lands on `other` and gives null. The pointer returned
  // leads into the table, so it is good only while that vector lives unchanged.
  auto found =
      std::lower_bound(table.begin(), table.end(), key,
                       [](const ProjectEntry& entry, std::string_view wanted) { return entry.key.text < wanted; });
  return found != table.end() && found->key.text == key ? &*found : nullptr;
}

Expected<ProjectToml, toml::Error> deserialize_project_toml(std::string_view text) {
  toml::DocumentResult document = toml::parse_document(text);
  if (!document) return std::unexpected(std::move(document.error()));
  // Fields whose keys are absent keep their defaults, so an empty text gives an empty record and
  // no error. When an entry fails, the fields filled so far are discarded with the record.
  ProjectToml project;
  for (const toml::Entry& entry : document->entries(document->root()))
    if (std::optional<toml::Error> error = read_entry(*document, entry, project))
      return std::unexpected(std::move(*error));
  return project;
}

}  // namespace quelm::env
