#pragma once
// The script entry points of the configuration as absolute paths.

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace quelm::text {

// Each entry point joined to the folder of `config_file` (an absolute one
// stays as it is) and normalised, then sorted by path order without
// duplicates. Empty without a configuration file, and for a file path that
// names no file ("", "/"). A bare file name such as `--config quelm.toml`
// lies in the working directory, though its parent path is empty.
//
//   config /d/quelm.toml, entry points s/main.jl, ./s/main.jl, s/x/../main.jl
//   gives /d/s/main.jl
std::vector<std::filesystem::path> resolve_entry_points(std::span<const std::filesystem::path> entry_points,
                                                        const std::optional<std::filesystem::path>& config_file);

}  // namespace quelm::text
