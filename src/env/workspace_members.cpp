#include "env/workspace_members.hpp"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "env/path_parent.hpp"
#include "text/path.hpp"

namespace quelm::env {
namespace fs = std::filesystem;

namespace {

// The member's own record over the root's surroundings; none without a
// project file in `dir`.
Expected<std::optional<Environment>, EnvironmentError> member_environment(const Environment& root,
                                                                          const fs::path& dir) {
  std::optional<fs::path> project_file = find_project_file(dir);
  if (!project_file) return std::optional<Environment>();
  Expected<std::string, EnvironmentError> text = read_environment_text(*project_file);
  if (!text) return std::unexpected(std::move(text.error()));
  Expected<ProjectToml, EnvironmentError> record = parse_project_toml(*project_file, *text);
  if (!record) return std::unexpected(std::move(record.error()));
  Environment member;
  member.depots = root.depots;
  member.project_dir = path_parent(*project_file).value_or(fs::path());
  member.project_file = std::move(*project_file);
  member.project_source = root.project_source;
  member.manifest_file = root.manifest_file;
  member.installation = root.installation;
  take_project_record(member, *record);
  return std::optional<Environment>(std::move(member));
}

// Deeper folders than this are not searched for package projects.
constexpr int MAX_PACKAGE_SEARCH_DEPTH = 8;

bool is_project_file_name(const fs::path& name) { return name == "Project.toml" || name == "JuliaProject.toml"; }

// Whether the folder's project names a package whose entry `src/NAME.jl` is
// there; read only as far as the name.
bool holds_package_project(const fs::path& dir) {
  std::optional<fs::path> project_file = find_project_file(dir);
  if (!project_file) return false;
  Expected<ProjectToml, EnvironmentError> record = read_project_toml(*project_file);
  if (!record || !record->name) return false;
  std::error_code error;
  return fs::is_regular_file(dir / "src" / (record->name->text + ".jl"), error);
}

// Every folder below `root` (not the root itself) that holds a package
// project, in sorted order. Hidden folders are passed over.
std::vector<fs::path> package_folders_below(const fs::path& root, const std::set<fs::path>& seen) {
  std::vector<fs::path> found;
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& entry = it->path();
    std::error_code kind;
    if (it->is_directory(kind) && !it->is_symlink(kind)) {
      std::string name = entry.filename().string();
      if (name.starts_with('.') || it.depth() >= MAX_PACKAGE_SEARCH_DEPTH) it.disable_recursion_pending();
      continue;
    }
    if (it.depth() == 0 || !is_project_file_name(entry.filename())) continue;
    fs::path dir = text::normalize_path(entry.parent_path());
    // A listed member is read once, as a member.
    if (!seen.contains(dir) && holds_package_project(dir)) found.push_back(std::move(dir));
  }
  std::ranges::sort(found);
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace

WorkspaceMembers workspace_members(const Environment& root) {
  WorkspaceMembers members;
  std::set<fs::path> seen{text::normalize_path(root.project_dir)};
  std::deque<fs::path> pending(root.member_dirs.begin(), root.member_dirs.end());
  // Folders below the root that hold a package, listed or not: Julia would
  // not load an unlisted one with the root, but its files are the
  // workspace's own, and they come after the listed ones.
  bool searched = root.project_dir.empty();
  while (!pending.empty() || !searched) {
    if (pending.empty()) {
      searched = true;
      std::vector<fs::path> folders = package_folders_below(root.project_dir, seen);
      pending.insert(pending.end(), folders.begin(), folders.end());
      continue;
    }
    // "../C" from lib/B is lib/C: the member's files are then named as an
    // editor names them, without dot segments.
    fs::path dir = text::normalize_path(pending.front());
    pending.pop_front();
    if (!seen.insert(dir).second) continue;
    auto member = member_environment(root, dir);
    if (!member) {
      members.errors.push_back(std::move(member.error()));
      continue;
    }
    if (!*member) continue;
    pending.insert(pending.end(), (*member)->member_dirs.begin(), (*member)->member_dirs.end());
    members.environments.push_back(std::move(**member));
  }
  return members;
}

}  // namespace quelm::env
