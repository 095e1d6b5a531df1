/*
 * Checks how the parameters of the initialize request are decoded: a full set, one with members
 * absent or null, and a series of malformed ones. Absent and null mean the same and leave the
 * optionals empty and the flags false, whereas a value of the wrong type fails the whole decoding.
 */
#include "protocol/initialize_params.hpp"

#include <gtest/gtest.h>

namespace quelm::protocol {
namespace {

using nlohmann::json;

TEST(InitializeParams, ReadsRootsFlagsAndOptions) {
  json params = json::parse(R"({
    "processId": 12, "rootPath": "/ignored", "rootUri": "file:///r",
    "workspaceFolders": [{"uri": "file:///a", "name": "a"}],
    "initializationOptions": {"x": 1},
    "capabilities": {
      "general": {"positionEncodings": ["utf-16", "utf-8"]},
      "workspace": {"didChangeWatchedFiles": {"dynamicRegistration": true},
                    "diagnostics": {"refreshSupport": true}, "inlayHint": {"refreshSupport": false}},
      "textDocument": {"diagnostic": {}},
      "window": {"workDoneProgress": true}
    }})");
  Result<InitializeParams> decoded = decode_initialize_params(params);
  ASSERT_TRUE(decoded.has_value()) << decoded.error();
  EXPECT_EQ(decoded->root_uri->text(), "file:///r");
  ASSERT_EQ(decoded->workspace_folders->size(), 1u);
  EXPECT_EQ((*decoded->workspace_folders)[0].uri.text(), "file:///a");
  EXPECT_EQ(decoded->initialization_options, json({{"x", 1}}));
  const ClientCapabilities& caps = decoded->capabilities;
  // The client's order is kept, which matters because the protocol lists encodings by preference.
  EXPECT_EQ(caps.position_encodings, (std::vector<std::string>{"utf-16", "utf-8"}));
  EXPECT_TRUE(caps.watched_files_dynamic_registration);
  EXPECT_TRUE(caps.diagnostic_refresh);
  EXPECT_FALSE(caps.inlay_hint_refresh);
  // Here the empty "diagnostic" object is enough: its presence means support, unlike the flags
  // that are read from a boolean inside.
  EXPECT_TRUE(caps.pull_diagnostics);
  EXPECT_TRUE(caps.work_done_progress);
}

TEST(InitializeParams, AbsentAndNullLeaveEverythingClear) {
  Result<InitializeParams> decoded = decode_initialize_params(json::parse(
      R"({"rootUri": null, "workspaceFolders": null, "initializationOptions": null,
          "capabilities": {"textDocument": {}, "window": {"workDoneProgress": false}}})"));
  ASSERT_TRUE(decoded.has_value()) << decoded.error();
  EXPECT_FALSE(decoded->root_uri.has_value());
  EXPECT_FALSE(decoded->workspace_folders.has_value());
  // A null for the options counts as none given, not as a JSON null held in the optional.
  EXPECT_FALSE(decoded->initialization_options.has_value());
  // "textDocument" is present but has no "diagnostic" member, so the flag stays false.
  EXPECT_FALSE(decoded->capabilities.pull_diagnostics);
  EXPECT_FALSE(decoded->capabilities.work_done_progress);
  EXPECT_TRUE(decode_initialize_params(json::object())->workspace_folders == std::nullopt);
}

TEST(InitializeParams, WrongTypesAndBadUrisFail) {
  // Every string is valid JSON, so the refusal has to come from the decoder and not from
  // json::parse. One bad member is enough, however deep it sits: a number among the encodings, a
  // space in a folder's URI, or a folder with no URI at all.
  for (const char* bad : {
           R"([])",
           R"("x")",
           R"({"processId": "12"})",
           R"({"rootUri": "not a uri"})",
           R"({"rootUri": 5})",
           R"({"workspaceFolders": {}})",
           R"({"workspaceFolders": [{"uri": "file:///a b", "name": "a"}]})",
           R"({"workspaceFolders": [{"name": "a"}]})",
           R"({"capabilities": []})",
           R"({"capabilities": {"general": {"positionEncodings": [8]}}})",
           R"({"capabilities": {"window": {"workDoneProgress": "yes"}}})",
           R"({"clientInfo": {"name": 3}})",
       }) {
    EXPECT_FALSE(decode_initialize_params(json::parse(bad)).has_value()) << bad;
  }
}

}  // namespace
}  // namespace quelm::protocol
