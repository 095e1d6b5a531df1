// The index loader on channels of its own: requests queued before it starts,
// progress into a recording channel, the process environment set per test.

#include "server/analysis/index_loader.hpp"

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "env/library_cache.hpp"
#include "env/package_slug.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
using quelm::protocol::LspDiagnostic;
namespace index_loader_test {

namespace fs = std::filesystem;
using quelm::testing::ScopedEnvironment;
using quelm::testing::TempTree;

constexpr const char* PROJ_UUID = "11111111-1111-4111-8111-111111111111";
constexpr const char* DEP_UUID = "22222222-2222-4222-8222-222222222222";
constexpr const char* DEP_HASH = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc";

// One line per progress message: "create ID TOKEN", "begin TOKEN TITLE:
// MESSAGE", "report TOKEN MESSAGE", "end TOKEN MESSAGE". A value with any
// other member shows it.
std::string progress_line(const protocol::Message& message) {
  if (const auto* request = std::get_if<protocol::Request>(&message)) {
    return fmt::format("create {} {}", std::get<std::string>(request->id.value),
                       request->params.at("token").get<std::string>());
  }
  const auto& notification = std::get<protocol::Notification>(message);
  const nlohmann::json& value = notification.params.at("value");
  std::string line =
      fmt::format("{} {}", value.at("kind").get<std::string>(), notification.params.at("token").get<std::string>());
  if (value.contains("title")) line += " " + value.at("title").get<std::string>() + ":";
  line += " " + value.value("message", std::string("-"));
  for (const auto& [key, member] : value.items())
    if (key != "kind" && key != "title" && key != "message") line += " +" + key;
  return line;
}

std::string update_line(const LibraryUpdate& update) {
  if (const auto* index = std::get_if<LibraryUpdate::Index>(&update.value)) {
    std::string names;
    for (const auto& [name, summary] : index->index.packages) names += (names.empty() ? "" : ",") + name;
    return "index " + names;
  }
  if (const auto* scripts = std::get_if<LibraryUpdate::Scripts>(&update.value)) {
    std::string names;
    for (const fs::path& file : scripts->scripts.files) names += (names.empty() ? "" : ",") + file.filename().string();
    return "scripts " + names;
  }
  return "package " + std::get<LibraryUpdate::Package>(update.value).name;
}

// The loader's ends and what came out of them.
struct LoaderChannels {
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  Channel<LibraryUpdate> library = make_channel<LibraryUpdate>();
  Channel<protocol::Message> progress = make_channel<protocol::Message>();
  Channel<ReindexRequest> reindex = make_channel<ReindexRequest>();

  IndexLoaderStart start(std::vector<fs::path> roots, bool with_progress = true) {
    IndexLoaderStart start{outbound.sender,
                           library.sender,
                           std::nullopt,
                           reindex.receiver,
                           std::move(roots),
                           text::PositionEncoding::Utf16,
                           {},
                           {}};
    if (with_progress) start.progress = progress.sender;
    return start;
  }
  void request(std::optional<fs::path> path) { ASSERT_TRUE(reindex.sender.send(ReindexRequest{std::move(path)})); }

  // Runs the loader until every queued request is served and the channel
  // closed, on its own thread, and releases the test's senders of the
  // other channels so that what follows can be drained.
  void run(IndexLoaderStart start) {
    reindex.sender.reset();
    library.sender.reset();
    outbound.sender.reset();
    progress.sender.reset();
    Thread loader = spawn_index_loader(std::move(start));
    loader.join();
  }

