// The pipeline over a pool that runs each task at once: updates in, lint
// results out, one lint at a time, and a failing lint that does not hold back
// the next.

#include "server/diagnostics_pipeline.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

#include "server/config_state.hpp"

using namespace quelm;
using namespace quelm::server;

namespace {

class DiagnosticsPipelineTest : public ::testing::Test {
 protected:
  DocumentUpdate update_of(std::string uri, std::string text, uint64_t generation) const {
    DocumentUpdate out;
    out.uri = std::move(uri);
    out.document = std::make_shared<const OpenDocument>(std::move(text));
    out.lint = config.default_config()->lint;
    out.generation = generation;
    return out;
  }

  // Hands the ends back as the analysis thread would, one at a time.
  void deliver_dones() {
    while (!dones.empty()) {
      DiagnosticsDone done = std::move(dones.front());
      dones.pop_front();
      pipeline.take_done(done);
      pipeline.start();
    }
  }

  ConfigState config;
  std::vector<LintDiagnostics> results;
  std::deque<DiagnosticsDone> dones;
  size_t submitted = 0;
  DiagnosticsPipeline pipeline{DiagnosticsPipelineEnds{
      DiagnosticsTaskEnds{[this](LintDiagnostics result) {
                            if (result.uri == "broken") throw std::runtime_error("broken");
                            results.push_back(std::move(result));
                          },
                          [this](DiagnosticsDone done) { dones.push_back(std::move(done)); }},
      [this](std::function<void()> task) {
        ++submitted;
        try {
          task();  // a pool worker catches what fails
        } catch (const std::exception&) {
        }
        return true;
      },
      text::PositionEncoding::Utf16, true}};
};

TEST_F(DiagnosticsPipelineTest, LintsTheNewestTextOfEachDocumentLatestFirst) {
  pipeline.take_update(update_of("a", "function f()\n", 1));
  pipeline.take_update(update_of("b", "y = 1\n", 2));
  pipeline.take_update(update_of("a", "x = 1\n", 3));
  pipeline.start();
  EXPECT_EQ(submitted, 1u);  // one at a time: "b" waits for the end of "a"
  deliver_dones();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].uri, "a");
  EXPECT_EQ(results[0].generation, 3u);
  EXPECT_TRUE(results[0].diagnostics.empty());  // the newer text, without the syntax error
  EXPECT_EQ(results[1].uri, "b");
  EXPECT_EQ(submitted, 2u);
}

TEST_F(DiagnosticsPipelineTest, AFailingLintDoesNotHoldBackTheNext) {
  pipeline.take_update(update_of("next", "x = 1\n", 1));
  pipeline.take_update(update_of("broken", "", 2));
  pipeline.start();
  deliver_dones();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].uri, "next");
}

}  // namespace
