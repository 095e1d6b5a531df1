// The document notifications as the client sends them, through channels to
// what the client and the analysis thread receive.

#include "server/documents/document_notifications.hpp"

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

using namespace quelm;
using namespace quelm::server;
using nlohmann::json;

namespace {

// Keeps the receiving ends of the three channels, so that whatever a notification sends stays
// queued until one of the helpers below drains it.
class DocumentNotificationsTest : public ::testing::Test {
 protected:
  bool notify(const char* method, const char* params) {
    // The params are parsed here, so a case must hold well-formed JSON; `json::parse` throws on
    // anything else. Wrong shapes, such as a number in place of a list, do get through to the code
    // under test.
    return on_document_notification(documents, protocol::Notification{method, json::parse(params)});
  }

  // The client's messages so far, as "METHOD" or "METHOD MESSAGE" for warnings.
  std::vector<std::string> client_messages() {
    std::vector<std::string> out;
    // Reads until the channel is empty, so each call gives only what was sent since the call
    // before. That is what lets one fixture check many notifications in turn.
    while (std::optional<protocol::Message> message = take(client.receiver)) {
      const auto& notification = std::get<protocol::Notification>(*message);
      std::string line = notification.method;
      if (notification.method == "window/logMessage") line += " " + notification.params["message"].get<std::string>();
      if (notification.method == "textDocument/publishDiagnostics")
        line += " " + std::to_string(notification.params["diagnostics"].size());
      out.push_back(line);
    }
    return out;
  }

  // The re-index requests so far: the path, or "all".
  std::vector<std::string> reindex_requests() {
    std::vector<std::string> out;
    while (std::optional<ReindexRequest> request = take(reindex.receiver))
      out.push_back(request->path ? request->path->string() : "all");
    return out;
  }

  // Counts the queued updates and drops them; their contents are not looked at here.
  size_t updates_sent() {
    size_t count = 0;
    while (take(updates.receiver)) ++count;
    return count;
  }

  template <class T>
  static std::optional<T> take(const Receiver<T>& receiver) {
    // Does not wait: an empty channel gives nullopt, which ends the loops of the helpers above.
    TryRecv<T> got = receiver.try_recv();
    return std::move(got.value);
  }

  // Members are initialised in the order of their declaration. The variable is therefore set up
  // before `documents` is built, and the channels exist before their senders are passed to it.
  quelm::testing::ScopedEnvironment quelm_config{"QUELM_CONFIG", std::nullopt};
  Channel<protocol::Message> client = make_channel<protocol::Message>();
  Channel<DocumentUpdate> updates = make_channel<DocumentUpdate>();
  Channel<ReindexRequest> reindex = make_channel<ReindexRequest>();
  DocumentState documents{client.sender, updates.sender, reindex.sender, text::PositionEncoding::Utf16, false};
};

// All cases run against the same `documents`, so their order matters. The undecodable change at
// version 3 makes the server forget `untitled:a`, the change at version 4 then sends nothing, and
// only the second `didOpen` brings an update again.
TEST_F(DocumentNotificationsTest, WhatEachSends) {
  const char* open = R"({"textDocument": {"uri": "untitled:a", "languageId": "julia", "version": 1, "text": "x"}})";
  struct Case {
    const char* method;
    const char* params;
    // Beginnings of the expected messages, not whole ones, so a case can stop before the details
    // of an error text.
    std::vector<std::string> client;
    size_t updates;
    // A case that leaves this out expects no re-index request.
    std::vector<std::string> reindex = {};
  };
  const Case cases[] = {
      {"textDocument/didOpen", open, {}, 1},
      {"textDocument/didOpen", R"({"textDocument": {"uri": "untitled:b", "version": 1}})", {}, 0},
      {"textDocument/didChange",
       R"({"textDocument": {"uri": "untitled:a", "version": 2},
        "contentChanges": [{"text": "y"}]})",
       {},
       1},
      {"textDocument/didChange",
       R"({"textDocument": {"uri": "untitled:zz", "version": 2}, "contentChanges": 5})",
       {},
       0},
      {"textDocument/didChange",
       R"({"textDocument": {"uri": "untitled:a", "version": 3}, "contentChanges": 5})",
       {"textDocument/publishDiagnostics 0",
        "window/logMessage could not apply the changes to untitled:a; reopen the document"},
       0},
      {"textDocument/didChange",
       R"({"textDocument": {"uri": "untitled:a", "version": 4},
        "contentChanges": [{"text": "z"}]})",
       {},
       0},
      {"textDocument/didOpen", open, {}, 1},
      {"textDocument/didClose", R"({"textDocument": {"uri": "untitled:a"}})", {"textDocument/publishDiagnostics 0"}, 0},
      {"textDocument/didClose", R"({"textDocument": {}})", {}, 0},
      {"textDocument/didSave",
       R"({"textDocument": {"uri": "file:///nowhere/quelm.toml"}})",
       {},
       0,
       {"/nowhere/quelm.toml"}},
      {"textDocument/didSave", R"({"textDocument": {"uri": "untitled:a"}})", {}, 0},
      {"textDocument/didSave", R"({"textDocument": {"uri": "file:///w/Project.toml"}})", {}, 0, {"all"}},
      {"workspace/didRenameFiles",
       R"({"files": [{"oldUri": "file:///w/src/a.jl", "newUri": "file:///w/src/b.jl"}]})",
       {},
       0,
       {"/w/src/a.jl", "/w/src/b.jl"}},
      {"workspace/didRenameFiles", R"({"files": [{"oldUri": "file:///w/src/a.jl"}]})", {}, 0},
      // One request per changed file, or one full request when a project
      // or manifest file is among them.
      {"workspace/didChangeWatchedFiles",
       R"({"changes": [{"uri": "file:///w/src/a.jl", "type": 2}, {"uri": "file:///w/src/b.jl", "type": 3}]})",
       {},
       0,
       {"/w/src/a.jl", "/w/src/b.jl"}},
      {"workspace/didChangeWatchedFiles",
       R"({"changes": [{"uri": "file:///w/src/a.jl", "type": 2}, {"uri": "file:///w/Manifest-v1.11.toml", "type": 1}]})",
       {},
       0,
       {"all"}},
      {"workspace/didChangeConfiguration",
       R"({"settings": {"other": 1}})",
       {"window/logMessage invalid client settings (kept previous): "},
       0},
      {"workspace/didChangeConfiguration", R"({"settings": null})", {}, 0},
  };
  for (const Case& c : cases) {
    // True says that the method is known, not that its params were usable: the `didOpen` without a
    // text and the `didClose` without a URI return true as well and send nothing.
    EXPECT_TRUE(notify(c.method, c.params)) << c.method;
    std::vector<std::string> got = client_messages();
    // Must stop the test on a mismatch, since the loop after it indexes `c.client` by the
    // positions of `got`.
    ASSERT_EQ(got.size(), c.client.size()) << c.method << " " << c.params;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].starts_with(c.client[i])) << got[i];
    EXPECT_EQ(updates_sent(), c.updates) << c.method << " " << c.params;
    EXPECT_EQ(reindex_requests(), c.reindex) << c.method << " " << c.params;
  }
  // A method that is not handled is the one case here that gives false.
  EXPECT_FALSE(notify("textDocument/didFold", "{}"));
}

}  // namespace
