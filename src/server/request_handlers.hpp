#pragma once
// One handler per served request method. Each decodes its parameters, then
// ends in exactly one of: -32602 with its method's text, an immediate
// result (null for a document not open as a kind it serves, [] where the
// answer is known to be empty), or a pending entry and one read job.

#include "protocol/message.hpp"
#include "server/lsp_state.hpp"

namespace quelm::server {

// On one position of a document.
void on_hover(LspState& state, protocol::Request& request);
void on_signature_help(LspState& state, protocol::Request& request);
void on_document_highlight(LspState& state, protocol::Request& request);
void on_rename(LspState& state, protocol::Request& request);
void on_prepare_call_hierarchy(LspState& state, protocol::Request& request);
void on_completion(LspState& state, protocol::Request& request);
void on_definition(LspState& state, protocol::Request& request);
void on_references(LspState& state, protocol::Request& request);
void on_prepare_rename(LspState& state, protocol::Request& request);

// On a whole document.
void on_document_symbol(LspState& state, protocol::Request& request);
void on_folding_range(LspState& state, protocol::Request& request);
void on_semantic_tokens(LspState& state, protocol::Request& request);
void on_semantic_tokens_delta(LspState& state, protocol::Request& request);
void on_document_link(LspState& state, protocol::Request& request);
void on_selection_range(LspState& state, protocol::Request& request);

// Formatting, under the document's configuration.
void on_formatting(LspState& state, protocol::Request& request);
void on_range_formatting(LspState& state, protocol::Request& request);

// Code actions and inlay hints.
void on_code_action(LspState& state, protocol::Request& request);
void on_inlay_hint(LspState& state, protocol::Request& request);

// On no single document.
void on_workspace_symbol(LspState& state, protocol::Request& request);
void on_will_rename_files(LspState& state, protocol::Request& request);
void on_incoming_calls(LspState& state, protocol::Request& request);
void on_supertypes(LspState& state, protocol::Request& request);
void on_subtypes(LspState& state, protocol::Request& request);
void on_completion_resolve(LspState& state, protocol::Request& request);
void on_outgoing_calls(LspState& state, protocol::Request& request);

// Pulled diagnostics and type hierarchy, on an open Julia document.
void on_document_diagnostic(LspState& state, protocol::Request& request);
void on_prepare_type_hierarchy(LspState& state, protocol::Request& request);

}  // namespace quelm::server
