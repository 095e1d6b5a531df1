#pragma once
// The files of a Julia package registry read into records: `Registry.toml`,
// whose `packages` table names each package by UUID with its name and folder,
// and each package's `Versions.toml`, the released versions with their tree
// hashes and yanked flags.
//
//   [packages]                                     Registry.toml
//   7876af07-990d-54b4-ab0e-23690620f79a = { name = "Example", path = "E/Example" }
//
//   ["0.5.3"]                                      E/Example/Versions.toml
//   git-tree-sha1 = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc"
//
// Every reader is silent: a failure is an absent result, an empty set or a
// dropped entry.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "env/toml_value.hpp"
#include "env/uuid.hpp"
#include "julia_version/julia_version.hpp"
#include "toml/document.hpp"

namespace quelm::env {

using julia_version::JuliaVersion;

// Ascending, without duplicates.
using VersionSet = std::vector<JuliaVersion>;

struct RegistryEntry {
  Uuid uuid{};
  // As written.
  std::string name;
  // Below the registry's root; normal components only.
  std::filesystem::path path;
};

// A text parsed as a TOML document kept with it; none when it is not valid TOML.
std::optional<TomlFile> parse_toml_file(std::string text);

// The whole file as a TOML document, none when it is not a regular file, cannot
// be read within the registry text limit or is not valid TOML.
std::optional<TomlFile> read_registry_toml(const std::filesystem::path& path);

// The components of `text` that can be joined below a registry folder without
// leaving it: "." components dropped, none when a root or ".." occurs or
// nothing is left. ./A/./B gives A/B; A/../B gives none.
std::optional<std::filesystem::path> registry_relative_path(std::string_view text);

// One entry of a `packages` table: the key a UUID (hyphens anywhere), the
// value a table with string `name` and an accepted string `path`.
std::optional<RegistryEntry> parse_registry_entry(std::string_view key, const toml::Document& document,
                                                  toml::ValueId value);

// The usable versions of a `Versions.toml` table, in key order: entries with
// a 40-digit hexadecimal `git-tree-sha1`, not yanked, whose key (cut before a
// "+") is three runs of digits that fit 32 bits each.
std::vector<JuliaVersion> read_versions_entries(const toml::Document& document, toml::ValueId table);

// The version set of a `Versions.toml` text; empty when it is not valid TOML.
VersionSet parse_versions_toml(std::string_view text);

}  // namespace quelm::env
