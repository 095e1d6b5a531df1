#pragma once
// A new user's machine, made in a folder: HOME with a depot that holds the
// corpus's Flux installed by tree hash (a link named by its slug) and a
// juliaup installation of Julia 1.13 whose share folder has a small base
// tree and the corpus's Pkg as a standard library, and a workspace project
// that uses both. The library index tests and bench_index build it.

#include <filesystem>
#include <string_view>

namespace quelm::fixture {

struct IndexFixture {
  std::filesystem::path home;
  std::filesystem::path workspace;  // the project folder
  std::filesystem::path share_dir;  // of the installation juliaup names
};

// Under `root`, with the packages of `corpus` (the shared corpus folder).
IndexFixture make_index_fixture(const std::filesystem::path& root, const std::filesystem::path& corpus);

// A further Julia 1.13 installation in the juliaup folder, made the default,
// whose Base defines `base_function`; its share folder.
std::filesystem::path add_installation(const IndexFixture& fixture, std::string_view folder,
                                       std::string_view base_function);

}  // namespace quelm::fixture
