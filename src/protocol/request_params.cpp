/*
 * Decodes the parameters of client requests into plain structures. Each decoder creates one
 * reader, passes the parameters through it, reads the members it needs and hands the built value
 * to finish, which yields either that value or the failure. Reads are not tested one by one, so a
 * structure may be half filled until finish decides. Object pointers may be null after a failed
 * read; they can be passed on to the reader, but code here that dereferences one tests it first.
 * Members without a use are read for their type and dropped.
 */
#include "protocol/request_params.hpp"

#include <array>
#include <limits>
#include <string_view>

#include "protocol/decode/member_reader.hpp"
#include "protocol/json_read.hpp"
#include "text/uri.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;

// Plain range comparisons take any char value, including negative ones, and do not depend on the
// locale.
bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool has_complete_escapes(std::string_view uri) {
  for (size_t at = uri.find('%'); at != std::string_view::npos; at = uri.find('%', at + 1)) {
    if (at + 2 >= uri.size() || !is_hex_digit(uri[at + 1]) || !is_hex_digit(uri[at + 2])) return false;
  }
  return true;
}

// "textDocument" and "position", and the progress tokens.
PositionParams position_params(MemberReader& reader, const json* object) {
  // Takes the caller's reader instead of making one, so decoders with further members can go on
  // reading and call finish once for all of them.
  reader.progress_tokens(object);
  std::string uri = reader.text_document_uri(object);
  return PositionParams{std::move(uri), reader.position(object, "position")};
}

DocumentParams document_params(MemberReader& reader, const json* object) {
  reader.progress_tokens(object);
  return DocumentParams{reader.text_document_uri(object)};
}

Result<PositionParams> decode_position_params(const json& params) {
  MemberReader reader;
  // The value is built even if a read failed; finish is what keeps such a value from the caller.
  PositionParams out = position_params(reader, reader.params(params));
  return reader.finish(std::move(out));
}

Result<DocumentParams> decode_document_params(const json& params) {
  MemberReader reader;
  DocumentParams out = document_params(reader, reader.params(params));
  return reader.finish(std::move(out));
}

// The formatting options: "tabSize" and "insertSpaces", three optional
// booleans, and further options that are booleans, 32-bit integers or texts.
void check_formatting_options(MemberReader& reader, const json* object) {
  const json* options = reader.object(object, "options");
  (void)reader.unsigned32(options, "tabSize");
  (void)reader.boolean(options, "insertSpaces");
  constexpr std::array<std::string_view, 3> FLAGS = {"trimTrailingWhitespace", "insertFinalNewline",
                                                     "trimFinalNewlines"};
  for (std::string_view flag : FLAGS) (void)reader.optional_boolean(options, flag);
  // The loop below dereferences the pointer, unlike the reads above, which leave a null one to the
  // reader.
  if (options == nullptr) return;
  for (const auto& [key, value] : options->items()) {
    // The five named members were read above with their own types and must not be held to the
    // looser rule for further options.
    if (key == "tabSize" || key == "insertSpaces" || std::ranges::find(FLAGS, key) != FLAGS.end()) continue;
    // The library calls unsigned numbers integers as well, and its parser stores non-negative ones
    // as unsigned. Negative numbers are therefore judged by this test and the others by the next
    // one: -2147483648 and 2147483647 pass, 2147483648 fails, and so do fractions, null, arrays
    // and objects.
    bool int32 = value.is_number_integer() && !value.is_number_unsigned() &&
                 value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                 value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    bool small_unsigned = value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<int32_t>::max();
    if (!value.is_boolean() && !value.is_string() && !int32 && !small_unsigned)
      reader.fail(wrong_type(key, "a boolean, an integer or a string", value));
  }
}

