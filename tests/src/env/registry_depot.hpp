/*
 * Turns short lists of packages and versions into registry TOML, wraps archive members into a
 * compressed registry inside a depot, and prints a loaded registry as one line for comparison. A
 * test builds the texts first, puts them into archive members, writes the depot, loads it and
 * compares the printed line. The text builders insert their arguments without escaping, so names,
 * paths and keys must not contain quotes.
 */
#pragma once
// Registries written into temporary depots for the loader tests: the texts of
// `Registry.toml` and `Versions.toml`, and packed registries behind their
// descriptors.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "env/registry_loader.hpp"
#include "registry_archive.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env::registry_testing {

constexpr std::string_view TREE_HASH = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc";
// A sorts before B, which fixes the order in which their packages are printed.
constexpr const char* UUID_A = "0000000a-0000-0000-0000-000000000000";
constexpr const char* UUID_B = "0000000b-0000-0000-0000-000000000000";

// `NAME V1 V2;` per package, in UUID order.
inline std::string describe_registry(const Registry& registry) {
  std::string out;
  for (const RegistryPackage& package : registry.packages) {
    out += package.name;
    for (const JuliaVersion& v : package.versions) out += fmt::format(" {}", julia_version::format_version(v, 3));
    out += ";";
  }
  return out;
}

struct Listed {
  std::string uuid;
  std::string name;
  std::string path;
};

inline std::string registry_toml(const std::vector<Listed>& packages) {
  std::string text = "name = \"Test\"\n[packages]\n";
  for (const Listed& p : packages)
    text += fmt::format("{} = {{ name = \"{}\", path = \"{}\" }}\n", p.uuid, p.name, p.path);
  return text;
}

// Keys with a trailing "!" are yanked.
inline std::string versions_toml(const std::vector<std::string>& keys) {
  std::string text;
  // Taken by value because the marker is stripped from the copy.
  for (std::string key : keys) {
    bool yanked = key.ends_with('!');
    if (yanked) key.pop_back();
    // The key is quoted because bare dots would split `0.1.0` into nested tables. "0.1.0!" gives
    // the header `["0.1.0"]`, the hash line and `yanked = true`. Each block ends with a newline,
    // so the text can be appended to an existing file.
    text += fmt::format("[\"{}\"]\ngit-tree-sha1 = \"{}\"\n{}", key, TREE_HASH, yanked ? "yanked = true\n" : "");
  }
  return text;
}

// DEPOT/registries/NAME.toml naming NAME.tar.gz beside it.
inline std::filesystem::path write_packed(const testing::TempTree& tree, std::string_view depot, std::string_view name,
                                          const std::vector<testing::ArchiveMember>& members,
                                          std::string_view hash = "h1") {
  // The archive name in the descriptor has no folder, so both files must stay side by side. The
  // returned path is that of the archive, not of the descriptor.
  std::string folder = fmt::format("{}/registries", depot);
  tree.file(fmt::format("{}/{}.toml", folder, name),
            fmt::format("path = \"{}.tar.gz\"\ngit-tree-sha1 = \"{}\"\n", name, hash));
  return tree.file(fmt::format("{}/{}.tar.gz", folder, name), testing::gzip_compress(testing::ustar_archive(members)));
}

}  // namespace quelm::env::registry_testing
