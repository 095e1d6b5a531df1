#pragma once
// One handler per served request method, named by the first kind of the
// read-job variant that carries the method (see request_kind.hpp): the
// dispatch finds the handler of each method through the variant, so a
// method whose handler is not declared here does not compile. Each decodes
// its parameters, then ends in exactly one of: -32602 with its method's
// text, an immediate result (null for a document not open as a kind it
// serves, [] where the answer is known to be empty), or a pending entry and
// one job (of any kind of its method).

#include "protocol/message.hpp"
#include "server/jobs/read_job.hpp"
#include "server/lsp_state.hpp"

namespace quelm::server {

// The tag of the handler of `Kind`'s method.
template <ReadJobKind Kind>
struct MethodOf {};

// On one position of a document.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Hover>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::SignatureHelp>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::DocumentHighlight>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Rename>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::PrepareCallHierarchy>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Completion>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Definition>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::References>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::PrepareRename>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::PrepareTypeHierarchy>);

// On a whole document.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::DocumentSymbols>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::FoldingRanges>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::SemanticTokensFull>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::SemanticTokensDelta>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::DocumentLinks>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::SelectionRanges>);

// Formatting, under the document's configuration.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Formatting>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::RangeFormatting>);

// Code actions and inlay hints.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::CodeActions>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::ProjectInlayHints>);

// On no single document.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::WorkspaceSymbols>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::WillRenameFiles>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::IncomingCalls>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Supertypes>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Subtypes>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::CompletionResolve>);
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::OutgoingCalls>);

// Pulled diagnostics, on an open Julia document.
void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::DocumentDiagnostic>);

}  // namespace quelm::server
