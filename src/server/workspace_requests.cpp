// The requests on no single document: registered without a URI, so their
// answers are never "document was modified".

#include "protocol/request_params.hpp"
#include "server/request_handlers.hpp"
#include "server/request_support.hpp"
#include "text/uri.hpp"

namespace quelm::server {
namespace {

// The file paths of the open Julia documents, in the open documents' order.
std::vector<std::filesystem::path> open_julia_paths(const LspState& state) {
  // Without an open-document store the list is empty and the caller goes on as usual.
  std::vector<std::filesystem::path> paths;
  if (!state.documents) return paths;
  state.documents->sync().documents().for_each([&](const std::string& uri, const DocumentEntry& entry) {
    if (entry.kind != DocumentKind::Julia) return;
    Result<text::Uri> parsed = text::parse_uri(uri);
    // Documents whose URI does not parse or has no local path are left out, so the result can be
    // shorter than the number of open Julia documents.
    if (!parsed) return;
    if (std::optional<std::filesystem::path> path = text::file_uri_to_path(*parsed)) paths.push_back(std::move(*path));
  });
  return paths;
}

// The shared path of the handlers whose params decode to one heap-allocated item. `Job` is named
// by the caller and `Item` is deduced from the decoder's result. When decoding fails, the function
// returns before anything is registered or submitted.
template <class Job, class Item>
void item_request(LspState& state, protocol::Request& request, Result<std::unique_ptr<Item>> params,
                  std::string_view invalid) {
  auto item = decoded_or_reply(state, request, std::move(params), invalid);
  if (!item) return;
  // The outer dereference yields the `unique_ptr`, so the job takes over ownership of the item.
  // Braced initializers run left to right: the request is registered before the item is moved.
  submit_read_job(state, Job{register_workspace_request(state, request), std::move(*item)});
}

}  // namespace

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::WorkspaceSymbols>) {
  auto params = decoded_or_reply(state, request, protocol::decode_workspace_symbol_params(request.params),
                                 "invalid workspaceSymbol params");
  if (!params) return;
  submit_read_job(state, jobs::WorkspaceSymbols{register_workspace_request(state, request), std::move(params->query)});
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::WillRenameFiles>) {
  auto renames = decoded_or_reply(state, request, protocol::decode_rename_files_params(request.params),
                                  "invalid willRenameFiles params");
  if (!renames) return;
  // The paths are gathered here and moved into the job, so the job carries its own list of what
  // was open when the request was handled. This comes after the decoding check, so a malformed
  // request never walks the documents.
  std::vector<std::filesystem::path> open_paths = open_julia_paths(state);
  submit_read_job(state, jobs::WillRenameFiles{register_workspace_request(state, request), std::move(*renames),
                                               std::move(open_paths)});
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::IncomingCalls>) {
  item_request<jobs::IncomingCalls>(state, request, protocol::decode_incoming_calls_params(request.params),
                                    "invalid incomingCalls params");
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Supertypes>) {
  item_request<jobs::Supertypes>(state, request, protocol::decode_supertypes_params(request.params),
                                 "invalid supertypes params");
}

void on_method(LspState& state, protocol::Request& request, MethodOf<jobs::Subtypes>) {
  item_request<jobs::Subtypes>(state, request, protocol::decode_subtypes_params(request.params),
                               "invalid subtypes params");
}

}  // namespace quelm::server
