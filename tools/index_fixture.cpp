/*
 * Writes a small Julia home and a project under a given root, using plain files and symlinks into
 * the corpus. make_index_fixture lays down the package link, the installation, the juliaup record
 * and the workspace; add_installation then adds another share tree and rewrites the record to name
 * it. The constants tie the parts together, since the package link's slug and the manifest entry
 * are built from the same UUID and tree hash.
 */
#include "index_fixture.hpp"

#include <fstream>
#include <string>

#include <fmt/format.h>

#include "env/package_slug.hpp"
#include "env/uuid.hpp"

namespace quelm::fixture {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view FLUX_UUID = "587475ba-b771-5e3f-ad9e-33799f191a9c";
constexpr std::string_view FLUX_TREE_HASH = "0123456789abcdef0123456789abcdef01234567";
constexpr std::string_view PKG_UUID = "44cfe95a-1eb2-52ea-b672-e2afdf69b78f";

// Opening the stream truncates an existing file, which is how a second juliaup record replaces the
// first. Binary mode keeps each newline as a single byte on every platform.
void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The target is stored as given, and a relative one would be resolved from the link's own folder,
// so the corpus path should be absolute. An existing path makes create_symlink throw, so the root
// must be fresh.
void link(const fs::path& target, const fs::path& path) {
  fs::create_directories(path.parent_path());
  fs::create_symlink(target, path);
}

void write_juliaup_record(const fs::path& home, std::string_view folder) {
  // Doubled braces are fmt's escape for literal ones; the single pair in Path takes the folder,
  // relative to the juliaup folder where write_installation puts it.
  write_file(home / ".julia/juliaup/juliaup.json", fmt::format(R"({{"Default": "release",
 "InstalledChannels": {{"release": {{"Version": "v"}}}},
 "InstalledVersions": {{"v": {{"Path": "./{}"}}}}}})",
                                                               folder));
}

// Base.jl including the exports and a sub-module, and boot.jl.
fs::path write_installation(const fs::path& home, std::string_view folder, std::string_view base_function,
                            const fs::path& corpus) {
  fs::path share = home / ".julia/juliaup" / folder / "share/julia";
  write_file(share / "base/Base.jl", fmt::format("module Base\ninclude(\"exports.jl\")\ninclude(\"iterators.jl\")\n"
                                                 "{}(x) = x\nstruct Pair end\nend\n",
                                                 base_function));
  write_file(share / "base/exports.jl", fmt::format("export {}, Pair, Iterators\n", base_function));
  write_file(share / "base/iterators.jl", "module Iterators\nexport take\ntake(x, n) = x\nend\n");
  write_file(share / "base/boot.jl", "baremodule Core\nexport Any, Int\nabstract type Any end\nend\n");
  // add_installation reads this link back to find the corpus, so the path here and there must stay
  // the same.
  link(corpus / "Pkg.jl", share / "stdlib/v1.13/Pkg");
  return share;
}

void write_workspace(const fs::path& project) {
  write_file(project / "Project.toml",
             fmt::format("name = \"MyApp\"\nuuid = \"11111111-2222-3333-4444-555555555555\"\n\n"
                         "[deps]\nFlux = \"{}\"\nPkg = \"{}\"\n",
                         FLUX_UUID, PKG_UUID));
  write_file(project / "Manifest.toml",
             fmt::format("julia_version = \"1.13.0\"\nmanifest_format = \"2.0\"\n\n"
                         "[[deps.Flux]]\ngit-tree-sha1 = \"{}\"\nuuid = \"{}\"\nversion = \"0.16.11\"\n\n"
                         "[[deps.Pkg]]\nuuid = \"{}\"\nversion = \"1.13.0\"\n",
                         FLUX_TREE_HASH, FLUX_UUID, PKG_UUID));
  write_file(project / "src/MyApp.jl", "module MyApp\nusing Flux, Pkg\nexport run\nrun() = Flux.Chain()\nend\n");
}

}  // namespace

IndexFixture make_index_fixture(const fs::path& root, const fs::path& corpus) {
  IndexFixture fixture{root / "home", root / "work/MyApp", {}};
  std::string slug = env::package_slug(*env::parse_uuid(FLUX_UUID), *env::parse_tree_hash(FLUX_TREE_HASH));
  link(corpus / "Flux.jl", fixture.home / ".julia/packages/Flux" / slug);
  std::string_view folder = "julia-1.13.0+0.x64.linux.gnu";
  fixture.share_dir = write_installation(fixture.home, folder, "base_function", corpus);
  write_juliaup_record(fixture.home, folder);
  write_workspace(fixture.workspace);
  return fixture;
}

// The fixture does not keep the corpus path, so it is recovered from the Pkg link: a target of
// /c/Pkg.jl gives /c. The folder must be a new one, and fixture.share_dir goes on naming the first
// installation.
fs::path add_installation(const IndexFixture& fixture, std::string_view folder, std::string_view base_function) {
  fs::path corpus = fs::read_symlink(fixture.share_dir / "stdlib/v1.13/Pkg").parent_path();
  fs::path share = write_installation(fixture.home, folder, base_function, corpus);
  write_juliaup_record(fixture.home, folder);
  return share;
}

}  // namespace quelm::fixture
