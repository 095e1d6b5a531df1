#pragma once
// The ignore files that apply while walking, one level per folder that has
// any, linked to the level of the nearest folder above that has one.
//
// Which file decides, highest first: `.ignore` files (nearest folder
// first), then `.gitignore` files of folders inside a repository (nearest
// first, none above the repository's root), then the repository's
// `info/exclude`, then the user's global git excludes file. Within a file the
// last matching line decides; the first file that decides wins.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "glob/gitignore.hpp"

namespace quelm::glob {

inline constexpr std::string_view IGNORE_FILE = ".ignore";
inline constexpr std::string_view GITIGNORE_FILE = ".gitignore";

// What a folder's listing shows about ignore files and repositories.
struct FolderMarkers {
  bool git = false;
  bool jj = false;
  bool ignore_file = false;
  bool gitignore_file = false;

  bool repository_root() const { return git || jj; }
  bool any() const { return git || jj || ignore_file || gitignore_file; }

  // Notes `name` when it is one of the four marker names.
  void note(std::string_view name);
};

class IgnoreStack {
 public:
  using LevelId = uint32_t;
  static constexpr LevelId NO_LEVEL = std::numeric_limits<LevelId>::max();

  explicit IgnoreStack(Gitignore global_excludes) : global_(std::move(global_excludes)) {}

  // Adds the folders above `absolute_folder` (absolute and normalised), from
  // the file-system root down; returns the level that applies inside it.
  Result<LevelId> add_folders_above(std::string_view absolute_folder);

  // Reads the ignore files of a folder whose listing showed `markers`, from
  // `folder` as walked (`absolute_folder` is its normalised form, which
  // patterns are matched against); returns the level that applies to its
  // entries (`parent` when the folder adds nothing). Fails when an ignore
  // file exists but cannot be read.
  Result<LevelId> enter(LevelId parent, std::string_view absolute_folder, std::string_view folder,
                        FolderMarkers markers);

  // Whether the entry at `absolute_path` (below every folder of `level`'s
  // chain) is ignored.
  bool ignores(LevelId level, std::string_view absolute_path, bool is_dir) const;

 private:
  struct Level {
    std::string folder;
    LevelId parent;
    bool in_repository;
    bool repository_root;
    Gitignore ignore_file;
    Gitignore gitignore_file;
    Gitignore info_exclude;
  };

  std::vector<Level> levels_;
  Gitignore global_;
};

}  // namespace quelm::glob
