// The analysis thread over real channels: updates in, lint results out, one
// lint at a time, and its end when the update channel closes.

#include "server/analysis_thread.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <vector>

#include "common/thread.hpp"
#include "server/config_state.hpp"

using namespace quelm;
using namespace quelm::server;

namespace {

DocumentUpdate update_of(std::string uri, std::string text, uint64_t generation, const ConfigState& config) {
  DocumentUpdate out;
  out.uri = std::move(uri);
  out.document = std::make_shared<const OpenDocument>(std::move(text));
  out.lint = config.default_config()->lint;
  out.generation = generation;
  return out;
}

TEST(AnalysisThread, LintsTheNewestTextOfEachDocument) {
  ConfigState config;
  Channel<DocumentUpdate> updates = make_channel<DocumentUpdate>();
  Channel<LintDiagnostics> results = make_channel<LintDiagnostics>();
  // Updates queued before the thread starts arrive in one batch: only the
  // newest text of "a" is linted.
  ASSERT_TRUE(updates.sender.send(update_of("a", "function f()\n", 1, config)));
  ASSERT_TRUE(updates.sender.send(update_of("b", "y = 1\n", 2, config)));
  ASSERT_TRUE(updates.sender.send(update_of("a", "x = 1\n", 3, config)));
  std::mutex order_mutex;
  size_t running = 0;
  size_t most = 0;
  AnalysisThreadInputs inputs;
  inputs.updates = std::move(updates.receiver);
  inputs.send_result = [sender = results.sender](LintDiagnostics result) { sender.send(std::move(result)); };
  inputs.submit = [&](std::function<void()> task) {
    {
      std::lock_guard lock(order_mutex);
      most = std::max(most, ++running);
    }
    task();
    std::lock_guard lock(order_mutex);
    --running;
    return true;
  };
  Thread thread("quelm-analysis", [&] { analysis_thread_main(std::move(inputs)); });
  std::optional<LintDiagnostics> first = results.receiver.recv();
  std::optional<LintDiagnostics> second = results.receiver.recv();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->uri, "a");  // the latest updated first
  EXPECT_EQ(first->generation, 3u);
  EXPECT_EQ(second->uri, "b");
  updates.sender.reset();
  thread.join();
  EXPECT_EQ(most, 1u);
  EXPECT_EQ(results.receiver.try_recv().status, TryRecvStatus::Empty);  // the older text of "a" never ran
}

TEST(AnalysisThread, AFailingLintDoesNotHoldBackTheNext) {
  Channel<DocumentUpdate> updates = make_channel<DocumentUpdate>();
  Channel<LintDiagnostics> results = make_channel<LintDiagnostics>();
  ConfigState config;
  AnalysisThreadInputs inputs;
  inputs.updates = std::move(updates.receiver);
  // The task of "broken" fails as it sends; the pool catches it.
  inputs.send_result = [sender = results.sender](LintDiagnostics result) {
    if (result.uri == "broken") throw std::runtime_error("broken");
    sender.send(std::move(result));
  };
  inputs.submit = [](std::function<void()> task) {
    try {
      task();
    } catch (...) {
    }
    return true;
  };
  Thread thread("quelm-analysis", [&] { analysis_thread_main(std::move(inputs)); });
  ASSERT_TRUE(updates.sender.send(update_of("broken", "", 1, config)));
  ASSERT_TRUE(updates.sender.send(update_of("next", "x = 1\n", 2, config)));
  std::optional<LintDiagnostics> got = results.receiver.recv();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->uri, "next");
  updates.sender.reset();
  thread.join();
}

}  // namespace
