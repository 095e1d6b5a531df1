#pragma once
// The snapshot of the process environment that a resolution reads, and the
// depot list it yields. Only `read_julia_env` looks at the process
// environment: everything after it is a function of the snapshot and the
// file system.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelm::env {

// Each field holds its variable exactly as set (untrimmed; set and empty is
// present and empty). Texts are valid UTF-8: a variable that is not counts
// as unset. `home` is taken raw.
struct JuliaEnv {
  std::filesystem::path start_dir;
  std::optional<std::string> julia_project;
  std::optional<std::string> julia_depot_path;
  std::optional<std::filesystem::path> home;
  std::optional<std::string> julia_bindir;
  std::optional<std::string> search_path;
};

// JULIA_PROJECT, JULIA_DEPOT_PATH, HOME, JULIA_BINDIR and PATH.
JuliaEnv read_julia_env(std::filesystem::path start_dir);

// JULIA_DEPOT_PATH split at ":", an empty piece standing for HOME/.julia
// (dropped without HOME), every other piece as written; a blank or unset
// variable gives HOME/.julia alone. Duplicates stay; nothing is tested on disk.
std::vector<std::filesystem::path> depot_paths(const JuliaEnv& env);

}  // namespace quelm::env
