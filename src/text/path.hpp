#pragma once
// Paths as the program compares and stores them.
//
// Paths are compared component by component: "a//b/" and "a/./b" are the
// same path as "a/b", and "a/b" sorts before "a-b" because the component "a"
// comes before "a-b".

#include <compare>
#include <filesystem>
#include <string>
#include <string_view>

namespace quelm::text {

// The absolute, lexically normalised form of `path`: made absolute against the
// working directory (unchanged when that fails, so the empty path stays
// empty), "." dropped, ".." removing a preceding name and kept otherwise
// ("/../b" stays). Nothing on disk is read: symbolic links are not followed.
std::filesystem::path normalize_path(const std::filesystem::path& path);

// Component order: a root before anything else, then a leading ".", then
// "..", then names by their bytes.
std::strong_ordering compare_paths(std::string_view a, std::string_view b);

// A path as messages show it: lossily decoded, with control characters and
// the other characters that are not printable escaped (see display_escaped),
// so "\x1b[31mx" shows as `\u{1b}[31mx`.
std::string display_path(const std::filesystem::path& path);

inline bool path_less(const std::filesystem::path& a, const std::filesystem::path& b) {
  return compare_paths(a.native(), b.native()) < 0;
}

}  // namespace quelm::text
