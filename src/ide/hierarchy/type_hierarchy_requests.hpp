#pragma once
// The type hierarchy across the workspace and the installed packages: the
// item of a workspace symbol, the supertype of an item and its subtypes.
// Workspace files are read from the database; package files from disk,
// each once per request.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "db/workspace_references.hpp"
#include "ide/hierarchy/hierarchy_files.hpp"
#include "protocol/request_values.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The type defined at the symbol's first definition that defines one.
std::optional<protocol::HierarchyItem> type_hierarchy_item_for_symbol(const db::DbSnapshot& snapshot,
                                                                      const db::WorkspaceSymbolKey& key,
                                                                      text::PositionEncoding encoding);

// The type defined at `start` of a package file; when none is defined
// there, the item named `name` of kind 23 over the range itself. None when
// the file cannot be read.
std::optional<protocol::HierarchyItem> type_hierarchy_item_in_file(LibraryFileCache& files,
                                                                   const std::filesystem::path& path, uint32_t start,
                                                                   uint32_t end, std::string_view name,
                                                                   text::PositionEncoding encoding);

// Prepare on a document the database holds with the request's text.
std::optional<std::vector<protocol::HierarchyItem>> prepare_type_hierarchy_stored(
    const db::DbSnapshot& snapshot, db::SourceFile file, const std::filesystem::path& path, const std::string& uri,
    const text::LineIndex& index, uint32_t offset, text::PositionEncoding encoding);

// None when the item's file is not in the database or holds no type there.
std::optional<std::vector<protocol::HierarchyItem>> type_supertypes(const db::DbSnapshot& snapshot,
                                                                    const protocol::HierarchyItem& item,
                                                                    text::PositionEncoding encoding);
std::optional<std::vector<protocol::HierarchyItem>> type_subtypes(const db::DbSnapshot& snapshot,
                                                                  const protocol::HierarchyItem& item,
                                                                  text::PositionEncoding encoding);

}  // namespace quelm::ide
