#include "env/registry/packed_registry.hpp"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/utf8.hpp"
#include "env/registry/gzip_source.hpp"
#include "env/registry/registry_packages.hpp"
#include "env/registry/tar_reader.hpp"

namespace quelm::env {
namespace {

// Version sets by package folder: registry-relative paths, whose normal
// components make equal texts exactly when the paths are equal.
using FolderVersions = std::unordered_map<std::string, VersionSet>;

Registry collect_packed_packages(const std::optional<TomlFile>& root, const FolderVersions& folders) {
  if (!root) return {};
  const toml::Document& document = root->document;
  const toml::Entry* packages = document.find(document.root(), "packages");
  if (!packages || document.kind(packages->value) != toml::ValueKind::Table) return {};
  std::vector<RegistryPackage> found;
  for (const toml::Entry& entry : document.entries(packages->value)) {
    std::optional<RegistryEntry> listed = parse_registry_entry(entry.key, document, entry.value);
    if (!listed) continue;
    auto versions = folders.find(listed->path.native());
    if (versions == folders.end()) continue;
    found.push_back({listed->uuid, std::move(listed->name), versions->second});
  }
  return make_registry(std::move(found));
}

// Reads the stream to its end, so that its checksum covers what follows the
// archive's end too: a stream cut off there is damaged all the same.
ReadResult<void> drain(ByteSource& source) {
  std::array<char, 16384> scratch;
  for (;;) {
    ReadResult<size_t> n = source.read(scratch);
    if (!n) return std::unexpected(std::move(n.error()));
    if (*n == 0) return {};
  }
}

}  // namespace

ReadResult<Registry> read_packed_registry(ByteSource& archive) {
  GzipSource gzip(archive);
  TarReader tar(gzip);
  std::optional<TomlFile> root;
  FolderVersions folders;
  for (;;) {
    ReadResult<std::optional<TarEntry>> entry = tar.next();
    if (!entry) return std::unexpected(std::move(entry.error()));
    if (!*entry) {
      if (ReadResult<void> rest = drain(gzip); !rest) return std::unexpected(std::move(rest.error()));
      break;
    }
    if (!is_regular_tar_entry(**entry) || utf8::first_invalid((*entry)->path)) continue;
    std::optional<std::filesystem::path> path = registry_relative_path((*entry)->path);
    if (!path) continue;
    bool is_root = *path == "Registry.toml";
    if (!is_root && path->filename() != "Versions.toml") continue;
    ReadResult<std::string> text = read_capped_text(tar);
    if (!text) return std::unexpected(std::move(text.error()));
    if (is_root)
      // The last one decides; one that is not valid TOML leaves none.
      root = parse_toml_file(std::move(*text));
    else
      folders[path->parent_path().native()] = parse_versions_toml(*text);
  }
  return collect_packed_packages(root, folders);
}

}  // namespace quelm::env
