/*
 * Decodes the initialize parameters in one pass and stops at the first field that fails, returning
 * its error. Fields without a use are checked first, then come the root URI, the workspace
 * folders, the capabilities and the initialization options. Capabilities sit several objects deep,
 * so small helpers walk a path of keys and treat an absent or null step as "not offered", while a
 * step of the wrong type is an error. The helpers pass pointers into the caller's JSON value, and
 * the finished structure holds its own copies.
 */
#include "protocol/initialize_params.hpp"

#include <initializer_list>
#include <string_view>

#include "protocol/json_read.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;

// The object reached through `keys`; nullptr when any step is absent.
Result<const json*> nested_object(const json& root, std::initializer_list<std::string_view> keys) {
  // Walks one object deeper per key, so the result points into root and is valid only as long as
  // root is. For {"window": null} and the path "window" it gives nullptr; for {"window": 3} it
  // gives an error.
  const json* at = &root;
  for (std::string_view key : keys) {
    Result<const json*> next = object_field(*at, key);
    if (!next) return next;
    // Must come before the step down, since the next round dereferences the pointer.
    if (*next == nullptr) return nullptr;
    at = *next;
  }
  return at;
}

// The boolean `flag` inside the object at `keys`, false when anything on the way is absent.
Result<bool> nested_flag(const json& root, std::initializer_list<std::string_view> keys, std::string_view flag) {
  Result<const json*> object = nested_object(root, keys);
  if (!object) return std::unexpected(object.error());
  if (*object == nullptr) return false;
  Result<std::optional<bool>> value = bool_field(**object, flag);
  if (!value) return std::unexpected(value.error());
  // A present object without the flag also reads as false, so absence on any level gives the same
  // answer.
  return value->value_or(false);
}

// The list of strings `key` inside the object at `keys`, empty when anything
// on the way is absent.
Result<std::vector<std::string>> nested_strings(const json& root, std::initializer_list<std::string_view> keys,
                                                std::string_view key) {
  Result<const json*> object = nested_object(root, keys);
  if (!object) return std::unexpected(object.error());
  std::vector<std::string> out;
  if (*object == nullptr) return out;
  Result<const json*> list = array_field(**object, key);
  if (!list) return std::unexpected(list.error());
  if (*list == nullptr) return out;
  for (const json& entry : **list) {
    // One entry that is not a string fails the whole list; entries already read are dropped with
    // it.
    if (!entry.is_string()) return failure(wrong_type(key, "strings", entry));
    out.push_back(entry.get<std::string>());
  }
  return out;
}

Result<ClientCapabilities> decode_capabilities(const json& capabilities) {
  ClientCapabilities out;
  Result<std::vector<std::string>> encodings = nested_strings(capabilities, {"general"}, "positionEncodings");
  if (!encodings) return std::unexpected(encodings.error());
  out.position_encodings = std::move(*encodings);
  Result<std::vector<std::string>> hover = nested_strings(capabilities, {"textDocument", "hover"}, "contentFormat");
  if (!hover) return std::unexpected(hover.error());
  out.hover_content_format = std::move(*hover);
  // One row per boolean capability: where the value goes, the objects to walk through and the
  // member to read. A further flag needs a new row and a field in the result.
  struct Flag {
    bool* target;
    std::initializer_list<std::string_view> path;
    std::string_view key;
  };
  for (const Flag& flag :
       {Flag{&out.watched_files_dynamic_registration, {"workspace", "didChangeWatchedFiles"}, "dynamicRegistration"},
        Flag{&out.diagnostic_refresh, {"workspace", "diagnostics"}, "refreshSupport"},
        Flag{&out.inlay_hint_refresh, {"workspace", "inlayHint"}, "refreshSupport"},
        Flag{&out.work_done_progress, {"window"}, "workDoneProgress"}}) {
    Result<bool> value = nested_flag(capabilities, flag.path, flag.key);
    if (!value) return std::unexpected(value.error());
    *flag.target = *value;
  }
  Result<const json*> diagnostic = nested_object(capabilities, {"textDocument", "diagnostic"});
  if (!diagnostic) return std::unexpected(diagnostic.error());
  // Presence alone counts, so {"diagnostic": {}} turns this on although the object is empty. A
  // null or absent member gives nullptr and leaves it off.
  out.pull_diagnostics = *diagnostic != nullptr;
  return out;
}

