// The script loader on channels of its own, and the installing of its
// results into a database.

#include "server/analysis/script_projects.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "db/script_inputs.hpp"
#include "log/log.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
namespace script_projects_test {

namespace fs = std::filesystem;
using quelm::testing::TempTree;

// Loads on a stack like the one the loader needs and waits for the end: the lambda writes into a
// local variable, which is read as soon as run_with_large_stack returns.
ScriptResult load_on_large_stack(const ScriptRequest& request) {
  ScriptResult result;
  run_with_large_stack([&] { result = load_script_projects(request); });
  return result;
}

// Each discovered file as "NAME: text" or "NAME: error".
std::vector<std::string> discovered_lines(const ScriptResult& result, const fs::path& root) {
  std::vector<std::string> lines;
  for (const auto& [path, read] : result.discovered) {
    std::string name = path.string();
    if (name.starts_with(root.string() + "/")) name = name.substr(root.string().size() + 1);
    lines.push_back(name + ": " + (read.text ? std::string("text") : read.error));
  }
  return lines;
}

// One entry point with three includes: an ordinary file that is also open in the editor, a device
// and a pipe. Only the first may be read, and its editor text wins over the text on disk.
TEST(ScriptLoading, FollowsIncludesPrefersEditorTextsAndReadsRegularFilesOnly) {
  TempTree tree;
  fs::path main =
      tree.file("main.jl", "const LIMIT = 3\ninclude(\"util.jl\")\ninclude(\"/dev/zero\")\ninclude(\"pipe.jl\")\n");
  tree.file("util.jl", "on_disk() = 1\n");
  // Opening a pipe that has no writer would block, and /dev/zero has no end, so the loader must
  // tell the file type before it reads.
  ASSERT_EQ(::mkfifo((tree / "pipe.jl").c_str(), 0600), 0);
  // Entry points, generation, then the editor's texts by path. The text given here defines edited,
  // while the file on disk defines on_disk, so the names found later show which one was used.
  ScriptRequest request{{main}, 7, {{tree / "util.jl", std::make_shared<const std::string>("edited() = LIMIT\n")}}};
  ScriptResult result = load_on_large_stack(request);
  EXPECT_EQ(result.generation, 7u);
  // The refused files are listed as well, with their error. /dev/zero lies outside the tree and so
  // keeps its full path.
  EXPECT_EQ(discovered_lines(result, tree.root()),
            (std::vector<std::string>{"/dev/zero: not a regular file", "main.jl: text", "pipe.jl: not a regular file",
                                      "util.jl: text"}));
  ASSERT_EQ(result.programs.size(), 1u);
  const semantic::ScriptProgram& program = *result.programs[0];
  // Two includes could not be read, yet a program is still built from the rest and marked as
  // incomplete.
  EXPECT_TRUE(program.incomplete);
  // LIMIT comes from main.jl and edited from util.jl; both are found under one module, as an
  // include adds to the module it stands in.
  const auto& names = program.modules.at(semantic::HostPath{}).names;
  EXPECT_TRUE(names.contains("LIMIT") && names.contains("edited") && !names.contains("on_disk"));
}

// Requests queued before the loader looks: only the newest is worked on.
TEST(ScriptLoading, TheLoaderWorksOnTheNewestQueuedRequestOnly) {
  TempTree tree;
  fs::path main = tree.file("main.jl", "x = 1\n");
  Channel<ScriptRequest> requests = make_channel<ScriptRequest>();
  Channel<ScriptResult> results = make_channel<ScriptResult>();
  for (uint64_t generation : {1, 2, 3}) ASSERT_TRUE(requests.sender.send(ScriptRequest{{main}, generation, {}}));
  // Closing the sending side lets the loader finish once the queue is empty. It runs within this
  // test, so it has to return before the results can be read.
  requests.sender.reset();
  run_with_large_stack([&] { script_loader_main(requests.receiver, results.sender); });
  std::optional<ScriptResult> only = results.receiver.try_recv().value;
  ASSERT_TRUE(only);
  EXPECT_EQ(only->generation, 3u);
  EXPECT_EQ(results.receiver.try_recv().status, TryRecvStatus::Empty);
}

// The record with channels of the test's own in place of the thread.
class ScriptInstall : public ::testing::Test {
 protected:
  // The record sends its requests into a channel that the test reads, so load() can play the
  // loader's part step by step.
  ScriptInstall() {
    projects.requests = requests.sender;
    projects.results = results.receiver;
  }

