// The code-action job: it lints the text the request saw and offers the
// fixes of its findings in the client's units.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "server/documents/config_state.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using enum text::PositionEncoding;

constexpr std::string_view URI = "file:///w/a.jl";

// Kind 3 lints the job's own text for each request: a safe and an unsafe
// fix, found after an emoji, in the client's units; a text with a syntax
// error has no findings, so no actions.
TEST(CodeActionJob, OffersTheFixesOfTheTextTheRequestSaw) {
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  db::AnalysisDatabase database;
  std::shared_ptr<const LintConfig> lint = ConfigState().default_config()->lint;
  auto titles = [&](const std::string& text, protocol::LspRange range) {
    jobs::OnDocument on{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), "/w/a.jl",
                        std::make_shared<const OpenDocument>(text)};
    execute_read_job(database.clone("test"), jobs::CodeActions{std::move(on), std::string(URI), range, lint}, Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    nlohmann::json result = std::get<protocol::Response>(got.value->value).result;
    std::vector<std::string> out;
    for (const nlohmann::json& action : result) {
      const nlohmann::json& edit = action["edit"]["changes"][std::string(URI)][0];
      out.push_back(action["title"].get<std::string>() + " " + edit["range"]["start"].dump() + " " +
                    edit["newText"].get<std::string>());
    }
    return out;
  };
  const std::string text =
      "function f(x)\n    s = \"\xF0\x9F\x98\x80\"; y = x == nothing\n    typeof(x) == Int && return s\n"
      "    return y\nend\n";
  EXPECT_EQ(titles(text, {{0, 0}, {5, 0}}),
            (std::vector<std::string>{"Replace `==` with `===` {\"character\":20,\"line\":1} ===",
                                      "Rewrite as an `isa` test (unsafe) {\"character\":4,\"line\":2} x isa Int"}));
  EXPECT_EQ(titles(text, {{2, 4}, {2, 4}}).size(), 1u);
  EXPECT_EQ(titles(text + "(", {{0, 0}, {5, 0}}), std::vector<std::string>{});
}

}  // namespace
}  // namespace quelm::server
