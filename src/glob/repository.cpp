/*
 * Finds the `info/exclude` file of a git repository by following the small text files that can
 * stand in for its folders; a path read from one is absolute or relative to the folder holding it.
 */
#include "glob/repository.hpp"

#include "glob/file_bytes.hpp"
#include "glob/path_text.hpp"

namespace quelm::glob {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string join_relative(const std::string& base, std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  return join_path(base, path);
}

}  // namespace

std::string git_info_exclude_path(const std::string& folder) {
  std::string marker = join_path(folder, GIT_MARKER);
  auto link = read_file_if_present(marker);
  if (!link || !*link) return marker + "/info/exclude";  // a `.git` folder

  constexpr std::string_view PREFIX = "gitdir:";
  std::string_view text = trim(**link);
  if (!text.starts_with(PREFIX)) return {};
  std::string git_folder = join_relative(folder, trim(text.substr(PREFIX.size())));

  auto common = read_file_if_present(git_folder + "/commondir");
  // From `/r/.git/worktrees/w`, a `commondir` of `../..` leads to `/r/.git`, whose exclude file is
  // used; a missing or blank one changes nothing.
  if (common && *common && !trim(**common).empty()) git_folder = join_relative(git_folder, trim(**common));
  return git_folder + "/info/exclude";
}

}  // namespace quelm::glob
