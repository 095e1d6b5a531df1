#pragma once
// The user's own configuration file, tried when neither the upward search
// nor QUELM_CONFIG gives one. Candidates, in order, each only when its base
// folder is known:
//   $XDG_CONFIG_HOME/quelm/quelm.toml
//   $APPDATA/quelm/quelm.toml, or in the roaming folder ($XDG_CONFIG_HOME,
//     else ~/.config)
//   $HOME/.config/quelm/quelm.toml, or in the profile folder (from the
//     password database)
// A variable set to the empty text counts as unset.

#include <filesystem>
#include <optional>
#include <vector>

namespace quelm::config {

std::vector<std::filesystem::path> user_config_candidates();

// The first candidate that exists and is a file (a folder of that name does
// not count).
std::optional<std::filesystem::path> find_user_config_file();

}  // namespace quelm::config
