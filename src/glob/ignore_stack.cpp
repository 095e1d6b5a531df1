/*
 * Decides whether walked entries are ignored. Ignore files are read into levels that link to their
 * parent by index, and a query climbs that chain from the level it is given. The caller seeds the
 * chain with the folders above the start, enters each folder with its parent's level, and queries
 * with the level returned. Levels are only appended, so earlier ids stay valid and sibling folders
 * can share ancestors.
 */
#include "glob/ignore_stack.hpp"

#include <unistd.h>

#include "glob/file_bytes.hpp"
#include "glob/path_text.hpp"
#include "glob/repository.hpp"

namespace quelm::glob {
namespace {

Result<void> add_file(Gitignore& matcher, const std::string& path) {
  auto text = read_file_if_present(path);
  if (!text) return std::unexpected(std::move(text.error()));
  // A file that has gone since it was noted, or a folder of that name, adds nothing and is no
  // error.
  if (*text) matcher.add_file_text(**text);
  return {};
}

bool entry_exists(std::string_view folder, std::string_view name) {
  return ::access(join_path(folder, name).c_str(), F_OK) == 0;
}

// The folders above `folder`, outermost first: "/a/b" gives "/" and "/a".
std::vector<std::string_view> folders_above(std::string_view folder) {
  std::vector<std::string_view> result;
  if (!folder.starts_with('/') || folder == "/") return result;
  result.push_back("/");
  // The search starts past the root's slash. The folder itself is left out, since no slash follows
  // its last component.
  for (size_t slash = folder.find('/', 1); slash != std::string_view::npos; slash = folder.find('/', slash + 1))
    result.push_back(folder.substr(0, slash));
  return result;
}

}  // namespace

void FolderMarkers::note(std::string_view name) {
  if (name == GIT_MARKER)
    git = true;
  else if (name == JJ_MARKER)
    jj = true;
  else if (name == IGNORE_FILE)
    ignore_file = true;
  else if (name == GITIGNORE_FILE)
    gitignore_file = true;
}

Result<IgnoreStack::LevelId> IgnoreStack::add_folders_above(std::string_view absolute_folder) {
  LevelId level = NO_LEVEL;
  for (std::string_view folder : folders_above(absolute_folder)) {
    FolderMarkers markers;
    for (std::string_view name : {GIT_MARKER, JJ_MARKER, IGNORE_FILE, GITIGNORE_FILE})
      if (entry_exists(folder, name)) markers.note(name);
    auto entered = enter(level, folder, folder, markers);
    if (!entered) return entered;
    // Becomes the parent of the next folder down; a folder that adds nothing hands the same level
    // on.
    level = *entered;
  }
  return level;
}

Result<IgnoreStack::LevelId> IgnoreStack::enter(LevelId parent, std::string_view absolute_folder,
                                                std::string_view folder, FolderMarkers markers) {
  if (!markers.any()) return parent;
  // NO_LEVEL is not an index, so it has to be ruled out before the lookup.
  bool parent_in_repository = parent != NO_LEVEL && levels_[parent].in_repository;
  Level level{std::string(absolute_folder),
              parent,
              markers.repository_root() || parent_in_repository,
              markers.repository_root(),
              {},
              {},
              {}};
  if (markers.ignore_file) {
    if (auto added = add_file(level.ignore_file, join_path(folder, IGNORE_FILE)); !added)
      return std::unexpected(std::move(added.error()));
  }
  // Outside a repository a .gitignore has no effect; the folder's own marker already counts here.
  if (markers.gitignore_file && level.in_repository) {
    if (auto added = add_file(level.gitignore_file, join_path(folder, GITIGNORE_FILE)); !added)
      return std::unexpected(std::move(added.error()));
  }
  if (markers.git) {
    std::string exclude = git_info_exclude_path(std::string(folder));
    if (!exclude.empty()) {
      if (auto added = add_file(level.info_exclude, exclude); !added) return std::unexpected(std::move(added.error()));
    }
  }
  // A repository root is kept even without patterns, because queries need it to stop .gitignore
  // files further up and to consult the global excludes.
  bool adds_nothing = level.ignore_file.empty() && level.gitignore_file.empty() && !level.repository_root;
  if (adds_nothing) return parent;
  levels_.push_back(std::move(level));
  return static_cast<LevelId>(levels_.size() - 1);
}

bool IgnoreStack::ignores(LevelId level, std::string_view absolute_path, bool is_dir) const {
  IgnoreMatch from_gitignore = IgnoreMatch::None;
  IgnoreMatch from_info_exclude = IgnoreMatch::None;
  IgnoreMatch from_global = IgnoreMatch::None;
  bool above_repository = false;
  for (LevelId at = level; at != NO_LEVEL; at = levels_[at].parent) {
    const Level& folder = levels_[at];
    std::optional<std::string_view> relative = relative_below(absolute_path, folder.folder);
    if (!relative) continue;
    // Returns at once, as nothing outranks the nearest deciding .ignore file. The other sources
    // are only remembered, because an .ignore file further up still beats them.
    if (IgnoreMatch m = folder.ignore_file.match(*relative, is_dir); m != IgnoreMatch::None)
      return m == IgnoreMatch::Ignore;
    // Past the nearest repository root only .ignore files count, so the climb goes on for them
    // alone.
    if (above_repository) continue;
    if (from_gitignore == IgnoreMatch::None) from_gitignore = folder.gitignore_file.match(*relative, is_dir);
    if (folder.repository_root) {
      from_info_exclude = folder.info_exclude.match(*relative, is_dir);
      // Reached only at a repository root, so the global excludes apply only inside a repository
      // and are matched relative to its root.
      from_global = global_.match(*relative, is_dir);
      above_repository = true;
    }
  }
  // The list order is the precedence. A whitelisting source also decides, giving false without
  // asking the ones after it.
  for (IgnoreMatch m : {from_gitignore, from_info_exclude, from_global})
    if (m != IgnoreMatch::None) return m == IgnoreMatch::Ignore;
  return false;
}

}  // namespace quelm::glob
