#pragma once
// The files the hierarchies read. Workspace files come from the database
// (its text, its stored tree), never from disk; the files of installed
// packages are read from disk, each at most once per request.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/workspace_references.hpp"
#include "protocol/request_values.hpp"
#include "syntax/parse.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// A database file with what an answer about it needs.
struct HierarchyFile {
  db::SourceFile file;
  std::filesystem::path path;
  std::string uri;
  db::SharedText text;
  text::LineIndex index;  // over *text
  syntax::SyntaxNode root;
};

// The file, when it has a path and that path a file URI.
std::optional<HierarchyFile> hierarchy_file(const db::DbSnapshot& snapshot, db::SourceFile file);

// The database's file of an item's URI (answers about it keep the item's
// URI) and the byte offset of the item's selection start in it; none for a
// URI that is no file URI, or a file the database does not hold.
struct LocatedItem {
  HierarchyFile file;
  uint32_t offset = 0;
};
std::optional<LocatedItem> locate_hierarchy_item(const db::DbSnapshot& snapshot, const protocol::HierarchyItem& item,
                                                 text::PositionEncoding encoding);

// The ranges of one file, ascending by start (equal starts keep their order).
struct FileRanges {
  db::SourceFile file;
  std::vector<syntax::TextRange> ranges;
};
// The symbol's definitions (or its other occurrences) by file, the files in
// path order (component by component).
std::vector<FileRanges> occurrences_by_file(const db::DbSnapshot& snapshot,
                                            const std::vector<db::WorkspaceReference>& occurrences, bool definitions);

// The symbol's occurrences in the index; none when it has no entry.
const std::vector<db::WorkspaceReference>* symbol_occurrences(const db::WorkspaceReferenceIndex& index,
                                                              const db::WorkspaceSymbolKey& key);

// The first item that `find` (root, offset, text) -> optional item makes at
// a definition of the symbol, definitions in path order, then by start;
// converted under the file's URI with `convert` (uri, item, index).
template <class Find, class Convert>
auto first_definition_item(const db::DbSnapshot& snapshot, const db::WorkspaceReferenceIndex& index,
                           const db::WorkspaceSymbolKey& key, Find&& find, Convert&& convert)
    -> std::optional<protocol::HierarchyItem> {
  const std::vector<db::WorkspaceReference>* occurrences = symbol_occurrences(index, key);
  if (!occurrences) return std::nullopt;
  for (const FileRanges& group : occurrences_by_file(snapshot, *occurrences, true)) {
    std::optional<HierarchyFile> file = hierarchy_file(snapshot, group.file);
    if (!file) continue;
    for (const syntax::TextRange& range : group.ranges) {
      if (auto item = find(file->root, range.start, std::string_view(*file->text)))
        return convert(file->uri, *item, file->index);
    }
  }
  return std::nullopt;
}

// A file of an installed package, read and parsed for one request.
struct LibraryFile {
  LibraryFile(std::string file_text, std::string file_uri);

  std::string text;
  syntax::ParseResult parse;
  text::LineIndex index;  // over `text`
  std::string uri;
};

// Each path read (as a regular file) and parsed once; a file that cannot be
// read, or whose path has no file URI, is remembered as none.
class LibraryFileCache {
 public:
  const LibraryFile* file(const std::filesystem::path& path);

 private:
  std::map<std::filesystem::path, std::unique_ptr<const LibraryFile>> files_;
};

}  // namespace quelm::ide
