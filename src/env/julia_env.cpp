/*
 * Copies the variables that a resolution needs into a JuliaEnv and derives the depot list from
 * that copy. depot_paths works on the snapshot alone, so the same snapshot gives the same list.
 */
#include "env/julia_env.hpp"

#include <string_view>
#include <utility>

#include "common/system.hpp"
#include "common/unicode_text.hpp"
#include "common/utf8.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> text_variable(const char* name) {
  const char* value = env_value(name);
  if (!value || utf8::first_invalid(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace

JuliaEnv read_julia_env(fs::path start_dir) {
  JuliaEnv env;
  env.start_dir = std::move(start_dir);
  env.julia_project = text_variable("JULIA_PROJECT");
  env.julia_depot_path = text_variable("JULIA_DEPOT_PATH");
  if (const char* home = env_value("HOME")) env.home = fs::path(home);
  env.julia_bindir = text_variable("JULIA_BINDIR");
  env.search_path = text_variable("PATH");
  return env;
}

std::vector<fs::path> depot_paths(const JuliaEnv& env) {
  std::optional<fs::path> default_depot;
  if (env.home) default_depot = *env.home / ".julia";
  std::vector<fs::path> depots;
  // Trimming serves only this blank test; the pieces below keep their white space.
  if (!env.julia_depot_path || unicode::trim_white_space(*env.julia_depot_path).empty()) {
    if (default_depot) depots.push_back(*default_depot);
    return depots;
  }
  std::string_view rest = *env.julia_depot_path;
  // With HOME=/h, "/a::/b" gives /a, /h/.julia, /b. A trailing colon leaves an empty last piece,
  // so "/a:" gives /a, /h/.julia.
  for (;;) {
    size_t colon = rest.find(':');
    std::string_view piece = rest.substr(0, colon);
    if (!piece.empty())
      depots.emplace_back(piece);
    else if (default_depot)
      depots.push_back(*default_depot);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return depots;
}

}  // namespace quelm::env