  std::vector<std::string> progress_lines() const {
    std::vector<std::string> lines;
    for (TryRecv<protocol::Message> got = progress.receiver.try_recv(); got.value; got = progress.receiver.try_recv())
      lines.push_back(progress_line(*got.value));
    return lines;
  }
  std::vector<LibraryUpdate> updates() const {
    std::vector<LibraryUpdate> out;
    for (TryRecv<LibraryUpdate> got = library.receiver.try_recv(); got.value; got = library.receiver.try_recv())
      out.push_back(std::move(*got.value));
    return out;
  }
  std::vector<std::string> update_lines() const {
    std::vector<std::string> lines;
    for (const LibraryUpdate& update : updates()) lines.push_back(update_line(update));
    return lines;
  }
  // "URI: code, code" per project-diagnostics message, in order; the
  // warnings for the user are kept aside.
  std::vector<std::string> diagnostics_lines() {
    std::vector<std::string> lines;
    for (TryRecv<OutboundMessage> got = outbound.receiver.try_recv(); got.value; got = outbound.receiver.try_recv()) {
      if (const auto* warning = std::get_if<UserWarning>(&got.value->value)) warnings.push_back(warning->text);
      const auto* project = std::get_if<ProjectDiagnostics>(&got.value->value);
      if (!project) continue;
      std::string line = project->uri + ":";
      for (const LspDiagnostic& d : project->diagnostics) {
        line += ' ';
        line += d.code.value_or("-");
      }
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> warnings;
};

// The machine of a new user without Julia: HOME empty, no JULIA_
// variables, no PATH, the cache in the test's folder.
class IndexLoaderTest : public ::testing::Test {
 protected:
  std::string uri(std::string_view relative) const { return "file://" + (tree / relative).string(); }

  // A package project ROOT with Project.toml (extra TOML appended) and
  // src/NAME.jl holding `body`.
  void package(std::string_view root, std::string_view name, std::string_view extra = "",
               std::string_view body = "") const {
    tree.file(fmt::format("{}/Project.toml", root),
              fmt::format("name = \"{}\"\nuuid = \"{}\"\n{}", name, PROJ_UUID, extra));
    tree.file(fmt::format("{}/src/{}.jl", root, name), fmt::format("module {}\n{}end\n", name, body));
  }

  TempTree tree;
  ScopedEnvironment variables[8] = {{"HOME", ""},
                                    {"JULIA_PROJECT", std::nullopt},
                                    {"JULIA_DEPOT_PATH", std::nullopt},
                                    {"JULIA_BINDIR", std::nullopt},
                                    {"JULIA_LOAD_PATH", std::nullopt},
                                    {"PATH", std::nullopt},
                                    {"XDG_CACHE_HOME", std::nullopt},
                                    {"QUELM_CACHE_HOME", (tree / "cache").string()}};
  LoaderChannels channels;
};

TEST_F(IndexLoaderTest, WithoutAnyEnvironmentTheBuiltInBaseAndCoreGoOut) {
  tree.folder("scratch");
  for (bool with_progress : {true, false}) {
    LoaderChannels run;
    run.run(run.start({tree / "scratch"}, with_progress));
    EXPECT_EQ(run.update_lines(), (std::vector<std::string>{"index Base,Core"}));
    EXPECT_TRUE(run.diagnostics_lines().empty());
    std::vector<std::string> expected;
    if (with_progress)
      expected = {"create quelm-progress-0 quelm/harvest/0",
                  "begin quelm/harvest/0 Indexing Julia environment: Resolving environment",
                  "report quelm/harvest/0 Indexing Base and packages", "end quelm/harvest/0 Indexed 2 packages"};
    EXPECT_EQ(run.progress_lines(), expected) << with_progress;
  }
}

// A workspace package using a package installed in the depot by tree hash,
// and an installation found through JULIA_BINDIR.
TEST_F(IndexLoaderTest, ProjectDepotPackageAndInstallation) {
  package("ws", "Proj", fmt::format("[deps]\nDep = \"{}\"\n[compat]\nDep = \"0.1\"\njulia = \"1.10\"\n", DEP_UUID),
          "include(\"util.jl\")\n");
  tree.file("ws/src/util.jl", "area(r) = r^2\n");
  tree.file("ws/Manifest.toml",
            fmt::format("julia_version = \"1.13.0\"\nmanifest_format = \"2.0\"\n\n[[deps.Dep]]\nuuid = \"{}\"\n"
                        "git-tree-sha1 = \"{}\"\nversion = \"0.1.0\"\n",
                        DEP_UUID, DEP_HASH));
  std::string slug = env::package_slug(*env::parse_uuid(DEP_UUID), *env::parse_tree_hash(DEP_HASH));
  tree.file(fmt::format("depot/packages/Dep/{}/src/Dep.jl", slug), "module Dep\nexport dep_f\ndep_f() = 1\nend\n");
  tree.file("julia/share/julia/base/Base.jl",
            "baremodule Base\n\"Print xs.\"\nprintln(io::IO, xs...) = nothing\nexport println\nend\n");
  tree.file("julia/share/julia/base/boot.jl", "");
  tree.folder("julia/share/julia/stdlib/v1.13");
  tree.folder("julia/bin");
  ScopedEnvironment depot("JULIA_DEPOT_PATH", (tree / "depot").string());
  ScopedEnvironment bindir("JULIA_BINDIR", (tree / "julia/bin").string());

  // Two roots of one project are one environment.
  channels.run(channels.start({tree / "ws", tree / "ws/src"}));
  std::vector<LibraryUpdate> updates = channels.updates();
  ASSERT_EQ(updates.size(), 1u);
  const env::LibraryIndex& index = std::get<LibraryUpdate::Index>(updates[0].value).index;
  EXPECT_EQ(update_line(updates[0]), "index Base,Core,Dep,Proj");
  EXPECT_EQ(index.roots.at("Base").lexically_normal(), tree / "julia/share/julia/base");
  EXPECT_EQ(index.roots.at("Proj"), tree / "ws");
  EXPECT_EQ(index.workspaces, (std::vector<std::string>{"Proj"}));
  EXPECT_EQ(index.packages.at("Proj")->files.size(), 2u);
  EXPECT_EQ(channels.progress_lines().back(), "end quelm/harvest/0 Indexed 4 packages");
  EXPECT_TRUE(channels.diagnostics_lines().empty());
  // The depot package went into the cache, under the versioned folder.
  EXPECT_TRUE(fs::exists(tree / "cache/index" / env::versioned_cache_dir_name() / "Dep"));
}

TEST_F(IndexLoaderTest, ProjectDiagnosticsArePublishedThenCleared) {
  package("ws", "Proj");  // no julia compat: one warning
  tree.file("bad/Project.toml", "name = \"Bad\nuuid = 1\n");
  tree.folder("bad/src");
  channels.request(std::nullopt);
  IndexLoaderStart start = channels.start({tree / "ws", tree / "bad", tree / "bad/src"});
  // The second pass finds both files fixed.
  int passes = 0;
  start.inside_pass = [&](std::string_view) {
    if (++passes == 2) {
      package("ws", "Proj", "[compat]\njulia = \"1.10\"\n");
      tree.file("bad/Project.toml", "name = \"Bad\"\n");
    }
  };
  channels.run(std::move(start));
  EXPECT_EQ(channels.diagnostics_lines(),
            (std::vector<std::string>{uri("bad/Project.toml") + ": toml-syntax",
                                      uri("ws/Project.toml") + ": missing-julia-compat", uri("bad/Project.toml") + ":",
                                      uri("ws/Project.toml") + ":"}));
  // A file that never had findings gets no message.
  EXPECT_EQ(channels.update_lines().size(), 2u);
}

// A root that lists its members: `[workspace] projects` (recursively, each
// relative to the project listing it) and `[sources]` paths, without a
// manifest. Each member with its entry file is a workspace package, with
// its own dependencies; a member that is not TOML gets its diagnostic.
TEST_F(IndexLoaderTest, MembersOfTheRootsWorkspaceArePackagesOfIt) {
  tree.file("Project.toml",
            "[workspace]\nprojects = [\"lib/A\", \"lib/B\", \"lib/Broken\"]\n[sources]\nC = {path = \"vendor/C\"}\n");
  package("lib/A", "A", "[workspace]\nprojects = [\"sub/D\"]\n", "f(x) = x\n");
  package("lib/A/sub/D", "D");
  package("lib/B", "B", fmt::format("[deps]\nA = \"{}\"\n", DEP_UUID), "using A\ng() = f(1)\n");
  tree.file("lib/Broken/Project.toml", "name = \n");
  package("vendor/C", "C");
  tree.file("lib/A/test/runtests.jl", "using A\ninclude(\"api.jl\")\n");
  tree.file("lib/A/test/api.jl", "f(1)\n");
  fs::path saved = tree.file("lib/B/src/more.jl");
  IndexLoaderStart start = channels.start({tree.root()});
  channels.request(saved);
  channels.run(std::move(start));
  std::vector<LibraryUpdate> updates = channels.updates();
  ASSERT_EQ(updates.size(), 2u);
  const env::LibraryIndex& index = std::get<LibraryUpdate::Index>(updates[0].value).index;
  EXPECT_EQ(index.workspaces, (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(*index.declared_deps.at("B"), (env::NameSet{"A"}));
  EXPECT_EQ(index.project_files.at("D"), tree / "lib/A/sub/D/Project.toml");
  EXPECT_EQ(index.roots.at("C"), tree / "vendor/C");
  EXPECT_EQ(index.scripts.entries, (std::vector<fs::path>{tree / "lib/A/test/runtests.jl"}));
  EXPECT_EQ(index.scripts.files, (std::vector<fs::path>{tree / "lib/A/test/api.jl", tree / "lib/A/test/runtests.jl"}));
  // A save in a member's src harvests that member again.
  EXPECT_EQ(update_line(updates[1]), "package B");
  std::vector<std::string> lines = channels.progress_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "end quelm/harvest/0 Indexed 6 packages"), lines.end());
  EXPECT_EQ(channels.diagnostics_lines(), (std::vector<std::string>{uri("lib/Broken/Project.toml") + ": toml-syntax"}));
  EXPECT_TRUE(channels.warnings.empty());
}

// A root with Julia files and no package in it, or above it, is named in
// one warning for as long as the loader runs; a root without Julia files,
// or with a package, in none.
TEST_F(IndexLoaderTest, ARootWithJuliaFilesButNoPackageIsWarnedOfOnce) {
  tree.file("scripts/notes/a.jl", "x = 1\n");
  tree.file("unnamed/Project.toml", "[deps]\n");
  tree.file("unnamed/main.jl", "");
  tree.file("empty/README.md", "");
  tree.file("empty/.hidden/x.jl", "");
  package("pkg", "P");
  channels.request(std::nullopt);
  channels.run(channels.start({tree / "scripts", tree / "unnamed", tree / "empty", tree / "pkg/src"}));
  channels.diagnostics_lines();
  ASSERT_EQ(channels.warnings.size(), 2u);
  EXPECT_EQ(channels.warnings[0].rfind("no Julia package found in " + (tree / "scripts").string() + ":", 0), 0u)
      << channels.warnings[0];
  EXPECT_NE(channels.warnings[1].find((tree / "unnamed").string()), std::string::npos) << channels.warnings[1];
}

// "A" holds "B" inside its own src folder; a path re-indexes the innermost
// package whose src holds it, each package named once per burst.
TEST_F(IndexLoaderTest, PathsReindexTheirInnermostPackageOnce) {
  package("A", "A");
  package("A/src/B", "B");
  fs::path a_file = tree.file("A/src/a.jl");
  fs::path b_file = tree.file("A/src/B/src/b.jl");
  fs::path outside = tree.file("A/test/runtests.jl");
  IndexLoaderStart start = channels.start({tree / "A", tree / "A/src/B"});
  for (int i = 0; i < 500; ++i) channels.request(i % 2 ? b_file : a_file / ".." / "a.jl");
  channels.request(outside);
  channels.run(std::move(start));
  std::vector<std::string> lines = channels.progress_lines();
  std::vector<std::string> reindexing;
  for (const std::string& line : lines)
    if (line.find("Re-index") != std::string::npos) reindexing.push_back(line);
  EXPECT_EQ(reindexing, (std::vector<std::string>{
                            "begin quelm/harvest/1 Indexing Julia environment: Re-indexing A",
                            "end quelm/harvest/1 Re-indexed A",
                            "begin quelm/harvest/2 Indexing Julia environment: Re-indexing B",
                            "end quelm/harvest/2 Re-indexed B",
                        }));
  EXPECT_EQ(channels.update_lines(), (std::vector<std::string>{"index A,B,Base,Core", "package A", "package B"}));
}

TEST_F(IndexLoaderTest, AFullRequestInABurstGivesOneFullPassAndNoPackageReindex) {
  package("ws", "Proj");
  fs::path file = tree.file("ws/src/x.jl");
  IndexLoaderStart start = channels.start({tree / "ws"}, false);
  channels.request(file);
  channels.request(std::nullopt);
  channels.request(file);
  channels.request(std::nullopt);
  channels.run(std::move(start));
  EXPECT_EQ(channels.update_lines(), (std::vector<std::string>{"index Base,Core,Proj", "index Base,Core,Proj"}));
  EXPECT_TRUE(channels.progress_lines().empty());
}

// An unchanged package is sent once; both re-indexes report progress.
TEST_F(IndexLoaderTest, AnUnchangedPackageIsSentOnce) {
  package("ws", "Proj");
  fs::path file = tree.file("ws/src/x.jl");
  Thread loader = spawn_index_loader(channels.start({tree / "ws"}));
  // The loader holds the only other sender: a loader that ended gives "none".
  channels.library.sender.reset();
  auto next_update = [&] {
    std::optional<LibraryUpdate> update = channels.library.receiver.recv();
    return update ? update_line(*update) : std::string("none");
  };
  EXPECT_EQ(next_update(), "index Base,Core,Proj");
  channels.request(file);
  EXPECT_EQ(next_update(), "package Proj");
  channels.request(file);
  channels.reindex.sender.reset();
  loader.join();
  EXPECT_TRUE(channels.update_lines().empty());
  std::vector<std::string> lines = channels.progress_lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[9], "end quelm/harvest/2 Re-indexed Proj");
}

// A test runner that comes to include a new file brings it into the
// scripts at its save; a save that changes no include sends nothing, and a
// save inside src re-indexes the package alone.
TEST_F(IndexLoaderTest, ASavedScriptOutsideSrcFindsTheScriptsAgain) {
  package("ws", "Proj");
  fs::path source = tree.file("ws/src/x.jl");
  fs::path runner = tree.file("ws/test/runtests.jl", "using Proj\n");
  Thread loader = spawn_index_loader(channels.start({tree / "ws"}, false));
  channels.library.sender.reset();
  auto next_update = [&] {
    std::optional<LibraryUpdate> update = channels.library.receiver.recv();
    return update ? update_line(*update) : std::string("none");
  };
  std::optional<LibraryUpdate> first = channels.library.receiver.recv();
  ASSERT_TRUE(first);
  const auto& index = std::get<LibraryUpdate::Index>(first->value).index;
  EXPECT_EQ(index.scripts.files, (std::vector<fs::path>{runner}));
  tree.file("ws/test/api.jl", "@test true\n");
  tree.file("ws/test/runtests.jl", "using Proj\ninclude(\"api.jl\")\n");
  channels.request(runner);
  EXPECT_EQ(next_update(), "scripts api.jl,runtests.jl");
  channels.request(runner);
  channels.request(source);
  EXPECT_EQ(next_update(), "package Proj");
  channels.reindex.sender.reset();
  loader.join();
  EXPECT_TRUE(channels.update_lines().empty());
}

TEST_F(IndexLoaderTest, AFailingPassEndsItsProgressAndTheLoaderWaitsOn) {
  package("ws", "Proj");
  fs::path file = tree.file("ws/src/x.jl");
  std::vector<std::string> failing = {"full pass", "package re-index"};
  auto fail_once = [&](std::string_view label) {
    if (!failing.empty() && failing.front() == label) {
      failing.erase(failing.begin());
      throw InvariantError("broken in " + std::string(label));
    }
  };
  // The first pass fails before any index went out: the built-in one goes
  // instead. The next request is served.
  IndexLoaderStart start = channels.start({tree / "ws"});
  start.inside_pass = fail_once;
  channels.request(std::nullopt);
  ::testing::internal::CaptureStderr();
  channels.run(std::move(start));
  std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("quelm::lsp::server] index loader caught panic in full pass: broken in full pass"),
            std::string::npos)
      << logged;
  EXPECT_EQ(channels.update_lines(), (std::vector<std::string>{"index Base,Core", "index Base,Core,Proj"}));
  std::vector<std::string> ends;
  for (const std::string& line : channels.progress_lines())
    if (line.starts_with("end")) ends.push_back(line);
  EXPECT_EQ(ends, (std::vector<std::string>{"end quelm/harvest/0 Indexing failed",
                                            "end quelm/harvest/1 Indexed 3 packages"}));