// Checks the diagnostics without keeping them; the decoded parameters carry no trace of them.
void check_code_action_diagnostics(MemberReader& reader, const json* context) {
  const json* diagnostics = reader.array(context, "diagnostics");
  if (diagnostics == nullptr) return;
  for (const json& diagnostic : *diagnostics) {
    // The members can only be looked up in an object, so the scan ends at the first entry of
    // another type.
    if (!diagnostic.is_object()) {
      reader.fail(wrong_type("diagnostics", "objects", diagnostic));
      return;
    }
    (void)reader.range(&diagnostic, "range");
    (void)reader.string(&diagnostic, "message");
  }
}

std::optional<std::vector<std::string>> code_action_only(MemberReader& reader, const json* context) {
  const json* only = reader.array(context, "only", false);
  // No list is kept apart from an empty one: [] skips the loop and returns an engaged, empty
  // vector.
  if (only == nullptr) return std::nullopt;
  std::vector<std::string> kinds;
  for (const json& kind : *only) {
    if (!kind.is_string()) {
      reader.fail(wrong_type("only", "strings", kind));
      // Leaves a partial list behind, which finish withholds because the failure is recorded.
      break;
    }
    kinds.push_back(kind.get<std::string>());
  }
  return kinds;
}

// The item pointer may be null here when the parameters had no usable "item". The reads then go
// through the reader, and only the direct lookup of "data" needs its own test.
std::unique_ptr<HierarchyItem> hierarchy_item(MemberReader& reader, const json* item) {
  auto out = std::make_unique<HierarchyItem>();
  out->name = reader.string(item, "name");
  out->kind = reader.integer(item, "kind");
  if (const json* tags = reader.array(item, "tags", false)) {
    // Engages the list before the loop, so an empty array stays an empty array when
    // hierarchy_item_json writes the item back.
    out->tags.emplace();
    for (const json& tag : *tags) {
      if (!tag.is_number_integer()) reader.fail(wrong_type("tags", "integers", tag));
      // Also true for a failure recorded before this loop, in which case no tag is converted. The
      // test has to stand before get, which throws on a value that is not a number.
      if (reader.failed()) break;
      out->tags->push_back(tag.get<int64_t>());
    }
  }
  out->detail = reader.optional_string(item, "detail");
  out->uri = reader.document_uri(item, "uri");
  out->range = reader.range(item, "range");
  out->selection_range = reader.range(item, "selectionRange");
  if (item != nullptr) {
    auto data = item->find("data");
    // Taken as it is, whatever its JSON type, and shared as a constant. hierarchy_item_json writes
    // the same value back, so it survives the round trip to the client; null counts as absent.
    if (data != item->end() && !data->is_null()) out->data = std::make_shared<const ItemData>(ItemData{*data});
  }
  return out;
}

// Shared by both call directions and both type directions, whose parameters have the same shape:
// progress tokens and one "item".
Result<std::unique_ptr<HierarchyItem>> decode_hierarchy_item_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  reader.progress_tokens(object);
  std::unique_ptr<HierarchyItem> item = hierarchy_item(reader, reader.object(object, "item"));
  return reader.finish(std::move(item));
}

}  // namespace

bool operator==(const std::shared_ptr<const ItemData>& data, const nlohmann::json& value) {
  // An absent value equals nothing, not even JSON null; the pointer test must come first because
  // the comparison dereferences it.
  return data != nullptr && data->value == value;
}

// Looks at the text alone: besides a scheme, each % must begin a complete escape.
bool acceptable_document_uri(std::string_view uri) { return text::has_uri_scheme(uri) && has_complete_escapes(uri); }

Result<PositionParams> decode_hover_params(const json& params) { return decode_position_params(params); }

Result<PositionParams> decode_signature_help_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  PositionParams out = position_params(reader, object);
  // A missing context is fine, and its members are looked at only when it is there. They are
  // checked and dropped; "activeSignatureHelp" only has to be an object, and its contents are not
  // examined.
  if (const json* context = reader.object(object, "context", false)) {
    (void)reader.integer(context, "triggerKind");
    (void)reader.optional_string(context, "triggerCharacter");
    (void)reader.boolean(context, "isRetrigger");
    (void)reader.object(context, "activeSignatureHelp", false);
  }
  return reader.finish(std::move(out));
}

