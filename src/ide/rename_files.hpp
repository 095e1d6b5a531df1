#pragma once
// The edits that keep a package building when the client renames or moves
// `.jl` files and folders, applied before the move: every `include("...")`
// literal that would stop naming its file is rewritten (in files whose
// targets move and in files that move themselves), and a package's entry
// file `src/<Name>.jl` renamed within `src` to another plain name renames
// the package in its project file and the entry file's `module <Name>`.
//
//   src/utils.jl -> src/util/utils.jl     src/P.jl: include("utils.jl") -> include("util/utils.jl")
//   src/a.jl -> src/sub/a.jl              src/a.jl: include("b.jl") -> include("../b.jl")
//
// Only files whose own path or one of whose include targets moves are read.
// Texts and trees are the database's; edits address files by their URIs
// before the move.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "ide/renamed_paths.hpp"
#include "protocol/edits.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/line_index.hpp"
#include "text/path.hpp"

namespace quelm::ide {

// The path's text as it is (on Linux "\" is a character of a file name, so
// nothing is turned into "/"); none when it is not valid UTF-8.
std::optional<std::string> path_to_slash_string(const std::filesystem::path& path);

// The relative path from the folder `base` to `target` (both absolute and
// normalised), its components joined by "/": "../util.jl" from /w/src/sub to
// /w/src/util.jl. None when the two share no component, a component is not
// valid UTF-8, or the result is empty.
std::optional<std::string> relative_path_text(const std::filesystem::path& base, const std::filesystem::path& target);

// The text as the content of a Julia string literal: `"`, `$` and `\` each
// get a backslash before them.
std::string escape_julia_string_content(std::string_view text);

// Whether the text is a name that can be written bare: not made of
// underscores only, parsed without error into exactly one plain name that
// covers it all.
bool is_plain_identifier(std::string_view text);

// Edits that rename each top-level `module old_name` (documented or not) to
// `new_name`; nested modules stay.
std::vector<protocol::TextEdit> module_rename_edits(const syntax::SyntaxNode& root, const text::LineIndex& index,
                                                    text::PositionEncoding encoding, std::string_view old_name,
                                                    std::string_view new_name);

struct PathLess {
  bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
    return text::path_less(a, b);
  }
};
// Each file's edits, by its current path.
using FileEditMap = std::map<std::filesystem::path, std::vector<protocol::TextEdit>, PathLess>;

// Adds the edits to the file's list, kept sorted with no two at one start.
// A path without a file URI drops them.
void merge_file_edits(FileEditMap& changes, const std::filesystem::path& path, std::vector<protocol::TextEdit> edits);

// The map as a workspace edit, in path order.
protocol::WorkspaceEdit workspace_edit_of(const FileEditMap& changes);

// The edits for the renames over the workspace files and the open Julia
// documents (`open_paths`); `changes` is empty when nothing needs to change.
protocol::WorkspaceEdit will_rename_files(const db::DbSnapshot& db, const RenameList& renames,
                                          std::span<const std::filesystem::path> open_paths,
                                          text::PositionEncoding encoding);

}  // namespace quelm::ide
