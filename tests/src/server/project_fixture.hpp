#pragma once
// A workspace written at test time for the `Project.toml` features: package
// Foo with Bar beside it (a development dependency by path), registered
// packages in a depot with one unpacked and one packed registry, manifests in
// the current and the old layout, and a database whose library index knows
// Bar (harvested from disk) and Qux (installed at 1.2.3, not harvested).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../env/registry_depot.hpp"
#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "env/package_harvest.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server::project_fixture {

inline constexpr const char* BAR_UUID = "b0000000-0000-0000-0000-00000000000b";
inline constexpr const char* QUX_UUID = "c0000000-0000-0000-0000-00000000000c";

// The registered packages besides Qux, each with Qux's releases; the name is
// also the form of its bound.
struct Registered {
  std::string name;
  std::string bound;  // the compat value as written, quotes included
};

inline std::vector<Registered> registered_packages() {
  return {{"Qux", "\"1.2\""},        {"One", "\"1\""},          {"Three", "\"1.2.0\""},
          {"Tilde", "\"~1.2\""},     {"Equal", "\"=1.3.1\""},   {"AtLeast", "\">= 1.0\""},
          {"Below", "\"< 1.3\""},    {"Hyphen", "\"1.0 - 1.2\""}, {"Two", "\"1.2, 1.3\""},
          {"Above", "\"3\""},        {"Single", "'1.2'"},       {"Triple", "\"\"\"1.2\"\"\""}};
}

inline std::string uuid_of(size_t index) { return fmt::format("{:08x}-0000-0000-0000-000000000000", index + 1); }

inline std::string project_text() {
  std::string deps = fmt::format("[deps]\nBar = \"{}\"\n", BAR_UUID);
  std::string compat = "[compat]\nBar = \"0.1\"\nDup = \"1\"\njulia = \"1.6\"\n";
  std::vector<Registered> registered = registered_packages();
  for (size_t i = 0; i < registered.size(); ++i) {
    std::string uuid = registered[i].name == "Qux" ? QUX_UUID : uuid_of(i);
    deps += fmt::format("{} = \"{}\"\n", registered[i].name, uuid);
    compat += fmt::format("{} = {}\n", registered[i].name, registered[i].bound);
  }
  deps += "Dup = \"d0000000-0000-0000-0000-00000000000d\"\n";
  return fmt::format(
      "name = \"Foo\"\nuuid = \"f0000000-0000-0000-0000-00000000000f\"\n\n{}\n{}\n[extras]\nDup = "
      "\"e0000000-0000-0000-0000-00000000000e\"\n\n[sources]\nBar = {{path = \"../Bar\"}}\n",
      deps, compat);
}

inline const char* CURRENT_MANIFEST =
    "julia_version = \"1.10.0\"\nmanifest_format = \"2.0\"\n\n[[deps.Bar]]\npath = \"../Bar\"\nuuid = "
    "\"b0000000-0000-0000-0000-00000000000b\"\n\n[[deps.Qux]]\ngit-tree-sha1 = "
    "\"46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc\"\nuuid = \"c0000000-0000-0000-0000-00000000000c\"\nversion = "
    "\"1.2.3\"\n";
inline const char* OLD_MANIFEST =
    "[[Bar]]\npath = \"../Bar\"\nuuid = \"b0000000-0000-0000-0000-00000000000b\"\n\n[[Qux]]\ngit-tree-sha1 = "
    "\"46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc\"\nuuid = \"c0000000-0000-0000-0000-00000000000c\"\nversion = "
    "\"1.2.3\"\n";

struct Workspace {
  testing::TempTree tree;
  std::filesystem::path foo;
  std::filesystem::path bar;
  std::filesystem::path depot;
  db::AnalysisDatabase database;

  Workspace() {
    foo = tree.folder("Foo");
    bar = tree.folder("Bar");
    depot = tree.folder("depot");
    tree.file("Foo/Project.toml", project_text());
    tree.file("Foo/Manifest.toml", CURRENT_MANIFEST);
    tree.file("Old/Manifest.toml", OLD_MANIFEST);
    tree.file("Bar/Project.toml", fmt::format("name = \"Bar\"\nuuid = \"{}\"\nversion = \"0.1.0\"\n", BAR_UUID));
    tree.file("Bar/src/Bar.jl", "\"Bar's docs\"\nmodule Bar\nbar() = 1\nend\n");
    write_registries();
    index_library();
  }

  // Qux's older releases in the unpacked registry, the newer ones (a yanked
  // one and a pre-release among them) in the packed one: the union counts.
  void write_registries() {
    using namespace env::registry_testing;
    std::vector<Listed> listed;
    std::vector<testing::ArchiveMember> packed;
    std::vector<Registered> registered = registered_packages();
    std::string unpacked_versions = versions_toml({"1.2.0", "1.3.1"});
    std::string packed_versions = versions_toml({"2.0.0", "2.1.0!", "2.2.0-rc1"});
    for (size_t i = 0; i < registered.size(); ++i) {
      const std::string& name = registered[i].name;
      std::string folder = fmt::format("{}/{}", name.substr(0, 1), name);
      listed.push_back({name == "Qux" ? QUX_UUID : uuid_of(i), name, folder});
      tree.file(fmt::format("depot/registries/Unpacked/{}/Versions.toml", folder), unpacked_versions);
      packed.push_back({folder + "/Versions.toml", packed_versions});
    }
    tree.file("depot/registries/Unpacked/Registry.toml", registry_toml(listed));
    packed.insert(packed.begin(), {"Registry.toml", registry_toml(listed)});
    write_packed(tree, "depot", "Packed", packed);
  }

  void index_library() {
    env::LibraryIndex index;
    index.packages.emplace("Bar", std::make_shared<semantic::PackageSummary>(env::harvest_package(bar, "Bar")));
    index.roots.emplace("Bar", bar);
    index.roots.emplace("Qux", depot / "packages/Qux/abcde");
    index.deps.emplace("Bar", env::LibraryDep{"0.1.0", env::PackageSource::LocalPath});
    index.deps.emplace("Qux", env::LibraryDep{"1.2.3", env::PackageSource::TreeHash});
    db::apply_library_index(database, std::move(index));
  }

  std::vector<std::filesystem::path> depots() const { return {depot}; }
};

}  // namespace quelm::server::project_fixture
