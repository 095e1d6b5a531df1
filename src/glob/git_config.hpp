#pragma once
// Locating the user's global git excludes file, as git does.

#include <optional>
#include <string>
#include <string_view>

namespace quelm::glob {

// The value of `core.excludesFile` in the text of a git configuration file
// (the last one when it is set several times), with git's quoting, escapes,
// comments and line continuations; none when it is not set.
std::optional<std::string> read_core_excludes_file(std::string_view config_text);

// The global excludes file: `core.excludesFile` of the user's configuration
// files ($XDG_CONFIG_HOME/git/config, else ~/.config/git/config, then
// ~/.gitconfig, which wins), with "~/" expanded; else
// $XDG_CONFIG_HOME/git/ignore; else ~/.config/git/ignore. An empty
// `xdg_config_home` counts as unset; empty when nothing is known.
std::string locate_global_excludes_file(std::string_view xdg_config_home, std::string_view home);

// The same, from the environment and the password database.
std::string global_excludes_file_of_user();

}  // namespace quelm::glob
