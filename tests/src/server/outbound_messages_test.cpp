// What the main loop does with the background's diagnostics and refreshes.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "protocol/lsp_diagnostic.hpp"
#include "request_harness.hpp"

namespace quelm::server {

using namespace ide;
using quelm::protocol::LspDiagnostic;
namespace {

using nlohmann::json;

// Only the message varies, because sent() prints nothing else of a diagnostic.
LspDiagnostic outbound_problem(std::string message) {
  return LspDiagnostic{{}, 1, std::nullopt, std::nullopt, message};
}

// Tests hand a message straight to on_outbound on their own thread, with no loop running, and then
// read what arrived at the client's end of the harness.
class OutboundMessages : public ::testing::Test {
 protected:
  // Every message the client got since the last call: publishes as
  // "publish URI version [messages]", requests as their id.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    // Reads until the channel is empty, so each call also clears the way for the next check.
    while (std::optional<protocol::Message> message = test_harness::take_one(harness.client.receiver)) {
      if (auto* request = std::get_if<protocol::Request>(&*message)) {
        // A request gives its method and its id. The id must be text: std::get throws on an
        // integer one.
        out.push_back(fmt::format("{} {}", request->method, std::get<std::string>(request->id.value)));
        continue;
      }
      auto* notification = std::get_if<protocol::Notification>(&*message);
      // Responses and other notifications are dropped here, so an empty result only proves that no
      // request and no publish was sent.
      if (!notification || notification->method != "textDocument/publishDiagnostics") continue;
      const json& params = notification->params;
      std::string line = fmt::format("publish {}", params["uri"].get<std::string>());
      if (params.contains("version")) line += fmt::format(" v{}", params["version"].get<int>());
      // An empty list adds nothing, so a publish that clears a URI shows as the URI alone, with
      // its version if it has one.
      for (const json& diagnostic : params["diagnostics"])
        line += fmt::format(" {}", diagnostic["message"].get<std::string>());
      out.push_back(line);
    }
    return out;
  }
  void deliver(OutboundMessage message) { on_outbound(harness.state, std::move(message)); }

  test_harness::RequestHarness harness;
};

TEST_F(OutboundMessages, IncludeAndProjectDiagnosticsJoinTheLintOfTheirUri) {
  // Version 3 is what the publishes for this URI must carry. What opening itself sent is thrown
  // away next.
  harness.open("file:///w/a.jl", "x\n", 3);
  (void)sent();
  deliver({IncludeDiagnostics{"file:///w/a.jl", {outbound_problem("missing")}}});
  deliver({ProjectDiagnostics{"file:///w/Project.toml", {outbound_problem("bad")}}});
  deliver({IncludeDiagnostics{"file:///w/b.jl", {}}});  // not open: published without a version
  EXPECT_EQ(sent(), (std::vector<std::string>{"publish file:///w/a.jl v3 missing", "publish file:///w/Project.toml bad",
                                              "publish file:///w/b.jl"}));
  // The empty list takes the place of "missing" from before, and the client has to be told, so a
  // publish without messages goes out.
  deliver({IncludeDiagnostics{"file:///w/a.jl", {}}});
  EXPECT_EQ(sent(), (std::vector<std::string>{"publish file:///w/a.jl v3"}));
}

TEST_F(OutboundMessages, RefreshRequestsShareOneCounter) {
  harness.state.pull_diagnostics = true;
  harness.state.diagnostic_refresh_support = true;
  // Inlay hint refreshes depend on this flag of their own, which is switched off further down.
  harness.state.inlay_hint_refresh_support = true;
  deliver({DiagnosticRefresh{}});
  deliver({InlayHintRefresh{}});
  deliver({DiagnosticRefresh{}});
  // The number runs on across both kinds, 1, 2, 3, whatever the prefix, so no two requests share
  // an id.
  EXPECT_EQ(sent(), (std::vector<std::string>{"workspace/diagnostic/refresh quelm-diagnostic-refresh-1",
                                              "workspace/inlayHint/refresh quelm-inlay-hint-refresh-2",
                                              "workspace/diagnostic/refresh quelm-diagnostic-refresh-3"}));
  // Without the client's support the message is dropped and no request is sent.
  harness.state.inlay_hint_refresh_support = false;
  deliver({InlayHintRefresh{}});
  EXPECT_TRUE(sent().empty());
}

// New settings in pull mode: the client is asked to pull, numbered with the
// background's refreshes.
TEST_F(OutboundMessages, NewSettingsAskAPullingClientToPull) {
  harness.pull_diagnostics(true);
  harness.open("file:///w/a.jl", "x\n");
  (void)sent();
  // The settings change itself sends refresh 1, and the background's message after it gets 2 from
  // the same counter.
  harness.notify("workspace/didChangeConfiguration", {{"settings", {{"format", {{"line-width", 100}}}}}});
  deliver({DiagnosticRefresh{}});
  EXPECT_EQ(sent(), (std::vector<std::string>{"workspace/diagnostic/refresh quelm-diagnostic-refresh-1",
                                              "workspace/diagnostic/refresh quelm-diagnostic-refresh-2"}));
  // Outside pull mode the same notification leads to no refresh request.
  harness.pull_diagnostics(false);
  harness.notify("workspace/didChangeConfiguration", {{"settings", nullptr}});
  EXPECT_TRUE(sent().empty());
}

TEST_F(OutboundMessages, WithoutPullARefreshLintsTheOpenJuliaDocumentsAgain) {
  harness.open("file:///w/a.jl", "x\n");
  harness.open("file:///w/Project.toml", "name = \"A\"\n");
  // Empties the channel of updates left from opening the two documents, so that what is read later
  // comes from the refresh.
  while (test_harness::take_one(harness.updates.receiver)) {
  }
  deliver({DiagnosticRefresh{}});
  // Exactly one update follows, for the Julia file; the project file is open as well but gets
  // none.
  std::optional<DocumentUpdate> update = test_harness::take_one(harness.updates.receiver);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->uri, "file:///w/a.jl");
  EXPECT_FALSE(test_harness::take_one(harness.updates.receiver));
  // Without pull the refresh turns into work on the updates channel, and the client is asked
  // nothing.
  EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace quelm::server
