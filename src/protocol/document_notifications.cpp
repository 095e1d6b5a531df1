/*
 * Decodes the parameters of document notifications into plain structs and builds the notification
 * that publishes diagnostics. The `required_` helpers wrap the optional field readers and turn an
 * absent member into a failure. The decoders are built on them and return at the first failure, so
 * a caller gets a whole result or one message, never a half-filled struct. Pointers handed between
 * the helpers lead into the caller's `params`, which must outlive them.
 */
#include "protocol/document_notifications.hpp"

#include <limits>
#include <string_view>
#include <tuple>
#include <utility>

#include "protocol/json_read.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;

Result<const json*> required_object(const json& object, std::string_view key) {
  Result<const json*> found = object_field(object, key);
  // The field reader succeeds with nullptr for an absent member, so absence needs its own test
  // here.
  if (found && *found == nullptr) return failure("{}: missing", key);
  return found;
}

Result<std::string> required_string(const json& object, std::string_view key) {
  Result<std::optional<std::string>> found = string_field(object, key);
  if (!found) return std::unexpected(std::move(found.error()));
  // Two layers are tested in turn: the outer one for a failed read, the inner one for a member
  // that is not there.
  if (!*found) return failure("{}: missing", key);
  return std::move(**found);
}

Result<text::Uri> required_uri(const json& object, std::string_view key) {
  Result<std::optional<text::Uri>> found = uri_field(object, key);
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found) return failure("{}: missing", key);
  return std::move(**found);
}

// The bounds are compared as int64_t, which holds every value of the int32_t and uint32_t used
// here. For uint32_t, -1 and 4294967296 are refused. A 64-bit unsigned `T` would break this, since
// -1 would be converted before the comparison and pass.
template <class T>
Result<T> required_integer(const json& object, std::string_view key) {
  Result<std::optional<int64_t>> found = integer_field(object, key);
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found) return failure("{}: missing", key);
  if (**found < std::numeric_limits<T>::min() || **found > std::numeric_limits<T>::max())
    return failure("{}: {} is out of range", key, **found);
  return static_cast<T>(**found);
}

Result<const json*> params_object(const json& params) {
  if (!params.is_object()) return failure(wrong_type("params", "an object", params));
  return &params;
}

// Checks `params` itself first, so decoders that start here may look up further members of it
// without testing its kind again.
Result<const json*> text_document(const json& params) {
  Result<const json*> object = params_object(params);
  if (!object) return object;
  return required_object(**object, "textDocument");
}

Result<text::ChangeRange> decode_range(const json& range) {
  Result<const json*> start = required_object(range, "start");
  if (!start) return std::unexpected(std::move(start.error()));
  Result<const json*> end = required_object(range, "end");
  if (!end) return std::unexpected(std::move(end.error()));
  text::ChangeRange out;
  // The four numbers are read in this order, so the first bad one names the failure. `target`
  // points into `out`, and the loop fills it in place. Whether the start lies before the end is
  // not checked here.
  for (auto [target, position, key] :
       {std::tuple{&out.start_line, *start, "line"}, std::tuple{&out.start_character, *start, "character"},
        std::tuple{&out.end_line, *end, "line"}, std::tuple{&out.end_character, *end, "character"}}) {
    Result<uint32_t> value = required_integer<uint32_t>(*position, key);
    if (!value) return std::unexpected(std::move(value.error()));
    *target = *value;
  }
  return out;
}

Result<text::ContentChange> decode_change(const json& change) {
  // The elements of the array can be of any kind, so each is checked before its members are looked
  // up.
  if (!change.is_object()) return failure(wrong_type("contentChanges", "objects", change));
  Result<std::string> replacement = required_string(change, "text");
  if (!replacement) return std::unexpected(std::move(replacement.error()));
  Result<const json*> range = object_field(change, "range");
  if (!range) return std::unexpected(std::move(range.error()));
  text::ContentChange out{std::move(*replacement), std::nullopt, std::nullopt};
  // Without a "range" the change keeps an empty `range`, which is how the two kinds of change are
  // told apart.
  if (*range) {
    Result<text::ChangeRange> decoded = decode_range(**range);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    out.range = *decoded;
  }
  return out;
}

