/*
 * Starts from the base index and adds the packages found on disk: one pass collects and sorts
 * project files, the next harvests them in that order, silently skipping unusable candidates.
 */
#include "workspace_index.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/file_io.hpp"
#include "env/package_harvest.hpp"
#include "env/project_toml.hpp"
#include "text/path.hpp"

namespace quelm::tools {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> project_files_below(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
  // A failed increment ends the walk but keeps earlier finds; an is_regular_file error does not,
  // since increment resets it first.
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    if (walk->path().filename() == "Project.toml" && walk->is_regular_file(error)) found.push_back(walk->path());
  }
  // Directory order is unspecified, so sorting fixes which duplicate wins. Comparison goes by
  // component: w/A/Project.toml precedes w/Project.toml.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

env::LibraryIndex workspace_index(const fs::path& folder) {
  env::LibraryIndex index = env::build_base_index();
  for (const fs::path& project : project_files_below(text::normalize_path(folder))) {
    Result<std::string> text = read_regular_text_file(project);
    if (!text) continue;
    auto record = env::deserialize_project_toml(*text);
    if (!record || !record->name) continue;
    const std::string& name = record->name->text;
    fs::path root = project.parent_path();
    std::error_code error;
    // Names already rooted in the base index are skipped too.
    if (index.roots.contains(name) || !fs::is_regular_file(root / "src" / (name + ".jl"), error)) continue;
    // Replaces any base summary that has no root.
    index.packages.insert_or_assign(name,
                                    std::make_shared<const semantic::PackageSummary>(env::harvest_package(root, name)));
    index.roots.emplace(name, root);
    index.workspaces.push_back(name);
    index.project_files.emplace(name, project);
  }
  return index;
}

}  // namespace quelm::tools
