/*
 * Feeds JSON request parameters to the decoders and checks which they accept. A table gives, for
 * each request, a decoder, a valid value, pointers to required members and replacements of a wrong
 * type; one test derives its broken inputs from that table by deleting, nulling or replacing one
 * member at a time. Separate tests cover the URI rule, the values that reach the decoded
 * structures, and cancel ids. The sample constants are shared by the table and the tests, so
 * changing one of them changes many cases at once.
 */
#include "protocol/request_params.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::protocol {
namespace {

using nlohmann::json;

// Gives decoders with different result types one common signature so that they fit in a single
// table. Only success or failure survives; the decoded value and any error are dropped.
template <class Decode>
std::function<bool(const json&)> ok(Decode decode) {
  return [decode](const json& params) { return decode(params).has_value(); };
}

// In nlohmann a braced list of pairs that each start with a string becomes an object, and any
// other braced list becomes an array. The data member of ITEM below is therefore the array [1,2].
const json DOCUMENT = {{"uri", "file:///w/a.jl"}};
const json POSITION = {{"line", 2}, {"character", 4}};
const json RANGE = {{"start", POSITION}, {"end", {{"line", 3}, {"character", 0}}}};
const json OPTIONS = {{"tabSize", 2}, {"insertSpaces", true}, {"trimTrailingWhitespace", true}, {"custom", "x"}};
const json ITEM = {
    {"name", "f"},   {"kind", 12}, {"uri", "file:///w/a.jl"}, {"range", RANGE}, {"selectionRange", RANGE},
    {"data", {1, 2}}};

// Members of `extra` are added at the top level and replace those already there. The update does
// not merge nested objects, so an extra "position" would replace the whole position.
json at_position(json extra = json::object()) {
  json params = {{"textDocument", DOCUMENT}, {"position", POSITION}};
  params.update(extra);
  return params;
}

json on_document(json extra = json::object()) {
  json params = {{"textDocument", DOCUMENT}};
  params.update(extra);
  return params;
}

// One row of the table. A pointer in `required` must exist in `valid` and end in an object member,
// because the test erases it by key; one ending in an array index would make the erase throw. A
// pointer in `wrong` may end in an index, as "/files/0" does, or name a member that `valid` lacks.
struct DecoderCase {
  const char* method;
  std::function<bool(const json&)> decode;
  json valid;
  // JSON pointers of the members the structure requires.
  std::vector<std::string> required;
  // A member set to a value of the wrong type.
  std::vector<std::pair<std::string, json>> wrong;
};

const std::vector<std::string> POSITION_REQUIRED = {"/textDocument", "/textDocument/uri", "/position", "/position/line",
                                                    "/position/character"};
// The value 4294967296 is 2^32, one more than an unsigned 32-bit integer can hold, so it must be
// refused, not wrapped to 0. The "/workDoneToken" entry adds a member that most valid values here
// do not have.
const std::vector<std::pair<std::string, json>> POSITION_WRONG = {
    {"/position/line", -1},       {"/position/line", "2"},
    {"/position/character", 1.5}, {"/position/character", 4294967296},
    {"/textDocument/uri", 7},     {"/textDocument", "file:///w/a.jl"},
    {"/workDoneToken", true}};

// Takes the list by value, so the shared POSITION_REQUIRED stays unchanged for the other rows.
std::vector<std::string> plus(std::vector<std::string> list, std::initializer_list<std::string> more) {
  list.insert(list.end(), more);
  return list;
}

// Optional structures may still have required members: signatureHelp lists "/context/triggerKind"
// but not "/context", while references lists "/context" itself. A pointer missing from a row does
// not show that the member is optional, since foldingRange lists the uri but not the
// "/textDocument" around it.
std::vector<DecoderCase> decoder_cases() {
  // The extra braces around the diagnostics and files entries make arrays of one object, which
  // lets pointers such as "/files/0/oldUri" resolve. In the formatting row, 1e3 is stored as a
  // floating-point number and 4294967295 exceeds the signed 32-bit maximum of 2147483647; both
  // must be refused for a custom option.
  return {
      {"hover", ok(decode_hover_params), at_position({{"workDoneToken", "t"}}), POSITION_REQUIRED, POSITION_WRONG},
      {"signatureHelp",
       ok(decode_signature_help_params),
       at_position({{"context", {{"triggerKind", 2}, {"triggerCharacter", "("}, {"isRetrigger", false}}}}),
       plus(POSITION_REQUIRED, {"/context/triggerKind", "/context/isRetrigger"}),
       {{"/context/isRetrigger", 1}, {"/context", 3}}},
      {"documentHighlight", ok(decode_document_highlight_params), at_position(), POSITION_REQUIRED, POSITION_WRONG},
      {"rename",
       ok(decode_rename_params),
       at_position({{"newName", "g"}}),
       plus(POSITION_REQUIRED, {"/newName"}),
       {{"/newName", 3}}},
      {"prepareCallHierarchy", ok(decode_prepare_call_hierarchy_params), at_position(), POSITION_REQUIRED, {}},
      {"documentSymbol",
       ok(decode_document_symbol_params),
       on_document(),
       {"/textDocument", "/textDocument/uri"},
       {{"/partialResultToken", json::object()}}},
      {"foldingRange", ok(decode_folding_range_params), on_document(), {"/textDocument/uri"}, {}},
      {"semanticTokens", ok(decode_semantic_tokens_params), on_document(), {"/textDocument/uri"}, {}},
      {"semanticTokens/full/delta",
       ok(decode_semantic_tokens_delta_params),
       on_document({{"previousResultId", "1"}}),
       {"/textDocument/uri", "/previousResultId"},
       {{"/previousResultId", 1}}},
      {"rangeFormatting",
       ok(decode_range_formatting_params),
       on_document({{"range", RANGE}, {"options", OPTIONS}}),
       {"/textDocument/uri", "/range", "/range/start", "/range/end/line", "/options", "/options/tabSize",
        "/options/insertSpaces"},
       {{"/options/tabSize", -2}, {"/options/custom", json::array()}, {"/options/trimTrailingWhitespace", "yes"}}},
      {"codeAction",
       ok(decode_code_action_params),
       on_document({{"range", RANGE},
                    {"context", {{"diagnostics", {{{"range", RANGE}, {"message", "m"}}}}, {"only", {"quickfix"}}}}}),
       {"/textDocument/uri", "/range", "/context", "/context/diagnostics", "/context/diagnostics/0/message",
        "/context/diagnostics/0/range"},
       {{"/context/only", "quickfix"}, {"/context/only/0", 1}, {"/context/triggerKind", "1"}}},
      {"inlayHint",
       ok(decode_inlay_hint_params),
       on_document({{"range", RANGE}}),
       {"/textDocument/uri", "/range", "/range/end/character"},
       {{"/range", json::array()}}},
      {"workspaceSymbol", ok(decode_workspace_symbol_params), json{{"query", "f"}}, {"/query"}, {{"/query", 1}}},
      {"willRenameFiles",
       ok(decode_rename_files_params),
       json{{"files", {{{"oldUri", "file:///a.jl"}, {"newUri", "file:///b.jl"}}}}},
       {"/files", "/files/0/oldUri", "/files/0/newUri"},
       {{"/files/0", "a"}, {"/files/0/newUri", 2}}},
      {"incomingCalls",
       ok(decode_incoming_calls_params),
       json{{"item", ITEM}},
       {"/item", "/item/name", "/item/kind", "/item/uri", "/item/range", "/item/selectionRange"},
       {{"/item/kind", "function"}, {"/item/uri", "a.jl"}, {"/item/tags", {"x"}}}},
      {"supertypes", ok(decode_supertypes_params), json{{"item", ITEM}}, {"/item/name"}, {{"/item/detail", 1}}},
      {"subtypes", ok(decode_subtypes_params), json{{"item", ITEM}}, {"/item/selectionRange"}, {}},
      {"completion",
       ok(decode_completion_params),
       at_position({{"context", {{"triggerKind", 2}}}}),
       plus(POSITION_REQUIRED, {"/context/triggerKind"}),
       {{"/context/triggerCharacter", 1}}},
      {"definition", ok(decode_definition_params), at_position(), POSITION_REQUIRED, {}},
      {"formatting",
       ok(decode_formatting_params),
       on_document({{"options", OPTIONS}}),
       {"/textDocument/uri", "/options", "/options/tabSize", "/options/insertSpaces"},
       {{"/options/insertSpaces", 1}, {"/options/custom", 1e3}, {"/options/custom", 4294967295}}},
      {"references",
       ok(decode_references_params),
       at_position({{"context", {{"includeDeclaration", false}}}}),
       plus(POSITION_REQUIRED, {"/context", "/context/includeDeclaration"}),
       {{"/context/includeDeclaration", "no"}}},
      {"documentLink", ok(decode_document_link_params), on_document(), {"/textDocument/uri"}, {}},
      {"prepareRename", ok(decode_prepare_rename_params), at_position(), POSITION_REQUIRED, {}},
      {"selectionRange",
       ok(decode_selection_range_params),
       on_document({{"positions", {POSITION, POSITION}}}),
       {"/textDocument/uri", "/positions", "/positions/1/line"},
       {{"/positions/0", 1}, {"/positions", POSITION}}},
  };
}

// Works on its own copy, so one valid value serves every removal. For "/range/end/line" the parent
// is "/range/end" and the erased key is "line".
json without(json params, const std::string& pointer) {
  json::json_pointer path(pointer);
  // The parent of a top-level pointer such as "/position" is the empty pointer, which names the
  // whole value, so top-level members need no special case.
  params[path.parent_pointer()].erase(path.back());
  return params;
}

// The expectations do not stop the test, so one run reports every failing row; the method name in
// each message tells the rows apart.
TEST(RequestParams, EachMethodDecodesItsStructureAndRefusesWhatItRequires) {
  for (const DecoderCase& c : decoder_cases()) {
    EXPECT_TRUE(c.decode(c.valid)) << c.method;
    // A default json is null, not an empty object.
    EXPECT_FALSE(c.decode(json())) << c.method << ": no parameters";
    EXPECT_FALSE(c.decode(json::array())) << c.method << ": an array";
    // Unknown members must be ignored, so that a client sending more than the structure defines is
    // still served.
    json extra = c.valid;
    extra["unknownMember"] = {{"any", "thing"}};
    EXPECT_TRUE(c.decode(extra)) << c.method << ": a member the structure does not define";
    for (const std::string& pointer : c.required) {
      EXPECT_FALSE(c.decode(without(c.valid, pointer))) << c.method << ": without " << pointer;
      // Null in place of a required member counts the same as leaving it out.
      json nulled = c.valid;
      nulled[json::json_pointer(pointer)] = nullptr;
      EXPECT_FALSE(c.decode(nulled)) << c.method << ": null " << pointer;
    }
    for (const auto& [pointer, value] : c.wrong) {
      json changed = c.valid;
      // Assigning through a pointer creates a missing last member. For incomingCalls this adds
      // "tags" as ["x"] to an item that had none.
      changed[json::json_pointer(pointer)] = value;
      EXPECT_FALSE(c.decode(changed)) << c.method << ": " << pointer << " = " << value.dump();
    }
  }
}

// A scheme has to start with a letter and may go on with digits, plus, dot and minus, as in
// "x+y.z-1:rest". Each percent sign needs two hex digits after it: "%C3%A9" passes, while "%2.",
// "%zz" and a trailing "%" fail. A raw space is accepted.
TEST(RequestParams, UrisAreRefusedOnlyWithoutASchemeOrWithABrokenEscape) {
  const std::pair<const char*, bool> cases[] = {
      {"file:///w/a.jl", true},
      {"untitled:Untitled-1", true},
      {"file:///w/a b.jl", true},
      {"file:///w/%C3%A9.jl", true},
      {"x+y.z-1:rest", true},
      {"/w/a.jl", false},
      {"a.jl", false},
      {":a", false},
      {"1file:///a.jl", false},
      {"file:///w/a%2.jl", false},
      {"file:///w/a%zz.jl", false},
      {"file:///w/a%", false},
  };
  // Each URI is tried three ways: directly, as the document of a position request and inside a
  // hierarchy item. This shows that the decoders apply the same rule at both nesting depths.
  for (const auto& [uri, accepted] : cases) {
    EXPECT_EQ(acceptable_document_uri(uri), accepted) << uri;
    json params = at_position();
    params["textDocument"]["uri"] = uri;
    EXPECT_EQ(decode_hover_params(params).has_value(), accepted) << uri;
    json item = {{"item", ITEM}};
    item["item"]["uri"] = uri;
    EXPECT_EQ(decode_subtypes_params(item).has_value(), accepted) << uri;
  }
}

TEST(RequestParams, PassOnWhatTheJobsCarry) {
  Result<ReferenceParams> references =
      decode_references_params(at_position({{"context", {{"includeDeclaration", true}}}}));
  // ASSERT ends the test here on failure, so the lines below never dereference a failed result.
  ASSERT_TRUE(references);
  EXPECT_EQ(references->uri, "file:///w/a.jl");
  EXPECT_EQ(references->position, (LspPosition{2, 4}));
  EXPECT_TRUE(references->include_declaration);

  // An empty list is a valid request; it must not be treated like a missing "positions".
  Result<SelectionRangeParams> none = decode_selection_range_params(on_document({{"positions", json::array()}}));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->positions.empty());

