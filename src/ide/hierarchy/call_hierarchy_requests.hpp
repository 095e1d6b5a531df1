#pragma once
// The call hierarchy across the workspace and the installed packages: the
// item of a workspace symbol, who calls an item and what it calls.
// Workspace files are read from the database; package files from disk,
// each once per request.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "db/workspace_references.hpp"
#include "ide/hierarchy/hierarchy_files.hpp"
#include "protocol/request_values.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The callable defined at the symbol's first definition that defines one.
std::optional<protocol::HierarchyItem> call_hierarchy_item_for_symbol(const db::DbSnapshot& snapshot,
                                                                      const db::WorkspaceSymbolKey& key,
                                                                      text::PositionEncoding encoding);

// The callable defined at `start` of a package file; when none is there,
// the item named `name` of kind 12 over the range itself. None when the
// file cannot be read or has no URI.
std::optional<protocol::HierarchyItem> outgoing_call_target_item(const std::filesystem::path& path, uint32_t start,
                                                                 uint32_t end, std::string_view name,
                                                                 text::PositionEncoding encoding,
                                                                 LibraryFileCache& files);

// Prepare on a document the database holds with the request's text.
std::optional<std::vector<protocol::HierarchyItem>> prepare_call_hierarchy_stored(
    const db::DbSnapshot& snapshot, db::SourceFile file, const std::filesystem::path& path, const std::string& uri,
    const text::LineIndex& index, uint32_t offset, text::PositionEncoding encoding);

// None when the item's file is not in the database or (for a callable
// found through the file's own model) the position names no function.
std::optional<std::vector<protocol::HierarchyCall>> call_hierarchy_incoming(const db::DbSnapshot& snapshot,
                                                                            const protocol::HierarchyItem& item,
                                                                            text::PositionEncoding encoding);
std::optional<std::vector<protocol::HierarchyCall>> call_hierarchy_outgoing(const db::DbSnapshot& snapshot,
                                                                            const protocol::HierarchyItem& item,
                                                                            text::PositionEncoding encoding);

}  // namespace quelm::ide
