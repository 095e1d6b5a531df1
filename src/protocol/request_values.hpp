#pragma once
// The plain values of the requests the server serves, as request_params.hpp
// decodes them: URIs, positions, ranges, file renames and hierarchy items.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/lsp_position.hpp"

namespace quelm::protocol {

// The "data" member of a hierarchy item, whole as the client sent it
// (defined in request_params.hpp).
struct ItemData;

// The "data" of a completion item the server wants resolved: the module
// that provides a library name, package first (["Base", "Iterators"]), and
// the name as offered (read by resolve_data.hpp).
struct ResolveData {
  std::vector<std::string> module_path;
  std::string name;
  friend bool operator==(const ResolveData&, const ResolveData&) = default;
};

struct DocumentParams {
  std::string uri;
};

struct PositionParams {
  std::string uri;
  LspPosition position;
};

struct RangeParams {
  std::string uri;
  LspRange range;
};

struct RenameParams {
  std::string uri;
  LspPosition position;
  std::string new_name;
};

struct ReferenceParams {
  std::string uri;
  LspPosition position;
  bool include_declaration = false;
};

struct SelectionRangeParams {
  std::string uri;
  std::vector<LspPosition> positions;
};

struct SemanticTokensDeltaParams {
  std::string uri;
  std::string previous_result_id;
};

struct CodeActionParams {
  std::string uri;
  LspRange range;
  // "context"."only": none when absent.
  std::optional<std::vector<std::string>> only;
};

struct DocumentDiagnosticParams {
  std::string uri;
  // "identifier" is decoded and not used.
  std::optional<std::string> previous_result_id;
};

struct WorkspaceSymbolParams {
  std::string query;
};

struct FileRename {
  std::string old_uri;
  std::string new_uri;
};

// A call or type hierarchy item, whole as the client sent it.
struct HierarchyItem {
  std::string name;
  int64_t kind = 0;
  std::optional<std::vector<int64_t>> tags;
  std::optional<std::string> detail;
  std::string uri;
  LspRange range;
  LspRange selection_range;
  // Handed back as it came; its JSON stays in the protocol library.
  std::shared_ptr<const ItemData> data;
};

using CallHierarchyItem = HierarchyItem;
using TypeHierarchyItem = HierarchyItem;

// An item with the ranges of its calls: the caller of incoming calls, the
// callee of outgoing ones.
struct HierarchyCall {
  HierarchyItem item;
  std::vector<LspRange> from_ranges;
};

}  // namespace quelm::protocol
