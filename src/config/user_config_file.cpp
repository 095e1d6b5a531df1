/*
 * Builds the ordered list of places for a user's configuration file from environment variables and
 * the home folder, then picks the first that is a regular file. The environment is read anew on
 * each call.
 */
#include "config/user_config_file.hpp"

#include <string>
#include <system_error>

#include "common/system.hpp"
#include "config/environment.hpp"

namespace quelm::config {
namespace fs = std::filesystem;

namespace {

// The profile folder: $HOME, else the password database.
std::optional<fs::path> profile_folder() {
  if (auto home = non_empty_env("HOME")) return fs::path(*home);
  std::string home = home_folder();
  if (home.empty()) return std::nullopt;
  return fs::path(home);
}

// The roaming application-data folder, in its Linux form.
std::optional<fs::path> roaming_folder() {
  if (auto xdg = non_empty_env("XDG_CONFIG_HOME")) return fs::path(*xdg);
  if (auto profile = profile_folder()) return *profile / ".config";
  return std::nullopt;
}

}  // namespace

std::vector<fs::path> user_config_candidates() {
  std::vector<fs::path> candidates;
  if (auto xdg = non_empty_env("XDG_CONFIG_HOME")) candidates.push_back(fs::path(*xdg) / "quelm" / "quelm.toml");
  std::optional<fs::path> app_data = non_empty_env("APPDATA");
  // The fallback can repeat another candidate. With only HOME=/home/u set, this one and the
  // profile one are both /home/u/.config/quelm/quelm.toml, which costs a second check but does not
  // change the result.
  if (!app_data) app_data = roaming_folder();
  if (app_data) candidates.push_back(*app_data / "quelm" / "quelm.toml");
  if (auto profile = profile_folder()) candidates.push_back(*profile / ".config" / "quelm" / "quelm.toml");
  return candidates;
}

std::optional<fs::path> find_user_config_file() {
  for (fs::path& candidate : user_config_candidates()) {
    std::error_code error;
    // With the error_code form, a candidate that cannot be examined counts as not found instead of
    // throwing, and the next one is tried.
    if (fs::is_regular_file(candidate, error)) return std::move(candidate);
  }
  return std::nullopt;
}

}  // namespace quelm::config