Result<std::optional<std::vector<WorkspaceFolder>>> workspace_folders(const json& params) {
  Result<const json*> list = array_field(params, "workspaceFolders");
  if (!list) return std::unexpected(list.error());
  // The explicit empty optional keeps "no list sent" apart from the empty vector that [] produces
  // below.
  if (*list == nullptr) return std::optional<std::vector<WorkspaceFolder>>();
  std::vector<WorkspaceFolder> out;
  for (const json& entry : **list) {
    if (!entry.is_object()) return failure(wrong_type("workspaceFolders", "objects", entry));
    Result<std::optional<text::Uri>> uri = uri_field(entry, "uri");
    if (!uri) return std::unexpected(uri.error());
    Result<std::optional<std::string>> name = string_field(entry, "name");
    if (!name) return std::unexpected(name.error());
    // Tested after both members are read, so a name of the wrong type is reported ahead of a
    // missing URI. A null URI also lands here, because uri_field reads null as absent.
    if (!*uri) return failure("workspaceFolders: a folder has no uri");
    // A missing name becomes an empty text and is not an error, unlike a missing URI.
    out.push_back(WorkspaceFolder{std::move(**uri), name->value_or("")});
  }
  return std::optional<std::vector<WorkspaceFolder>>(std::move(out));
}

// The fields the server does not use, checked for their types only.
Result<void> check_unused_fields(const json& params) {
  // The value read is dropped; only the error matters. An absent or null "processId" passes.
  if (Result<std::optional<int64_t>> id = integer_field(params, "processId"); !id) return failure(id.error());
  for (std::string_view key : {"locale", "rootPath", "trace"}) {
    if (Result<std::optional<std::string>> text = string_field(params, key); !text) return failure(text.error());
  }
  Result<const json*> client = object_field(params, "clientInfo");
  if (!client) return failure(client.error());
  // The inner members are looked at only when the object is there, since the pointer is null
  // otherwise.
  if (*client != nullptr) {
    for (std::string_view key : {"name", "version"}) {
      if (Result<std::optional<std::string>> text = string_field(**client, key); !text) return failure(text.error());
    }
  }
  return {};
}

}  // namespace

Result<InitializeParams> decode_initialize_params(const json& params) {
  // The field readers below look members up by key, so anything but an object is turned away here
  // with its own message.
  if (!params.is_object()) return failure("initialize params: expected an object, got {}", params.type_name());
  if (Result<void> checked = check_unused_fields(params); !checked) return failure(checked.error());
  InitializeParams out;
  Result<std::optional<text::Uri>> root = uri_field(params, "rootUri");
  if (!root) return std::unexpected(root.error());
  out.root_uri = std::move(*root);
  Result<std::optional<std::vector<WorkspaceFolder>>> folders = workspace_folders(params);
  if (!folders) return std::unexpected(folders.error());
  out.workspace_folders = std::move(*folders);
  Result<const json*> capabilities = object_field(params, "capabilities");
  if (!capabilities) return std::unexpected(capabilities.error());
  // Without capabilities the defaults of the structure stay: empty lists and all flags false.
  if (*capabilities != nullptr) {
    Result<ClientCapabilities> decoded = decode_capabilities(**capabilities);
    if (!decoded) return std::unexpected(decoded.error());
    out.capabilities = std::move(*decoded);
  }
  // Any JSON type but null is accepted and copied unchanged; no check of its shape happens at this
  // point.
  if (auto options = params.find("initializationOptions"); options != params.end() && !options->is_null()) {
    out.initialization_options = *options;
  }
  return out;
}

}  // namespace quelm::protocol