Result<PositionParams> decode_document_highlight_params(const json& params) { return decode_position_params(params); }

Result<RenameParams> decode_rename_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  PositionParams position = position_params(reader, object);
  std::string new_name = reader.string(object, "newName");
  // Flattens the position structure: the URI is moved out of it and the position copied.
  return reader.finish(RenameParams{std::move(position.uri), position.position, std::move(new_name)});
}

Result<PositionParams> decode_prepare_call_hierarchy_params(const json& params) {
  return decode_position_params(params);
}

Result<DocumentParams> decode_document_symbol_params(const json& params) { return decode_document_params(params); }
Result<DocumentParams> decode_folding_range_params(const json& params) { return decode_document_params(params); }
Result<DocumentParams> decode_semantic_tokens_params(const json& params) { return decode_document_params(params); }

Result<SemanticTokensDeltaParams> decode_semantic_tokens_delta_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  DocumentParams document = document_params(reader, object);
  // Read as a required string, whereas the document diagnostic decoder takes the same member as
  // optional: a delta needs an earlier result to start from.
  std::string previous = reader.string(object, "previousResultId");
  return reader.finish(SemanticTokensDeltaParams{std::move(document.uri), std::move(previous)});
}

Result<RangeParams> decode_range_formatting_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  reader.progress_tokens(object);
  std::string uri = reader.text_document_uri(object);
  LspRange range = reader.range(object, "range");
  // Only validates; the options do not reach the returned structure, which holds the URI and the
  // range.
  check_formatting_options(reader, object);
  return reader.finish(RangeParams{std::move(uri), range});
}

Result<CodeActionParams> decode_code_action_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  reader.progress_tokens(object);
  CodeActionParams out;
  out.uri = reader.text_document_uri(object);
  out.range = reader.range(object, "range");
  // May be null after a failed read. Both helpers below get at it through the reader and return
  // early when their list is missing.
  const json* context = reader.object(object, "context");
  check_code_action_diagnostics(reader, context);
  out.only = code_action_only(reader, context);
  (void)reader.optional_integer(context, "triggerKind");
  return reader.finish(std::move(out));
}

Result<RangeParams> decode_inlay_hint_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  reader.progress_tokens(object);
  std::string uri = reader.text_document_uri(object);
  LspRange range = reader.range(object, "range");
  // The same structure as for range formatting, but without any options to check.
  return reader.finish(RangeParams{std::move(uri), range});
}

Result<WorkspaceSymbolParams> decode_workspace_symbol_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  reader.progress_tokens(object);
  return reader.finish(WorkspaceSymbolParams{reader.string(object, "query")});
}

Result<std::vector<FileRename>> decode_rename_files_params(const json& params) {
  MemberReader reader;
  const json* files = reader.array(reader.params(params), "files");
  std::vector<FileRename> out;
  if (files != nullptr) {
    for (const json& file : *files) {
      if (!file.is_object()) reader.fail(wrong_type("files", "objects", file));
      // Stops at the first bad entry, whether it is not an object or had a bad member in the round
      // before. Without the break, the reads below would be applied to a value that is not an
      // object.
      if (reader.failed()) break;
      // Both URIs are taken as plain strings here, not through document_uri as in hierarchy_item,
      // so a caller must not assume that the reader's document URI check was applied.
      std::string old_uri = reader.string(&file, "oldUri");
      out.push_back(FileRename{std::move(old_uri), reader.string(&file, "newUri")});
    }
  }
  return reader.finish(std::move(out));
}

Result<std::unique_ptr<CallHierarchyItem>> decode_incoming_calls_params(const json& params) {
  return decode_hierarchy_item_params(params);
}

Result<std::unique_ptr<TypeHierarchyItem>> decode_supertypes_params(const json& params) {
  return decode_hierarchy_item_params(params);
}