  // Asks for a load the way the server does, takes the request from the channel and runs it at
  // once, but installs nothing. Each request raises the generation by one. If none was sent, the
  // check fails and an empty result is returned.
  ScriptResult load(std::vector<fs::path> entries) {
    projects.entry_points = std::move(entries);
    request_script_load(projects);
    std::optional<ScriptRequest> request = requests.receiver.try_recv().value;
    EXPECT_TRUE(request);
    return request ? load_on_large_stack(*request) : ScriptResult{};
  }
  // With in_flight set, the result goes to the fixture's parked slot instead of the database.
  void install(ScriptResult result, bool in_flight = false) {
    install_script_projects(projects, {database, outbound.sender, in_flight, parked}, std::move(result));
  }
  // Empties the outbound channel, so the count covers only the time since the last call. Other
  // messages are dropped uncounted.
  size_t refreshes() {
    size_t count = 0;
    for (auto got = outbound.receiver.try_recv(); got.value; got = outbound.receiver.try_recv())
      count += std::holds_alternative<DiagnosticRefresh>(got.value->value);
    return count;
  }

  TempTree tree;
  Channel<ScriptRequest> requests = make_channel<ScriptRequest>();
  Channel<ScriptResult> results = make_channel<ScriptResult>();
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  db::AnalysisDatabase database;
  std::optional<ScriptResult> parked;
  ScriptProjects projects;
};

// Both loads are requested before either is installed, so generation 1 is already out of date when
// it arrives and only generation 2 takes effect.
TEST_F(ScriptInstall, GenerationsDecideAndOnlyChangesRefresh) {
  request_script_load(projects);
  EXPECT_EQ(requests.receiver.try_recv().status, TryRecvStatus::Empty) << "nothing to load";

  fs::path main = tree.file("main.jl", "include(\"a.jl\")\n");
  tree.file("a.jl", "a = 1\n");
  ScriptResult first = load({main});
  ScriptResult second = load({main});
  EXPECT_EQ(first.generation, 1u);
  EXPECT_EQ(second.generation, 2u);
  install(std::move(first));  // stale: a newer request is on its way
  EXPECT_TRUE(projects.loading);
  EXPECT_EQ(refreshes(), 0u);
  install(std::move(second));
  EXPECT_FALSE(projects.loading);
  EXPECT_EQ(projects.script_files, (std::set<fs::path>{tree / "a.jl", main}));
  EXPECT_EQ(refreshes(), 1u) << "the first install always counts";
  // Installing a result also clears the database's mark that scripts are still awaited.
  EXPECT_FALSE(db::scripts_pending(database));

  install(load({main}));
  EXPECT_EQ(refreshes(), 0u) << "the same programs again";

  // The last entry point removed while files are installed: still a load,
  // which empties the projects.
  ScriptResult emptied = load({});
  EXPECT_TRUE(emptied.programs.empty());
  install(std::move(emptied));
  EXPECT_TRUE(projects.script_files.empty());
  EXPECT_EQ(refreshes(), 1u);
  // No entry points and no installed files: back to the state at the start, where asking for a
  // load sends nothing.
  request_script_load(projects);
  EXPECT_EQ(requests.receiver.try_recv().status, TryRecvStatus::Empty);
}

TEST_F(ScriptInstall, AResultArrivingWhileATaskIsInFlightIsParkedTheNewestKept) {
  fs::path main = tree.file("main.jl", "x = 1\n");
  ScriptResult older = load({main});
  ScriptResult newer = load({main});
  install(std::move(older), true);
  install(std::move(newer), true);
  ASSERT_TRUE(parked);
  EXPECT_EQ(parked->generation, 2u);
  EXPECT_TRUE(projects.script_files.empty()) << "nothing installed yet";
  // The slot is emptied before the call, since install passes that same slot on. This time no task
  // is in flight, so generation 2 goes in.
  install(*std::exchange(parked, std::nullopt));
  EXPECT_EQ(projects.script_files, (std::set<fs::path>{main}));
}

// The one test of this program that turns warnings on.
TEST_F(ScriptInstall, AnUnreadableEntryPointIsReportedOncePerMessage) {
  log::init(log::LogFilter(log::Level::Warn, {}), log::LogStyle::Never);
  fs::path missing = tree / "gone.jl";
  // Runs one whole load and install with stderr captured and counts the warnings of that round
  // only.
  auto warnings = [&] {
    ::testing::internal::CaptureStderr();
    install(load({missing}));
    std::string logged = ::testing::internal::GetCapturedStderr();
    size_t count = 0;
    for (size_t at = logged.find("cannot read script entry point"); at != std::string::npos;
         at = logged.find("cannot read script entry point", at + 1))
      ++count;
    return count;
  };
  // The first round warns and the second is silent because the message is the same. A successful
  // load in between makes the loader's record forget it, so the file's second disappearance is
  // reported again.
  EXPECT_EQ(warnings(), 1u);
  EXPECT_EQ(warnings(), 0u);
  tree.file("gone.jl", "x = 1\n");
  EXPECT_EQ(warnings(), 0u);
  fs::remove(missing);
  EXPECT_EQ(warnings(), 1u);
}

}  // namespace script_projects_test
}  // namespace quelm::server
