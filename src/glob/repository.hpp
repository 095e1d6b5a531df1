#pragma once
// Repository folders: a folder holding `.git` (a folder, or a file as in
// linked work trees and submodules) or `.jj` is the root of a repository.

#include <string>
#include <string_view>

namespace quelm::glob {

inline constexpr std::string_view GIT_MARKER = ".git";
inline constexpr std::string_view JJ_MARKER = ".jj";

// The `info/exclude` file of the git repository rooted at `folder`:
// `.git/info/exclude`, or for a `.git` file ("gitdir: <path>") the one of the
// git folder it names, or of that folder's common folder. Empty when the
// `.git` file cannot be understood.
std::string git_info_exclude_path(const std::string& folder);

}  // namespace quelm::glob
