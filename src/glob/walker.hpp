#pragma once
// An ignore-aware folder walk.
//
// Walks every entry below a folder, hidden ones included, without following
// symbolic links (the walked folder itself may be one) and without a depth
// limit. Entries that the ignore files leave out (see ignore_stack.hpp),
// including those of the folders above the walked one, are skipped, and an
// ignored folder is not entered; so is one that the caller's filter refuses.
// The walk is iterative: a tree thousands of folders deep needs no stack.
// Entries come in no particular order.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace quelm::glob {

enum class EntryType : uint8_t { File, Directory, Symlink, Other };

struct WalkEntry {
  std::string_view path;           // the walked folder as given, joined with `relative_path`
  std::string_view relative_path;  // below the walked folder
  std::string_view absolute_path;  // absolute and normalised (lexically), for matching
  EntryType type;
};

struct WalkOptions {
  std::string global_excludes_file;  // the user's global git excludes file; empty for none
};

// The views of a WalkEntry hold only during the call they are passed to.
// Whether to keep an entry; a folder that is not kept is not entered.
using EntryFilter = std::function<bool(const WalkEntry&)>;
using EntryVisitor = std::function<void(const WalkEntry&)>;

// Calls `visit` for every kept entry below `folder`. Ends at the first
// failure, "failed to read {path}: {reason}", naming the folder or ignore
// file that could not be read.
Result<void> walk_folder(std::string_view folder, const WalkOptions& options, const EntryFilter& keep,
                         const EntryVisitor& visit);

}  // namespace quelm::glob