Result<std::unique_ptr<TypeHierarchyItem>> decode_subtypes_params(const json& params) {
  return decode_hierarchy_item_params(params);
}

Result<PositionParams> decode_completion_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  PositionParams out = position_params(reader, object);
  // The context is optional and only checked for its types; nothing from it reaches the result.
  if (const json* context = reader.object(object, "context", false)) {
    (void)reader.integer(context, "triggerKind");
    (void)reader.optional_string(context, "triggerCharacter");
  }
  return reader.finish(std::move(out));
}

// Returns the whole item as the client sent it, since only "label" is checked and the other
// members are carried along unread.
Result<std::unique_ptr<json>> decode_completion_resolve_params(const json& params) {
  MemberReader reader;
  const json* item = reader.params(params);
  (void)reader.string(item, "label");
  // Leaves before the copy is made; the null pointer is just a value for finish, which reports the
  // failure.
  if (reader.failed()) return reader.finish(std::unique_ptr<json>());
  return std::make_unique<json>(params);
}

Result<DocumentDiagnosticParams> decode_document_diagnostic_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  DocumentParams document = document_params(reader, object);
  (void)reader.optional_string(object, "identifier");
  // Optional, so a first request without an earlier result decodes to an empty optional.
  std::optional<std::string> previous = reader.optional_string(object, "previousResultId");
  return reader.finish(DocumentDiagnosticParams{std::move(document.uri), std::move(previous)});
}

Result<PositionParams> decode_prepare_type_hierarchy_params(const json& params) {
  return decode_position_params(params);
}

Result<std::unique_ptr<CallHierarchyItem>> decode_outgoing_calls_params(const json& params) {
  return decode_hierarchy_item_params(params);
}

Result<PositionParams> decode_definition_params(const json& params) { return decode_position_params(params); }

Result<DocumentParams> decode_formatting_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  DocumentParams out = document_params(reader, object);
  // Runs after the document is read and adds only possible failures; the result is the document's
  // URI alone.
  check_formatting_options(reader, object);
  return reader.finish(std::move(out));
}

Result<ReferenceParams> decode_references_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  PositionParams position = position_params(reader, object);
  // If "context" cannot be read, the null pointer goes on to the boolean read and the failure
  // surfaces in finish.
  bool include = reader.boolean(reader.object(object, "context"), "includeDeclaration");
  return reader.finish(ReferenceParams{std::move(position.uri), position.position, include});
}

Result<DocumentParams> decode_document_link_params(const json& params) { return decode_document_params(params); }
Result<PositionParams> decode_prepare_rename_params(const json& params) { return decode_position_params(params); }

Result<SelectionRangeParams> decode_selection_range_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  DocumentParams document = document_params(reader, object);
  SelectionRangeParams out{std::move(document.uri), {}};
  if (const json* positions = reader.array(object, "positions")) {
    // The array's size is known, so the list is allocated once.
    out.positions.reserve(positions->size());
    for (const json& position : *positions) {
      out.positions.push_back(reader.position_value(position, "positions"));
      // Tested after the push, so the list may end with one placeholder entry for the bad
      // position; finish keeps that list from the caller. An empty array gives an empty list.
      if (reader.failed()) break;
    }
  }
  return reader.finish(std::move(out));
}

Result<RequestId> decode_cancel_params(const json& params) {
  MemberReader reader;
  const json* object = reader.params(params);
  if (object != nullptr) {
    auto found = object->find("id");
    // Text ids are taken here and everything else goes to the integer read below, which also deals
    // with a missing id. The type is kept because RequestId compares it too: cancelling "7" does
    // not match a request with the number 7.
    if (found != object->end() && found->is_string()) return RequestId{found->get<std::string>()};
  }
  int64_t id = reader.integer(object, "id");
  return reader.finish(RequestId{id});
}

}  // namespace quelm::protocol
