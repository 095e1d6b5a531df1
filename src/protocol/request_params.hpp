#pragma once
// The parameters of the requests the server serves, as far as it reads them,
// and one decoder per method. Each decoder checks what the protocol's
// structure requires, members that are decoded and then not used included
// (a completion's "context", a formatting request's "options", a code
// action's "diagnostics"), and gives the members the server passes on.
// Work-done and partial-result tokens must be integers or texts and are
// otherwise ignored; members the structure does not define are ignored.
//
// A document URI is kept as its exact text, the key of the open documents.
// It is refused only when it has no scheme or holds a "%" that two
// hexadecimal digits do not follow.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "protocol/lsp_position.hpp"
#include "protocol/request_id.hpp"
#include "protocol/request_values.hpp"

namespace quelm::protocol {

struct ItemData {
  nlohmann::json value;
};

// Whether the item's data is exactly `value`.
bool operator==(const std::shared_ptr<const ItemData>& data, const nlohmann::json& value);

// Whether `uri` has a scheme and only complete percent escapes.
bool acceptable_document_uri(std::string_view uri);

Result<PositionParams> decode_hover_params(const nlohmann::json& params);
Result<PositionParams> decode_signature_help_params(const nlohmann::json& params);
Result<PositionParams> decode_document_highlight_params(const nlohmann::json& params);
Result<RenameParams> decode_rename_params(const nlohmann::json& params);
Result<PositionParams> decode_prepare_call_hierarchy_params(const nlohmann::json& params);
Result<DocumentParams> decode_document_symbol_params(const nlohmann::json& params);
Result<DocumentParams> decode_folding_range_params(const nlohmann::json& params);
Result<DocumentParams> decode_semantic_tokens_params(const nlohmann::json& params);
Result<SemanticTokensDeltaParams> decode_semantic_tokens_delta_params(const nlohmann::json& params);
Result<RangeParams> decode_range_formatting_params(const nlohmann::json& params);
Result<CodeActionParams> decode_code_action_params(const nlohmann::json& params);
Result<RangeParams> decode_inlay_hint_params(const nlohmann::json& params);
Result<WorkspaceSymbolParams> decode_workspace_symbol_params(const nlohmann::json& params);
// "files" of willRenameFiles and of the didRenameFiles notification.
Result<std::vector<FileRename>> decode_rename_files_params(const nlohmann::json& params);
Result<std::unique_ptr<CallHierarchyItem>> decode_incoming_calls_params(const nlohmann::json& params);
Result<std::unique_ptr<TypeHierarchyItem>> decode_supertypes_params(const nlohmann::json& params);
Result<std::unique_ptr<TypeHierarchyItem>> decode_subtypes_params(const nlohmann::json& params);
Result<PositionParams> decode_completion_params(const nlohmann::json& params);
// The item whole; it must have a "label" text.
Result<std::unique_ptr<nlohmann::json>> decode_completion_resolve_params(const nlohmann::json& params);
Result<DocumentDiagnosticParams> decode_document_diagnostic_params(const nlohmann::json& params);
Result<PositionParams> decode_prepare_type_hierarchy_params(const nlohmann::json& params);
Result<std::unique_ptr<CallHierarchyItem>> decode_outgoing_calls_params(const nlohmann::json& params);
Result<PositionParams> decode_definition_params(const nlohmann::json& params);
Result<DocumentParams> decode_formatting_params(const nlohmann::json& params);
Result<ReferenceParams> decode_references_params(const nlohmann::json& params);
Result<DocumentParams> decode_document_link_params(const nlohmann::json& params);
Result<PositionParams> decode_prepare_rename_params(const nlohmann::json& params);
Result<SelectionRangeParams> decode_selection_range_params(const nlohmann::json& params);

// The "id" of "$/cancelRequest": an integer or a text.
Result<RequestId> decode_cancel_params(const nlohmann::json& params);

}  // namespace quelm::protocol
