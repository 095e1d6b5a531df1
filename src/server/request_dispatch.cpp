// The entry of every client request: its method, compared whole and byte
// for byte, picks its handler; any other method is answered -32601
// "unhandled method: {}" without a look at its parameters.

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "protocol/error_codes.hpp"
#include "server/handle_message.hpp"
#include "server/request_handlers.hpp"

namespace quelm::server {
namespace {

struct RequestRoute {
  std::string_view method;
  void (*handle)(LspState&, protocol::Request&);
};

constexpr std::array<RequestRoute, 28> REQUEST_ROUTES = {{
    {"textDocument/hover", on_hover},
    {"textDocument/signatureHelp", on_signature_help},
    {"textDocument/documentHighlight", on_document_highlight},
    {"textDocument/rename", on_rename},
    {"textDocument/prepareCallHierarchy", on_prepare_call_hierarchy},
    {"textDocument/documentSymbol", on_document_symbol},
    {"textDocument/foldingRange", on_folding_range},
    {"textDocument/semanticTokens/full", on_semantic_tokens},
    {"textDocument/semanticTokens/full/delta", on_semantic_tokens_delta},
    {"textDocument/rangeFormatting", on_range_formatting},
    {"textDocument/codeAction", on_code_action},
    {"textDocument/inlayHint", on_inlay_hint},
    {"workspace/symbol", on_workspace_symbol},
    {"workspace/willRenameFiles", on_will_rename_files},
    {"callHierarchy/incomingCalls", on_incoming_calls},
    {"typeHierarchy/supertypes", on_supertypes},
    {"typeHierarchy/subtypes", on_subtypes},
    {"textDocument/completion", on_completion},
    {"textDocument/definition", on_definition},
    {"textDocument/formatting", on_formatting},
    {"textDocument/references", on_references},
    {"textDocument/documentLink", on_document_link},
    {"textDocument/prepareRename", on_prepare_rename},
    {"textDocument/selectionRange", on_selection_range},
    {"completionItem/resolve", on_completion_resolve},
    {"textDocument/diagnostic", on_document_diagnostic},
    {"textDocument/prepareTypeHierarchy", on_prepare_type_hierarchy},
    {"callHierarchy/outgoingCalls", on_outgoing_calls},
}};

}  // namespace

void on_request(LspState& state, protocol::Request& request) {
  for (const RequestRoute& route : REQUEST_ROUTES) {
    if (route.method == request.method) {
      route.handle(state, request);
      return;
    }
  }
  state.send(protocol::error_response(request.id, protocol::METHOD_NOT_FOUND,
                                      fmt::format("unhandled method: {}", request.method)));
}

}  // namespace quelm::server
