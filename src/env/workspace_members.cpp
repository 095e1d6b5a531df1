#include "env/workspace_members.hpp"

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

}  // namespace

WorkspaceMembers workspace_members(const Environment& root) {
  WorkspaceMembers members;
  std::set<fs::path> seen{text::normalize_path(root.project_dir)};
  std::deque<fs::path> pending(root.member_dirs.begin(), root.member_dirs.end());
  while (!pending.empty()) {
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
