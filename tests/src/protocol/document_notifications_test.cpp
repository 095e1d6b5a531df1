// Decoding the document notifications' parameters, and the publish the
// server sends.

#include "protocol/document_notifications.hpp"

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::protocol;
using nlohmann::json;

namespace {

TEST(DocumentNotifications, DidChange) {
  struct Case {
    const char* params;
    bool decodes;
  };
  // Each row is well-formed JSON, so json::parse succeeds and only the decoder's verdict is
  // tested. An empty change list is fine but a missing one is not; the version must be an integer,
  // and 4294967296, which is 2 to the 32nd, is too large. A range is optional, but a negative line
  // in it fails the whole notification. Rows 2 and 3 are used again by index below, so new rows
  // belong after them.
  const Case cases[] = {
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 2}, "contentChanges": []})", true},
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 2}, "contentChanges": [{"text": "x"}]})", true},
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 2}, "contentChanges": [{"text": "x",
          "range": {"start": {"line": 0, "character": 1}, "end": {"line": 2, "character": 3}}, "rangeLength": 99}]})",
       true},
      {R"({"textDocument": {"uri": "file:///a.jl"}, "contentChanges": []})", false},
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 2.5}, "contentChanges": []})", false},
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 4294967296}, "contentChanges": []})", false},
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 2}})", false},
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 2}, "contentChanges": [{"range": null}]})", false},
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 2}, "contentChanges": [{"text": "x",
          "range": {"start": {"line": -1, "character": 0}, "end": {"line": 0, "character": 0}}}]})",
       false},
      {R"({"textDocument": {"uri": "file:///a.jl", "version": 2}, "contentChanges": [7]})", false},
      {R"([1])", false},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_did_change(json::parse(c.params)).has_value(), c.decodes) << c.params;
  // The row with a range also carries a "rangeLength" of 99 that disagrees with its text; decoding
  // succeeds regardless.
  Result<DidChangeParams> decoded = decode_did_change(json::parse(cases[2].params));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->uri.text(), "file:///a.jl");
  EXPECT_EQ(decoded->version, 2);
  ASSERT_EQ(decoded->changes.size(), 1u);
  EXPECT_EQ(decoded->changes[0].text, "x");
  // Range is optional, so its presence is asserted before the fields behind it are read.
  ASSERT_TRUE(decoded->changes[0].range);
  EXPECT_EQ(decoded->changes[0].range->start_character, 1u);
  EXPECT_EQ(decoded->changes[0].range->end_line, 2u);
  // What an undecodable change still tells.
  Result<text::Uri> uri = decode_document_uri(json::parse(cases[3].params));
  // That row has no version, so decode_did_change refuses it, yet the URI alone can still be read
  // and the document identified.
  ASSERT_TRUE(uri);
  EXPECT_EQ(uri->text(), "file:///a.jl");
}

TEST(DocumentNotifications, OthersDecode) {
  // The numeric "languageId" does not fail the decoding, and a negative version is kept as it is.
  // Leaving out the text does fail, as the next case shows.
  Result<DidOpenParams> open = decode_did_open(
      json::parse(R"({"textDocument": {"uri": "untitled:Untitled-1", "languageId": 3, "version": -1, "text": "x"}})"));
  ASSERT_TRUE(open);
  EXPECT_EQ(open->version, -1);
  EXPECT_EQ(open->text, "x");
  EXPECT_FALSE(decode_did_open(json::parse(R"({"textDocument": {"uri": "file:///a.jl", "version": 1}})")));
  Result<std::vector<text::Uri>> files = decode_watched_files(
      json::parse(R"({"changes": [{"uri": "file:///a/quelm.toml", "type": 2}, {"uri": "file:///b.jl"}]})"));
  ASSERT_TRUE(files);
  // The second change has no "type" and is still listed, in its original place.
  ASSERT_EQ(files->size(), 2u);
  EXPECT_EQ((*files)[1].text(), "file:///b.jl");
  EXPECT_EQ(*decode_configuration_settings(json::parse(R"({"settings": {"quelm": 1}})")),
            json::parse(R"({"quelm": 1})"));
  // A missing "settings" member decodes to a JSON null, which differs from a failure; parameters
  // that are not an object are the failure.
  EXPECT_TRUE(decode_configuration_settings(json::parse("{}"))->is_null());
  EXPECT_FALSE(decode_configuration_settings(json::parse("null")));
}

TEST(DocumentNotifications, Publish) {
  // The last field is what becomes the tag list: true gives "tags": [1], the protocol's number for
  // unnecessary code, and false leaves the member out.
  LspDiagnostic lint{{{0, 1}, {2, 3}}, 2, "unused-binding", "https://x/rules#unused-binding", "unused", true};
  LspDiagnostic syntax{{{0, 0}, {0, 0}}, 1, std::nullopt, std::nullopt, "bad", false};
  std::vector<LspDiagnostic> list = {lint, syntax};
  Notification with = publish_diagnostics("file:///a.jl", list, 0);
  EXPECT_EQ(with.method, "textDocument/publishDiagnostics");
  // Compared as JSON values, so key order and spacing do not matter, but any extra member would
  // fail. The second diagnostic thus proves that an absent code and link are omitted rather than
  // written as null. Version 0 must appear, as it is a real version and not a sign of none.
  EXPECT_EQ(with.params, json::parse(R"({"uri": "file:///a.jl", "version": 0, "diagnostics": [
    {"range": {"start": {"line": 0, "character": 1}, "end": {"line": 2, "character": 3}}, "severity": 2,
     "code": "unused-binding", "codeDescription": {"href": "https://x/rules#unused-binding"}, "source": "quelm",
     "message": "unused", "tags": [1]},
    {"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}}, "severity": 1,
     "source": "quelm", "message": "bad"}]})"));
  Notification without = publish_diagnostics("file:///a.jl", {}, std::nullopt);
  EXPECT_FALSE(without.params.contains("version"));
  // An empty list must still be sent as an array, since that is how a client is told to clear a
  // file's earlier diagnostics.
  EXPECT_EQ(without.params["diagnostics"], json::array());
}

}  // namespace