// What opening and changing a document have in common. `object` borrows the "textDocument" value
// from `params`, so that `decode_did_open` can read one more member of it without a second
// look-up.
struct VersionedDocument {
  const json* object = nullptr;
  text::Uri uri;
  int32_t version = 0;
};

// "textDocument" with its "uri" and "version".
Result<VersionedDocument> versioned_document(const json& params) {
  Result<const json*> document = text_document(params);
  if (!document) return std::unexpected(std::move(document.error()));
  Result<text::Uri> uri = required_uri(**document, "uri");
  if (!uri) return std::unexpected(std::move(uri.error()));
  Result<int32_t> version = required_integer<int32_t>(**document, "version");
  if (!version) return std::unexpected(std::move(version.error()));
  return VersionedDocument{*document, std::move(*uri), *version};
}

}  // namespace

Result<text::Uri> decode_document_uri(const json& params) {
  Result<const json*> document = text_document(params);
  if (!document) return std::unexpected(std::move(document.error()));
  return required_uri(**document, "uri");
}

Result<DidOpenParams> decode_did_open(const json& params) {
  Result<VersionedDocument> document = versioned_document(params);
  if (!document) return std::unexpected(std::move(document.error()));
  // "text" is a member of "textDocument", not of `params`, hence the read through `object`.
  Result<std::string> text = required_string(*document->object, "text");
  if (!text) return std::unexpected(std::move(text.error()));
  return DidOpenParams{std::move(document->uri), document->version, std::move(*text)};
}

Result<DidChangeParams> decode_did_change(const json& params) {
  Result<VersionedDocument> document = versioned_document(params);
  if (!document) return std::unexpected(std::move(document.error()));
  // Unlike "text", the list is a member of `params`, which `versioned_document` has already
  // checked to be an object.
  Result<const json*> list = array_field(params, "contentChanges");
  if (!list) return std::unexpected(std::move(list.error()));
  if (*list == nullptr) return failure("contentChanges: missing");
  DidChangeParams out{std::move(document->uri), document->version, {}};
  out.changes.reserve((*list)->size());
  // The changes keep the client's order, since each range refers to the text as the changes before
  // it left it. One bad change fails the whole notification, and an empty list gives no changes.
  for (const json& change : **list) {
    Result<text::ContentChange> decoded = decode_change(change);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    out.changes.push_back(std::move(*decoded));
  }
  return out;
}

Result<std::vector<text::Uri>> decode_watched_files(const json& params) {
  Result<const json*> object = params_object(params);
  if (!object) return std::unexpected(std::move(object.error()));
  Result<const json*> list = array_field(params, "changes");
  if (!list) return std::unexpected(std::move(list.error()));
  if (*list == nullptr) return failure("changes: missing");
  std::vector<text::Uri> out;
  // A URI named by several events appears as many times in the result; nothing is merged here.
  for (const json& event : **list) {
    if (!event.is_object()) return failure(wrong_type("changes", "objects", event));
    Result<text::Uri> uri = required_uri(event, "uri");
    if (!uri) return std::unexpected(std::move(uri.error()));
    out.push_back(std::move(*uri));
  }
  return out;
}

Result<json> decode_configuration_settings(const json& params) {
  Result<const json*> object = params_object(params);
  if (!object) return std::unexpected(std::move(object.error()));
  auto found = params.find("settings");
  // The value is copied out, so the result does not depend on `params` afterwards. An absent
  // member and an explicit null both give null.
  return found == params.end() ? json() : *found;
}

Notification publish_diagnostics(const std::string& uri, std::span<const LspDiagnostic> diagnostics,
                                 std::optional<int32_t> version) {
  // Starts as an array so that no diagnostics are sent as [] and not as null; the empty list is
  // what clears those shown before.
  json list = json::array();
  for (const LspDiagnostic& diagnostic : diagnostics) list.push_back(diagnostic_json(diagnostic));
  json params = {{"uri", uri}, {"diagnostics", std::move(list)}};
  if (version) params["version"] = *version;
  return Notification{"textDocument/publishDiagnostics", std::move(params)};
}

}  // namespace quelm::protocol
