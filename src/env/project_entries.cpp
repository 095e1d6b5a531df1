/*
 * Finds where a project file and a manifest name packages, as byte spans into the text. The
 * project side goes through the typed record reader and flattens three of its tables into one
 * list. The manifest side walks the plain TOML document and accepts either of two layouts. Both
 * gather their entries first and sort them by text offset last, with a stable sort.
 */
#include "env/project_entries.hpp"

#include <algorithm>
#include <optional>

#include "common/invariant.hpp"
#include "common/utf8.hpp"
#include "env/project_toml.hpp"
#include "toml/parser.hpp"

namespace quelm::env {
namespace {

using toml::Document;
using toml::ValueId;
using toml::ValueKind;

// A span of the reader as unsigned 32-bit offsets whose end never lies before
// its start.
struct Clamped {
  uint32_t start;
  uint32_t end;
};

// A reversed span such as 9..4 becomes the empty 9..9, so that a later end - start cannot wrap
// around.
Clamped clamp_span(uint32_t start, uint32_t end) { return {start, std::max(start, end)}; }

void add_entries(std::vector<DependencyEntry>& out, const std::vector<ProjectEntry>& table, DependencyTable kind) {
  for (const ProjectEntry& entry : table) {
    Clamped key = clamp_span(entry.key.start, entry.key.end);
    Clamped value = clamp_span(entry.value.start, entry.value.end);
    out.push_back({entry.key.text, key.start, key.end, value.start, value.end, kind});
  }
}

// The name is only a view and the value an id that the document resolves, so both are used while
// the Document is alive; manifest_path_entries copies the strings out.
struct PathValue {
  std::string_view name;
  ValueId value;
};

// The `path` strings of a map from package names to arrays of tables; none
// when a value anywhere in it has the wrong kind.
std::optional<std::vector<PathValue>> read_path_values(const Document& document, ValueId map) {
  if (document.kind(map) != ValueKind::Table) return std::nullopt;
  std::vector<PathValue> found;
  for (const toml::Entry& package : document.entries(map)) {
    if (document.kind(package.value) != ValueKind::Array) return std::nullopt;
    for (ValueId table : document.items(package.value)) {
      if (document.kind(table) != ValueKind::Table) return std::nullopt;
      const toml::Entry* path = document.find(table, "path");
      // A package without a `path` is merely skipped, while a `path` of another type rejects the
      // whole map.
      if (!path) continue;
      if (document.kind(path->value) != ValueKind::String) return std::nullopt;
      found.push_back({package.key, path->value});
    }
  }
  return found;
}

std::optional<std::vector<PathValue>> manifest_path_values(const Document& document) {
  // In the older layout a package may itself be called `deps`. Its value is then an array, so the
  // first reading fails and the top level takes it up as a package. A `deps` table with a wrong
  // value inside fails both readings, since the top level wants arrays.
  if (const toml::Entry* deps = document.find(document.root(), "deps")) {
    if (auto found = read_path_values(document, deps->value)) return found;
  }
  // The older layout: packages at the top level.
  return read_path_values(document, document.root());
}

// The contents of a one-quote string literal: "x" and 'x' lose their quotes,
// """x""" and '''x''' keep them.
Clamped narrow_to_contents(std::string_view text, Clamped span) {
  require(utf8::is_char_boundary(text, span.start) && utf8::is_char_boundary(text, span.end),
          "a manifest path's span lies on character boundaries");
  std::string_view literal = text.substr(span.start, span.end - span.start);
  // With `path = "../Local"` at the start of the text, the literal 7..17 narrows to 8..16. A
  // literal of size two is the empty string, so 7..9 becomes 8..8; in a longer one, a second quote
  // right after the first marks a triple-quoted string.
  if (literal.size() >= 2 && (literal[0] == '"' || literal[0] == '\'') && literal.back() == literal[0] &&
      (literal.size() == 2 || literal[1] != literal[0])) {
    span.start += 1;
    span.end -= 1;
  }
  require(span.start <= span.end, "a manifest path's contents do not end before they start");
  return span;
}

}  // namespace

std::vector<DependencyEntry> collect_project_dependency_entries(std::string_view text) {
  Expected<ProjectToml, toml::Error> project = deserialize_project_toml(text);
  if (!project) return {};
  std::vector<DependencyEntry> entries;
  add_entries(entries, project->deps, DependencyTable::Deps);
  add_entries(entries, project->weakdeps, DependencyTable::Weakdeps);
  add_entries(entries, project->extras, DependencyTable::Extras);
  // The tables may stand in any order in the file: an `[extras]` above `[deps]` has to come first
  // here, though it was added last.
  std::ranges::stable_sort(entries, {}, &DependencyEntry::key_start);
  return entries;
}

std::vector<ManifestPathEntry> manifest_path_entries(std::string_view text) {
  toml::DocumentResult document = toml::parse_document(text);
  if (!document) return {};
  std::optional<std::vector<PathValue>> values = manifest_path_values(*document);
  if (!values) return {};
  std::vector<ManifestPathEntry> entries;
  entries.reserve(values->size());
  for (const PathValue& value : *values) {
    toml::Span span = document->span(value.value);
    Clamped contents = narrow_to_contents(text, clamp_span(span.start, span.end));
    entries.push_back(
        {std::string(value.name), std::string(document->string(value.value)), contents.start, contents.end});
  }
  std::ranges::stable_sort(entries, {}, &ManifestPathEntry::start);
  return entries;
}

}  // namespace quelm::env
