#pragma once
// Manifest entries and where their package directories lie: an explicit
// "path", the tree hash's slug under a depot's "packages" directory, or (for
// standard libraries, filled in by the resolution) the Julia installation.
//
//   [[deps.Example]]                       name Example, uuid 7876af07-...
//   git-tree-sha1 = "46e44e86..."          TreeHash: DEPOT/packages/Example/SLUG
//   uuid = "7876af07-990d-54b4-ab0e-23690620f79a"
//   version = "0.5.3"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "env/package_source.hpp"
#include "env/uuid.hpp"
#include "toml/document.hpp"

namespace quelm::env {

struct ManifestPackage {
  // The manifest key the entry stands under.
  std::string name;
  Uuid uuid{};
  // Each present only when written as a string.
  std::optional<std::string> version;
  std::optional<std::string> git_tree_sha1;
  std::vector<std::string> deps;
  std::optional<std::filesystem::path> dir;
  PackageSource source = PackageSource::TreeHash;
};

// Appends a record per usable table of the array `value` stored under
// `name`, in array order; anything without a valid "uuid" is skipped. A
// relative "path" is joined to `project_dir` (nothing is tested on disk); a
// tree hash is looked up in the depots in order, first existing folder wins.
void read_manifest(std::string_view name, const toml::Document& document, toml::ValueId value,
                   const std::filesystem::path& project_dir, std::span<const std::filesystem::path> depots,
                   std::vector<ManifestPackage>& out);

}  // namespace quelm::env