  Result<CodeActionParams> actions = decode_code_action_params(
      on_document({{"range", RANGE}, {"context", {{"diagnostics", json::array()}, {"only", {"", "refactor"}}}}}));
  ASSERT_TRUE(actions);
  // The empty string has to survive decoding as an entry of its own, in its original place.
  EXPECT_EQ(actions->only, (std::vector<std::string>{"", "refactor"}));
  EXPECT_EQ(actions->range.end, (LspPosition{3, 0}));

  Result<std::unique_ptr<CallHierarchyItem>> item = decode_incoming_calls_params(json{{"item", ITEM}});
  ASSERT_TRUE(item);
  // The result holds a unique_ptr, hence the double dereference.
  EXPECT_EQ((*item)->kind, 12);
  EXPECT_EQ((*item)->data, json({1, 2}));
}

// The ids 7 and "7" stay different: neither kind is converted to the other, so a cancel can name
// exactly the request meant. A fraction or a missing id is refused.
TEST(RequestParams, CancelIdsAreIntegersOrTexts) {
  EXPECT_EQ(decode_cancel_params(json{{"id", 7}}), (RequestId{int64_t{7}}));
  EXPECT_EQ(decode_cancel_params(json{{"id", "7"}}), (RequestId{std::string("7")}));
  EXPECT_FALSE(decode_cancel_params(json{{"id", 7.5}}));
  EXPECT_FALSE(decode_cancel_params(json::object()));
}

}  // namespace
}  // namespace quelm::protocol
