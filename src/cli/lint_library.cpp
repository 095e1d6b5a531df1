#include "cli/lint_library.hpp"

#include <system_error>

#include "env/environment.hpp"
#include "env/julia_env.hpp"
#include "env/library_cache.hpp"
#include "env/workspace_members.hpp"
#include "env/workspace_scripts.hpp"

namespace quelm::cli {
namespace fs = std::filesystem;

// `P.jl` has the empty parent, which no folder search starts from: it stands
// for the working folder, where the file is.
fs::path lint_environment_start(const fs::path& first_path) {
  std::error_code ec;
  fs::path start = first_path;
  if (fs::is_regular_file(first_path, ec)) start = first_path.parent_path();
  fs::path absolute = start.empty() ? fs::current_path(ec) : fs::absolute(start, ec);
  if (ec) return start;
  // `src/` and `./src` start where `src` does.
  absolute = absolute.lexically_normal();
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  return absolute;
}

std::optional<env::LibraryIndex> lint_library_index(const linter::RuleSet& rules, std::span<const fs::path> paths) {
  if (paths.empty() || !linter::needs_library_index(rules)) return std::nullopt;
  auto environment = env::resolve_environment(env::read_julia_env(lint_environment_start(paths.front())));
  if (!environment || !*environment) return std::nullopt;
  std::optional<fs::path> cache;
  if (std::optional<fs::path> root = env::library_cache_dir()) cache = env::versioned_cache_dir(*root);
  // The members of the root's workspace are packages of the index too, as
  // the language server reads them; a member that cannot be read is left out.
  std::vector<env::Environment> environments = std::move(env::workspace_members(**environment).environments);
  environments.insert(environments.begin(), std::move(**environment));
  env::LibraryIndex index = env::build_library_index(environments, cache);
  // The scripts of the packages' folders, as the language server finds
  // them: which tests only a computed include of a runner brings in.
  if (!index.workspaces.empty()) {
    std::vector<fs::path> dirs;
    for (const env::Environment& member : environments) dirs.push_back(member.project_dir);
    index.scripts = env::discover_workspace_scripts(dirs, index.workspaces);
  }
  return index;
}

}  // namespace quelm::cli
