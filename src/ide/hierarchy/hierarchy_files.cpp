/*
 * Builds the per-file data that hierarchy answers are made from, and groups a symbol's occurrences
 * by file. For a workspace file, an item's URI or a file id leads through the snapshot to the
 * text, line index and syntax root, bundled in one value. Package files go through a cache that
 * loads a path when it is first asked for and keeps ownership, so the pointers it hands out must
 * not outlive it.
 */
#include "ide/hierarchy/hierarchy_files.hpp"

#include <algorithm>

#include "common/file_io.hpp"
#include "db/parse_queries.hpp"
#include "text/path.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

HierarchyFile stored_file(const db::DbSnapshot& snapshot, db::SourceFile file, std::filesystem::path path,
                          std::string uri) {
  db::SharedText text = snapshot.source_file_text(file);
  // The index is built from the text before the return statement moves `text` into the result.
  text::LineIndex index(*text);
  syntax::SyntaxNode root = db::parsed_root(snapshot, file);
  return HierarchyFile{file, std::move(path), std::move(uri), std::move(text), std::move(index), std::move(root)};
}

}  // namespace

std::optional<HierarchyFile> hierarchy_file(const db::DbSnapshot& snapshot, db::SourceFile file) {
  std::filesystem::path path = snapshot.source_file_path(file);
  if (path.empty()) return std::nullopt;
  std::optional<text::Uri> uri = text::path_to_file_uri(path);
  if (!uri) return std::nullopt;
  return stored_file(snapshot, file, std::move(path), uri->text());
}

std::optional<LocatedItem> locate_hierarchy_item(const db::DbSnapshot& snapshot, const protocol::HierarchyItem& item,
                                                 text::PositionEncoding encoding) {
  Result<text::Uri> uri = text::parse_uri(item.uri);
  if (!uri) return std::nullopt;
  std::optional<std::filesystem::path> path = text::file_uri_to_path(*uri);
  if (!path) return std::nullopt;
  std::optional<db::SourceFile> file = snapshot.file_id_for_path(*path);
  if (!file) return std::nullopt;
  HierarchyFile located = stored_file(snapshot, *file, snapshot.source_file_path(*file), item.uri);
  const protocol::LspPosition& start = item.selection_range.start;
  // The item gives its position as line and character in the request's encoding; the index of the
  // stored text turns that into a byte offset.
  auto offset = static_cast<uint32_t>(text::position_to_offset(located.index, start.line, start.character, encoding));
  return LocatedItem{std::move(located), offset};
}

std::vector<FileRanges> occurrences_by_file(const db::DbSnapshot& snapshot,
                                            const std::vector<db::WorkspaceReference>& occurrences, bool definitions) {
  std::vector<FileRanges> groups;
  for (const db::WorkspaceReference& occurrence : occurrences) {
    if (occurrence.definition != definitions) continue;
    auto group =
        std::find_if(groups.begin(), groups.end(), [&](const FileRanges& g) { return g.file == occurrence.file; });
    // Inserting may reallocate the vector, so `group` takes the iterator that insert returns; the
    // old one could dangle.
    if (group == groups.end()) group = groups.insert(groups.end(), FileRanges{occurrence.file, {}});
    group->ranges.push_back({occurrence.start, occurrence.end});
  }
  std::vector<std::filesystem::path> paths;
  paths.reserve(groups.size());
  for (const FileRanges& group : groups) paths.push_back(snapshot.source_file_path(group.file));
  // Sorting indices instead of groups keeps `groups` and `paths` aligned while the comparator
  // runs: with paths b, a the order becomes 1, 0, and groups[1] comes out first.
  std::vector<size_t> order(groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A file without a path (an empty one) sorts first.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return text::path_less(paths[a], paths[b]); });
  std::vector<FileRanges> sorted;
  sorted.reserve(groups.size());
  for (size_t i : order) {
    FileRanges& group = groups[i];
    std::stable_sort(group.ranges.begin(), group.ranges.end(),
                     [](const syntax::TextRange& a, const syntax::TextRange& b) { return a.start < b.start; });
    // Each index occurs once in `order`, so no group is read again after it is moved from.
    sorted.push_back(std::move(group));
  }
  return sorted;
}

const std::vector<db::WorkspaceReference>* symbol_occurrences(const db::WorkspaceReferenceIndex& index,
                                                              const db::WorkspaceSymbolKey& key) {
  auto found = index.find(key);
  return found == index.end() ? nullptr : &found->second;
}

// Members are initialised in declaration order with `text` first, so the parse and the index read
// the member and not the parameter already moved from.
LibraryFile::LibraryFile(std::string file_text, std::string file_uri)
    : text(std::move(file_text)), parse(syntax::parse_source(text)), index(text), uri(std::move(file_uri)) {}

const LibraryFile* LibraryFileCache::file(const std::filesystem::path& path) {
  // The entry goes in with a null pointer before anything is read. When reading or the URI fails
  // it stays null, and a later call for the same path returns that null without another attempt.
  auto [at, fresh] = files_.try_emplace(path);
  if (!fresh) return at->second.get();
  Result<std::string> text = read_regular_text_file(path);
  std::optional<text::Uri> uri = text::path_to_file_uri(path);
  if (!text || !uri) return nullptr;
  at->second = std::make_unique<const LibraryFile>(std::move(*text), uri->text());
  return at->second.get();
}

}  // namespace quelm::ide
