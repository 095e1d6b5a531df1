/*
 * Turns the value stored under one manifest name into package records and works out where each
 * package lies. read_manifest goes through the array and fills a record's name, identifier,
 * version and tree hash before it calls locate, because locate decides by the hash already stored
 * there. Only a record with a hash and no "path" leads to the disk, where installed_dir tries the
 * depots. An entry that cannot be used is skipped without a report.
 */
#include "env/manifest.hpp"

#include <system_error>

#include "env/package_slug.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;

// A missing key and a value of another kind both count as absent, so version = 1 reads like no
// version.
std::optional<std::string_view> string_at(const toml::Document& document, toml::ValueId table, std::string_view key) {
  const toml::Entry* entry = document.find(table, key);
  if (!entry || document.kind(entry->value) != toml::ValueKind::String) return std::nullopt;
  return document.string(entry->value);
}

// Copies the text, so that a record does not depend on the document's storage.
std::optional<std::string> owned(std::optional<std::string_view> text) {
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// An array's string elements, or a table's keys; anything else is no deps.
std::vector<std::string> dependency_names(const toml::Document& document, toml::ValueId table) {
  std::vector<std::string> names;
  const toml::Entry* deps = document.find(table, "deps");
  if (!deps) return names;
  if (document.kind(deps->value) == toml::ValueKind::Array) {
    for (toml::ValueId item : document.items(deps->value))
      if (document.kind(item) == toml::ValueKind::String) names.emplace_back(document.string(item));
  } else if (document.kind(deps->value) == toml::ValueKind::Table) {
    for (const toml::Entry& entry : document.entries(deps->value)) names.emplace_back(entry.key);
  }
  return names;
}

// Needs git_tree_sha1 to be set; locate calls it only in that case. A hash that does not parse
// leaves the package without a directory, though its source stays TreeHash.
std::optional<fs::path> installed_dir(const ManifestPackage& package, std::span<const fs::path> depots) {
  std::optional<TreeHash> hash = parse_tree_hash(*package.git_tree_sha1);
  if (!hash) return std::nullopt;
  std::string slug = package_slug(package.uuid, *hash);
  for (const fs::path& depot : depots) {
    fs::path candidate = depot / "packages" / package.name / slug;
    // With the error argument a folder that cannot be examined counts as absent instead of
    // throwing, and the next depot is tried.
    std::error_code error;
    if (fs::is_directory(candidate, error)) return candidate;
  }
  return std::nullopt;
}

void locate(ManifestPackage& package, std::optional<std::string_view> path, const fs::path& project_dir,
            std::span<const fs::path> depots) {
  // A path wins over a tree hash. With project_dir /w/App, "../Foo" becomes /w/App/../Foo, which
  // is not normalised here.
  if (path) {
    package.source = PackageSource::LocalPath;
    package.dir = path->starts_with('/') ? fs::path(*path) : project_dir / *path;
  } else if (!package.git_tree_sha1) {
    package.source = PackageSource::StandardLibrary;
  } else {
    package.source = PackageSource::TreeHash;
    package.dir = installed_dir(package, depots);
  }
}

}  // namespace

void read_manifest(std::string_view name, const toml::Document& document, toml::ValueId value,
                   const fs::path& project_dir, std::span<const fs::path> depots, std::vector<ManifestPackage>& out) {
  if (document.kind(value) != toml::ValueKind::Array) return;
  for (toml::ValueId element : document.items(value)) {
    if (document.kind(element) != toml::ValueKind::Table || document.entries(element).empty()) continue;
    std::optional<std::string_view> uuid_text = string_at(document, element, "uuid");
    std::optional<Uuid> uuid = uuid_text ? parse_uuid(*uuid_text) : std::nullopt;
    if (!uuid) continue;
    ManifestPackage package;
    package.name = name;
    package.uuid = *uuid;
    package.version = owned(string_at(document, element, "version"));
    package.git_tree_sha1 = owned(string_at(document, element, "git-tree-sha1"));
    package.deps = dependency_names(document, element);
    locate(package, string_at(document, element, "path"), project_dir, depots);
    out.push_back(std::move(package));
  }
}

}  // namespace quelm::env
