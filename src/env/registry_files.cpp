/*
 * Turns the TOML texts of a registry into checked records and drops what does not fit. A file's
 * text is read within the size limit, parsed, and kept together with its document. Package entries
 * become a UUID, a name and a cleaned relative path, which callers join to a folder or use as a
 * lookup key. Version tables are filtered entry by entry, then sorted into the set form that
 * merging registries needs.
 */
#include "env/registry_files.hpp"

#include <algorithm>
#include <memory>

#include "env/capped_read.hpp"
#include "toml/parser.hpp"

namespace quelm::env {
namespace {

using toml::Document;
using toml::ValueId;
using toml::ValueKind;

// A value of the wrong kind counts as absent, so callers can use the accessor for `kind` on the
// result without another check.
const toml::Entry* find_of_kind(const Document& document, ValueId table, std::string_view key, ValueKind kind) {
  const toml::Entry* entry = document.find(table, key);
  return entry && document.kind(entry->value) == kind ? entry : nullptr;
}

bool is_tree_hash(std::string_view text) { return parse_tree_hash(text).has_value(); }

bool is_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Exactly three non-empty runs of digits joined by ".".
bool is_three_part_version(std::string_view text) {
  size_t first = text.find('.');
  if (first == std::string_view::npos) return false;
  size_t second = text.find('.', first + 1);
  if (second == std::string_view::npos) return false;
  return is_digits(text.substr(0, first)) && is_digits(text.substr(first + 1, second - first - 1)) &&
         is_digits(text.substr(second + 1));
}

std::optional<JuliaVersion> versions_entry(const Document& document, const toml::Entry& entry) {
  if (document.kind(entry.value) != ValueKind::Table) return std::nullopt;
  const toml::Entry* hash = find_of_kind(document, entry.value, "git-tree-sha1", ValueKind::String);
  if (!hash || !is_tree_hash(document.string(hash->value))) return std::nullopt;
  if (const toml::Entry* yanked = document.find(entry.value, "yanked")) {
    // A `yanked` that is not a boolean drops the entry just as `true` does; absent or `false`
    // keeps it.
    if (document.kind(yanked->value) != ValueKind::Boolean || document.boolean(yanked->value)) return std::nullopt;
  }
  // "1.2.3+4" becomes 1.2.3, so two keys can give the same version; parse_versions_toml removes
  // the repeats.
  std::string_view key = entry.key.substr(0, entry.key.find('+'));
  if (!is_three_part_version(key)) return std::nullopt;
  return julia_version::parse_julia_version(key);
}

}  // namespace

std::optional<TomlFile> read_registry_toml(const std::filesystem::path& path) {
  Result<FileHandle> file = open_regular_file(path);
  if (!file) return std::nullopt;
  ReadResult<std::string> text = read_capped_text(std::move(*file));
  if (!text) return std::nullopt;
  return parse_toml_file(std::move(*text));
}

std::optional<TomlFile> parse_toml_file(std::string text) {
  // The text is put on the heap before it is parsed, so that its address stays the same when the
  // TomlFile moves. Moving a short std::string itself can move its characters.
  auto source = std::make_unique<const std::string>(std::move(text));
  toml::DocumentResult document = toml::parse_document(*source);
  if (!document) return std::nullopt;
  return TomlFile{std::move(source), std::move(*document)};
}

std::optional<std::filesystem::path> registry_relative_path(std::string_view text) {
  std::filesystem::path given(text);
  if (given.has_root_path()) return std::nullopt;
  std::filesystem::path kept;
  // Rebuilding the path from its components gives one spelling: "./A//B/" becomes "A/B". Callers
  // can then compare the native texts.
  for (const std::filesystem::path& component : given) {
    if (component == "..") return std::nullopt;
    // An empty component stands for a trailing separator.
    if (component == "." || component.empty()) continue;
    kept /= component;
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

std::optional<RegistryEntry> parse_registry_entry(std::string_view key, const Document& document, ValueId value) {
  std::optional<Uuid> uuid = parse_uuid(key);
  if (!uuid || document.kind(value) != ValueKind::Table) return std::nullopt;
  const toml::Entry* name = find_of_kind(document, value, "name", ValueKind::String);
  const toml::Entry* path = find_of_kind(document, value, "path", ValueKind::String);
  if (!name || !path) return std::nullopt;
  std::optional<std::filesystem::path> relative = registry_relative_path(document.string(path->value));
  if (!relative) return std::nullopt;
  return RegistryEntry{*uuid, std::string(document.string(name->value)), std::move(*relative)};
}

std::vector<JuliaVersion> read_versions_entries(const Document& document, ValueId table) {
  std::vector<JuliaVersion> versions;
  for (const toml::Entry& entry : document.entries(table)) {
    if (std::optional<JuliaVersion> version = versions_entry(document, entry)) versions.push_back(*version);
  }
  return versions;
}

VersionSet parse_versions_toml(std::string_view text) {
  toml::DocumentResult document = toml::parse_document(text);
  if (!document) return {};
  VersionSet versions = read_versions_entries(*document, document->root());
  // unique only removes neighbours that are equal, so the sort has to come first; set_union in
  // merging relies on the order as well.
  std::ranges::sort(versions);
  auto duplicates = std::ranges::unique(versions);
  versions.erase(duplicates.begin(), duplicates.end());
  return versions;
}

}  // namespace quelm::env
