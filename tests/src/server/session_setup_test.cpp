/*
 * Checks how the client's initialize parameters become the settings of a session: position
 * encoding, hover format, workspace roots and the registration of watched files. The tests give
 * the parameters as JSON text to setup_of, which decodes them and passes the result to
 * session_setup. No server is started and no state is shared between cases.
 */
#include <gtest/gtest.h>

#include "server/run_server.hpp"

namespace quelm::server {
namespace {

using nlohmann::json;

// Parameters that do not decode are reported with their text, and default settings are returned so
// the remaining cases still run.
SessionSetup setup_of(const char* params) {
  Result<protocol::InitializeParams> decoded = protocol::decode_initialize_params(json::parse(params));
  EXPECT_TRUE(decoded.has_value()) << params;
  return decoded ? session_setup(*decoded) : SessionSetup{};
}

TEST(SessionSetup, ChoosesUtf8WheneverOffered) {
  // The order of the list does not matter, as utf-8 wins from second place. Letter case does:
  // "UTF-8" is not recognised and leaves UTF-16.
  const std::pair<const char*, text::PositionEncoding> cases[] = {
      {R"({"capabilities": {"general": {"positionEncodings": ["utf-16", "utf-8"]}}})", text::PositionEncoding::Utf8},
      {R"({"capabilities": {"general": {"positionEncodings": ["UTF-8"]}}})", text::PositionEncoding::Utf16},
      {R"({"capabilities": {}})", text::PositionEncoding::Utf16},
  };
  for (auto [params, encoding] : cases) EXPECT_EQ(setup_of(params).encoding, encoding) << params;
}

// The client lists the formats it reads, the one it wants most first.
TEST(SessionSetup, PlainTextHoverWhenTheClientPutsItBeforeMarkdown) {
  // Formats other than the two known ones are passed over: ["html", "plaintext"] gives plain text.
  // An empty list counts as no wish.
  const std::pair<const char*, bool> cases[] = {
      {R"({"capabilities": {"textDocument": {"hover": {"contentFormat": ["plaintext"]}}}})", true},
      {R"({"capabilities": {"textDocument": {"hover": {"contentFormat": ["plaintext", "markdown"]}}}})", true},
      {R"({"capabilities": {"textDocument": {"hover": {"contentFormat": ["markdown", "plaintext"]}}}})", false},
      {R"({"capabilities": {"textDocument": {"hover": {"contentFormat": ["html", "plaintext"]}}}})", true},
      {R"({"capabilities": {"textDocument": {"hover": {"contentFormat": []}}}})", false},
      {R"({"capabilities": {"textDocument": {"hover": {}}}})", false},
      {R"({"capabilities": {}})", false},
  };
  for (auto [params, plain] : cases) EXPECT_EQ(setup_of(params).plain_text_hover, plain) << params;
  // A format that is not a string makes the whole decoding fail.
  EXPECT_FALSE(protocol::decode_initialize_params(
      json::parse(R"({"capabilities": {"textDocument": {"hover": {"contentFormat": [1]}}}})")));
}

TEST(SessionSetup, RootsFromFoldersOrTheRootUri) {
  using Paths = std::vector<std::filesystem::path>;
  // Folders come before rootUri, which is used when the list is empty; rootPath is not read. In
  // the last case /w/b/../a/ becomes /w/a, a duplicate that is dropped, and the untitled folder
  // has no path.
  const std::pair<const char*, Paths> cases[] = {
      {R"({"workspaceFolders": [], "rootUri": "file:///r"})", Paths{"/r"}},
      {R"({"rootUri": null})", Paths{}},
      {R"({"rootPath": "/r"})", Paths{}},
      {R"({"workspaceFolders": [{"uri": "file:///w/a", "name": "a"}, {"uri": "file:///w/b/../a/", "name": "b"},
                                {"uri": "untitled:x", "name": "x"}, {"uri": "file:///w/c", "name": "c"}],
           "rootUri": "file:///r"})",
       Paths{"/w/a", "/w/c"}},
  };
  for (const auto& [params, roots] : cases) EXPECT_EQ(setup_of(params).roots, roots) << params;
}

TEST(SessionSetup, WatchedFilesNeedARoot) {
  const char* dynamic = R"("capabilities": {"workspace": {"didChangeWatchedFiles": {"dynamicRegistration": true}}})";
  EXPECT_FALSE(setup_of((std::string("{") + dynamic + "}").c_str()).register_watched_files);
  // A folder without a file path gives no root, so nothing is registered even though the client
  // supports it.
  EXPECT_FALSE(
      setup_of((std::string(R"({"workspaceFolders": [{"uri": "untitled:x", "name": "x"}], )") + dynamic + "}").c_str())
          .register_watched_files);
  EXPECT_TRUE(setup_of((std::string(R"({"rootUri": "file:///r", )") + dynamic + "}").c_str()).register_watched_files);
}

}  // namespace
}  // namespace quelm::server