  // A failing re-index after an index went out sends nothing more.
  LoaderChannels again;
  IndexLoaderStart second = again.start({tree / "ws"});
  second.inside_pass = fail_once;
  again.request(file);
  ::testing::internal::CaptureStderr();
  again.run(std::move(second));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("caught panic in package re-index"), std::string::npos);
  EXPECT_EQ(again.update_lines(), (std::vector<std::string>{"index Base,Core,Proj"}));
  EXPECT_EQ(again.progress_lines().back(), "end quelm/harvest/1 Indexing failed");
}

TEST_F(IndexLoaderTest, EndsWithoutUpdatesWhenThePoolOrTheAnalysisThreadIsMissing) {
  package("ws", "Proj");
  IndexLoaderStart start = channels.start({tree / "ws"});
  start.make_pool = [] { return Result<WorkerPool>(failure("no threads today")); };
  ::testing::internal::CaptureStderr();
  channels.run(std::move(start));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("failed to build index pool: no threads today"),
            std::string::npos);
  EXPECT_TRUE(channels.update_lines().empty());
  EXPECT_TRUE(channels.progress_lines().empty());

  // The library input gone: the first pass ends the loader, without an end report.
  LoaderChannels gone;
  IndexLoaderStart orphan = gone.start({tree / "ws"});
  gone.library.receiver.reset();
  gone.request(tree / "ws/src/Proj.jl");
  gone.run(std::move(orphan));
  EXPECT_EQ(gone.progress_lines().back(), "report quelm/harvest/0 Indexing Base and packages");
}

std::set<std::string> thread_names() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.insert(name);
  }
  return names;
}

TEST(IndexPool, HalfTheProcessorsAtLeastOneNamedByIndex) {
  for (auto [processors, threads] : {std::pair<size_t, size_t>{1, 1}, {2, 1}, {3, 1}, {4, 2}, {16, 8}})
    EXPECT_EQ(half_of_processors(processors), threads) << processors;
  Result<WorkerPool> pool = make_index_pool(4);
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool->size(), 2u);
  // Each worker names itself when it starts; a run proves both started.
  std::atomic<int> ran{0};
  pool->parallel_for(64, [&](size_t) { ran.fetch_add(1); });
  EXPECT_EQ(ran.load(), 64);
  std::set<std::string> names = thread_names();
  EXPECT_TRUE(names.contains("quelm-index-0") && names.contains("quelm-index-1"));
  EXPECT_FALSE(names.contains("quelm-index-2"));
}

}  // namespace index_loader_test
}  // namespace quelm::server
