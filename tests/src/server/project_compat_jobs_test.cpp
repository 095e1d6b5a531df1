// Compat hints and update actions through the registry worker: its answers
// over a depot written at test time, failures included.

#include "server/jobs/project_compat_jobs.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "env/project_toml.hpp"
#include "julia_version/compat.hpp"
#include "project_workspace.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using project_fixture::compat_line_range;
using project_fixture::whole_project_range;
using project_fixture::Workspace;
using text::PositionEncoding;

// Applies one edit given in UTF-16 positions.
std::string compat_edit_applied(const std::string& text, const protocol::TextEdit& edit) {
  // Both offsets are taken from the untouched text before anything is cut, so the end needs no
  // shift for the length of the new text.
  text::TextBuffer buffer(text);
  size_t start = text::position_to_offset(buffer.index(), edit.range.start.line, edit.range.start.character,
                                          PositionEncoding::Utf16);
  size_t end =
      text::position_to_offset(buffer.index(), edit.range.end.line, edit.range.end.character, PositionEncoding::Utf16);
  return text.substr(0, start) + edit.new_text + text.substr(end);
}

// Takes only the first edit of the first file in the action. Callers check the number of actions
// first, because a key or element that is absent cannot be looked up in a const json.
protocol::TextEdit compat_action_edit(const json& action) {
  const json& edit = action["edit"]["changes"].begin().value()[0];
  return {{{edit["range"]["start"]["line"], edit["range"]["start"]["character"]},
           {edit["range"]["end"]["line"], edit["range"]["end"]["character"]}},
          edit["newText"]};
}

// Each helper submits one job and takes one answer before it returns, so answers are told apart by
// order and not by request id. GoogleTest builds a new fixture for each test, which gives each one
// its own depot, channel, pool and cache.
class RegistryTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    pool = std::make_shared<TaskPool>(spawn_task_pool(REGISTRY_POOL_NAME, 1));
    worker = RegistryWorker{pool, std::make_shared<RegistryCache>(),
                            std::make_shared<const std::vector<std::filesystem::path>>(workspace.depots())};
  }
  // Registry tasks answer from the worker's thread.
  json next_answer() {
    // The wait has a limit, so an answer that never comes fails the test after 20 seconds instead
    // of hanging it.
    TryRecv<OutboundMessage> got =
        outbound.receiver.recv_until(std::chrono::steady_clock::now() + std::chrono::seconds(20));
    // A timeout and an error response both come back as a json string. The `is_array` checks in
    // the tests then fail and print that text.
    if (!got.value) return "no response";
    auto& response = std::get<protocol::Response>(got.value->value);
    return response.error ? json(response.error->message) : response.result;
  }
  json hints(protocol::LspRange range, RegistryWorker registry) {
    jobs::ProjectInlayHints job{
        {Responder(protocol::RequestId{int64_t{1}}, outbound.sender), document}, range, std::move(registry)};
    // The read job runs here on a clone of the database, but its answer may be sent later from the
    // registry worker, hence the waiting receive that follows.
    execute_read_job(workspace.database.clone("test"), std::move(job), PositionEncoding::Utf16);
    return next_answer();
  }
  json actions(protocol::LspRange range, const RegistryWorker& registry) {
    // Actions go straight to the registry pool and need no database, unlike the hints, which pass
    // through a read job first.
    submit_compat_actions(*registry.pool,
                          CompatActionsJob{Responder(protocol::RequestId{int64_t{2}}, outbound.sender), document, URI,
                                           range, PositionEncoding::Utf16, registry.inputs()});
    return next_answer();
  }
  json hint_at(const json& all, protocol::LspPosition position) {
    // Matches the exact position. The null returned when nothing matches is what the tests compare
    // against to show that an entry has no hint.
    for (const json& hint : all)
      if (hint["position"] == json({{"line", position.line}, {"character", position.character}})) return hint;
    return nullptr;
  }
  // The end of the value on the line of `needle` after `after`.
  protocol::LspPosition value_end(std::string_view needle, std::string_view after) {
    // The same key can stand in both [deps] and [compat], so the search for `needle` starts at the
    // section header given in `after`.
    size_t at = text.find(needle, text.find(after));
    size_t end = text.find('\n', at);
    // On the first line `rfind` gives npos, and adding 1 wraps it to 0, the right line start.
    size_t line_start = text.rfind('\n', at) + 1;
    auto line = static_cast<uint32_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '\n'));
    // Counts bytes where the protocol counts UTF-16 units. The two agree only while the line is
    // plain ASCII and ends right after the value.
    return {line, static_cast<uint32_t>(end - line_start)};
  }

  static constexpr const char* URI = "file:///w/Foo/Project.toml";
  // Members are destroyed in reverse order, so the worker and the pool are released before the
  // channel and before the temporary tree they read from.
  Workspace workspace;
  std::string text = project_fixture::project_text();
  // Built from `text`, which must therefore stay declared above it.
  SharedDocument document = std::make_shared<const OpenDocument>(text);
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  std::shared_ptr<TaskPool> pool;
  RegistryWorker worker;
};

