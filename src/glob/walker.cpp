/*
 * Walks a tree with an explicit stack of pending folders instead of recursion. Each folder is
 * listed whole and closed before its entries are handled, and the ignore stack then gives its
 * level from the parent's level and the markers seen in the listing. Each entry passes the ignore
 * rules, the caller's filter and the visitor, in that order, and a folder that gets through is
 * queued with the current level. The listing and path buffers are shared by the whole walk, so
 * they hold one folder's or one entry's data at a time.
 */
#include "glob/walker.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/escape.hpp"
#include "glob/file_bytes.hpp"
#include "glob/ignore_stack.hpp"
#include "glob/path_text.hpp"
#include "text/path.hpp"

namespace quelm::glob {
namespace {

// Offsets rather than views, because the name buffer may reallocate while the listing grows and
// would leave views dangling.
struct ListedEntry {
  uint32_t name_offset;
  uint32_t name_length;
  EntryType type;
};

// One folder's entries, their names packed into one buffer that is reused
// from folder to folder.
struct FolderListing {
  std::string names;
  std::vector<ListedEntry> entries;
  FolderMarkers markers;

  std::string_view name(const ListedEntry& entry) const {
    return std::string_view(names).substr(entry.name_offset, entry.name_length);
  }
};

EntryType type_from_mode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::File;
  if (S_ISDIR(mode)) return EntryType::Directory;
  if (S_ISLNK(mode)) return EntryType::Symlink;
  return EntryType::Other;
}

// `d_type` saves a stat per entry. Some file systems report DT_UNKNOWN, and only then is the entry
// looked up, without following a link.
EntryType entry_type(DIR* folder, const dirent* entry) {
  switch (entry->d_type) {
    case DT_REG: return EntryType::File;
    case DT_DIR: return EntryType::Directory;
    case DT_LNK: return EntryType::Symlink;
    case DT_UNKNOWN: break;
    default: return EntryType::Other;
  }
  struct stat info {};
  if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    return EntryType::Other;  // gone since it was listed
  return type_from_mode(info.st_mode);
}

// Opens a folder for listing. Folders met in the walk are opened without
// following a link, in case one was swapped in after the listing.
DIR* open_folder(const std::string& path, bool is_walk_root) {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_walk_root ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return nullptr;
  DIR* folder = ::fdopendir(fd);
  // fdopendir takes over the descriptor only when it succeeds.
  if (!folder) ::close(fd);
  return folder;
}

// Fills `listing`; returns 0 or the error number.
int list_folder(const std::string& path, bool is_walk_root, FolderListing& listing) {
  listing.names.clear();
  listing.entries.clear();
  listing.markers = {};
  DIR* folder = open_folder(path, is_walk_root);
  if (!folder) return errno;
  for (;;) {
    // readdir returns null both at the end and on failure, so errno tells the two apart; it is
    // cleared on each pass since the stat in entry_type may have set it.
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (!entry) break;
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing.markers.note(name);
    listing.entries.push_back(
        {static_cast<uint32_t>(listing.names.size()), static_cast<uint32_t>(name.size()), entry_type(folder, entry)});
    listing.names += name;
  }
  // Saved before closedir, which may overwrite errno.
  int error = errno;
  ::closedir(folder);
  return error;
}

struct PendingFolder {
  std::string path;
  std::string absolute_path;
  IgnoreStack::LevelId level;
};

class Walk {
 public:
  Walk(std::string_view folder, Gitignore global_excludes, const EntryFilter& keep, const EntryVisitor& visit)
      : root_(folder.empty() ? "." : folder),
        relative_start_(root_.size() + (root_.ends_with('/') ? 0 : 1)),
        stack_(std::move(global_excludes)),
        keep_(keep),
        visit_(visit) {}

  Result<void> run() {
    std::string absolute_root = text::normalize_path(root_).string();
    auto above = stack_.add_folders_above(absolute_root);
    if (!above) return std::unexpected(std::move(above.error()));
    pending_.push_back({root_, std::move(absolute_root), *above});
    bool is_walk_root = true;
    while (!pending_.empty()) {
      // Moved out rather than referenced: visiting pushes sub-folders onto the same vector, which
      // may reallocate.
      PendingFolder folder = std::move(pending_.back());
      pending_.pop_back();
      auto walked = walk_one(folder, is_walk_root);
      if (!walked) return walked;
      is_walk_root = false;
    }
    return {};
  }

 private:
  Result<void> walk_one(const PendingFolder& folder, bool is_walk_root) {
    if (int error = list_folder(folder.path, is_walk_root, listing_); error != 0) {
      // A sub-folder that is gone is skipped, while a missing walk root is a failure.
      if (error == ENOENT && !is_walk_root) return {};  // removed while we walked
      return failure("failed to read {}: {}", display_escaped(folder.path), std::strerror(error));
    }
    auto level = stack_.enter(folder.level, folder.absolute_path, folder.path, listing_.markers);
    if (!level) return std::unexpected(std::move(level.error()));
    for (const ListedEntry& listed : listing_.entries) visit_entry(folder, *level, listed);
    return {};
  }

  void visit_entry(const PendingFolder& folder, IgnoreStack::LevelId level, const ListedEntry& listed) {
    std::string_view name = listing_.name(listed);
    path_ = folder.path;
    append_component(path_, name);
    absolute_path_ = folder.absolute_path;
    append_component(absolute_path_, name);
    bool is_dir = listed.type == EntryType::Directory;
    // A symbolic link to a folder has `is_dir` false, so it is matched as a non-folder and not
    // entered.
    if (stack_.ignores(level, absolute_path_, is_dir)) return;
    WalkEntry entry{path_, std::string_view(path_).substr(relative_start_), absolute_path_, listed.type};
    if (!keep_(entry)) return;
    visit_(entry);
    // Both paths are copied, because the next entry overwrites the buffers.
    if (is_dir) pending_.push_back({path_, absolute_path_, level});
  }

  std::string root_;
  // Where relative paths begin: root `src` gives 4, so `src/a/b` yields `a/b`; root `src/` also
  // gives 4, as its own slash is already counted.
  size_t relative_start_;
  IgnoreStack stack_;
  const EntryFilter& keep_;
  const EntryVisitor& visit_;
  std::vector<PendingFolder> pending_;
  FolderListing listing_;
  std::string path_;
  std::string absolute_path_;
};

}  // namespace

Result<void> walk_folder(std::string_view folder, const WalkOptions& options, const EntryFilter& keep,
                         const EntryVisitor& visit) {
  Gitignore global_excludes;
  if (!options.global_excludes_file.empty()) {
    // A missing excludes file counts as having no rules; a failed read ends the call before the
    // walk starts.
    auto text = read_file_if_present(options.global_excludes_file);
    if (!text) return std::unexpected(std::move(text.error()));
    if (*text) global_excludes.add_file_text(**text);
  }
  return Walk(folder, std::move(global_excludes), keep, visit).run();
}

}  // namespace quelm::glob
