#pragma once
// The project fixture's texts (tests/src/ide/project_file/project_fixture.hpp)
// written at test time for the `Project.toml` features: package Foo with Bar
// beside it (a development dependency by path), registered packages in a
// depot with one unpacked and one packed registry, manifests in the current
// and the old layout, and a database whose library index knows Bar
// (harvested from disk) and Qux (installed at 1.2.3, not harvested).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../env/registry_depot.hpp"
#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "env/package_harvest.hpp"
#include "src/ide/project_file/project_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server::project_fixture {

using namespace ide::project_fixture;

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