// The bound "1.2" admits 1.2.0 up to but not including 2.0.0, so the newest match is 1.3.1.
// Outside it the newest is v2.0.0, because 2.1.0 is yanked and 2.2.0-rc1 is a pre-release.
const char* QUX_TOOLTIP =
    "Newest stable release of Qux allowed by this compat bound: v1.3.1.\n\nv2.0.0 is available outside the current "
    "bound; use the Upgrade code action to allow it.\n\nThe Update code action adjusts the bound within its existing "
    "range.\n\nBased on local registry data, not the installed version. Compatibility with Julia and other "
    "dependencies has not been resolved.";

TEST_F(RegistryTasks, HintsOverTheDepotsRegistries) {
  json all = hints(whole_project_range(), worker);
  ASSERT_TRUE(all.is_array()) << all;
  // Bar and Qux are installed; every registered package gets a compat hint.
  EXPECT_EQ(all.size(), 2 + project_fixture::registered_packages().size()) << all.dump(1);
  // The start of the UUID in the needle picks the [deps] line, where the installed version is
  // shown; the [compat] line of the same key holds a bound instead.
  json installed = hint_at(all, value_end("Qux = \"c000", "[deps]"));
  EXPECT_EQ(installed, json({{"position",
                              {{"line", value_end("Qux = \"c000", "[deps]").line},
                               {"character", value_end("Qux = \"c000", "[deps]").character}}},
                             {"label", "v1.2.3"},
                             {"tooltip",
                              {{"kind", "markdown"},
                               {"value", fmt::format("**Qux** v1.2.3\n\nRegistered package\n\n`{}`",
                                                     (workspace.depot / "packages/Qux/abcde").string())}}},
                             {"paddingLeft", true}}));
  json qux = hint_at(all, value_end("Qux = \"1.2\"", "[compat]"));
  EXPECT_EQ(qux["label"], "v1.3.1 \u2192 v2.0.0");
  EXPECT_EQ(qux["tooltip"], QUX_TOOLTIP);
  // The bound "3" starts at 3.0.0 and the newest stable release in the depot is 2.0.0, so the hint
  // stays but names no version.
  EXPECT_EQ(hint_at(all, value_end("Above =", "[compat]"))["label"], "no matching release");
  EXPECT_EQ(hint_at(all, value_end("Bar =", "[compat]")), nullptr) << "a package of [sources]";
  EXPECT_EQ(hint_at(all, value_end("Dup =", "[compat]")), nullptr);
  EXPECT_EQ(hint_at(all, value_end("julia =", "[compat]")), nullptr);
  // Pairs compare by line and then by character, so sorted means document order across installed
  // and compat hints together.
  std::vector<std::pair<int, int>> positions;
  for (const json& hint : all) positions.emplace_back(hint["position"]["line"], hint["position"]["character"]);
  EXPECT_TRUE(std::ranges::is_sorted(positions));

  // A range over the compat line alone: its hint, no installed ones.
  json line = hints(compat_line_range(text, "Qux = \"1.2\"", "[compat]"), worker);
  ASSERT_EQ(line.size(), 1u) << line;
  EXPECT_EQ(line[0]["tooltip"], QUX_TOOLTIP);
}

TEST_F(RegistryTasks, UpdateAndUpgradeEditsGiveBoundsThatHoldTheirRelease) {
  // The titles show that the quote style of the value is kept. `Two` gets no update because its
  // clause 1.3 already covers 1.3.1, and its upgrade appends 2.0 to the list. `AtLeast` has no
  // upper limit, so 2.0.0 is already allowed and nothing is offered.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> titled;  // title, release it must admit
  } cases[] = {
      {"Qux", {{"Update `Qux` compat to \"1.3\"", "1.3.1"}, {"Upgrade `Qux` compat to \"2.0\"", "2.0.0"}}},
      {"Single", {{"Update `Single` compat to '1.3'", "1.3.1"}, {"Upgrade `Single` compat to '2.0'", "2.0.0"}}},
      {"Triple",
       {{"Update `Triple` compat to \"\"\"1.3\"\"\"", "1.3.1"},
        {"Upgrade `Triple` compat to \"\"\"2.0\"\"\"", "2.0.0"}}},
      {"Two", {{"Upgrade `Two` compat to \"1.2, 1.3, 2.0\"", "2.0.0"}}},
      {"AtLeast", {}},
  };
  for (const Case& c : cases) {
    json got = actions(compat_line_range(text, std::string(c.name) + " = ", "[compat]"), worker);
    // Must stop the test on a mismatch, since the loop below indexes `titled` with the positions
    // of `got`.
    ASSERT_EQ(got.size(), c.titled.size()) << c.name << got.dump(1);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i]["title"], c.titled[i].first);
      EXPECT_EQ(got[i]["kind"], "refactor.rewrite");
      std::string rewritten = compat_edit_applied(text, compat_action_edit(got[i]));
      // Reading the edited file back proves that the replacement left valid TOML, quotes included,
      // before the bound itself is judged.
      auto project = env::deserialize_project_toml(rewritten);
      ASSERT_TRUE(project) << rewritten;
      const env::ProjectEntry* entry = env::find_project_entry(project->compat, c.name);
      ASSERT_TRUE(entry);
      std::optional<julia_version::CompatSpec> spec = julia_version::parse_compat_spec(entry->value.text);
      ASSERT_TRUE(spec) << entry->value.text;
      JuliaVersion release = *julia_version::parse_julia_version(c.titled[i].second);
      // Clauses are alternatives and half-open, and one without an upper limit has no end. For
      // "1.2, 1.3, 2.0" the release 2.0.0 is below neither of the first two limits and is admitted
      // by the third clause alone.
      EXPECT_TRUE(std::ranges::any_of(spec->clauses, [&](const auto& clause) {
        return clause.lower <= release && (!clause.upper || release < *clause.upper);
      })) << entry->value.text;
    }
  }
  // The cases above account for 7 of these; the rest come from the other bound forms, so a change
  // to the registered packages can change this total.
  EXPECT_EQ(actions(whole_project_range(), worker).size(), 14u);
  EXPECT_EQ(actions(compat_line_range(text, "julia ="), worker), json::array());
}

// The registries cannot be read: the hints task answers what it was handed,
// the actions task [].
TEST_F(RegistryTasks, AFailingTaskStillAnswers) {
  // The copy shares its pool with `worker`, so the exception is thrown on the same thread that
  // must serve the last request of this test.
  RegistryWorker failing = worker;
  failing.open_archive = [](const std::filesystem::path&) -> Result<std::unique_ptr<env::ByteSource>> {
    throw std::runtime_error("the archive went away");
  };
  json all = hints(whole_project_range(), failing);
  ASSERT_TRUE(all.is_array()) << all;
  // These two are the installed versions of Bar and Qux, which come from the library index. No
  // compat hint appears, although the unpacked registry needs no archive.
  ASSERT_EQ(all.size(), 2u) << all.dump(1);
  EXPECT_EQ(all[0]["label"], "v0.1.0");
  EXPECT_EQ(all[1]["label"], "v1.2.3");
  EXPECT_EQ(actions(whole_project_range(), failing), json::array());
  // The worker goes on, and the lock it held is free again.
  EXPECT_EQ(hints(compat_line_range(text, "Qux = \"1.2\"", "[compat]"), worker).size(), 1u);
}

TEST_F(RegistryTasks, AClosedQueueIsAnsweredByTheSubmitter) {
  Channel<Task> closed = make_channel<Task>();
  // With the receiving end gone, nothing can take a task off this queue, so an answer can only
  // come from the call that tried to submit it.
  closed.receiver.reset();
  RegistryWorker gone = worker;
  gone.pool = std::make_shared<TaskPool>(closed.sender);
  json all = hints(whole_project_range(), gone);
  ASSERT_TRUE(all.is_array()) << all;
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(actions(whole_project_range(), gone), json::array());
}

}  // namespace
}  // namespace quelm::server
