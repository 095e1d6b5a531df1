// Which configuration applies to a document: a discovered `quelm.toml` whole,
// else the client's settings, else the built-in defaults; cached per
// directory, with each message once per directory.

#include "server/documents/config_state.hpp"

#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_tree.hpp"

namespace fs = std::filesystem;
using namespace quelm;
using namespace quelm::server;
using nlohmann::json;
using quelm::testing::ScopedEnvironment;
using quelm::testing::TempTree;

namespace {

// Drives a ConfigState over a temporary directory tree and checks which configuration a path gets
// and which messages come with it. A test writes configuration files into the tree or passes
// client settings as JSON, then looks a path up and compares the result with expected values or
// with the current default. The fixture takes over the environment variables that could lead
// discovery to a configuration outside the tree. Lookups are cached per directory, so a test that
// changes the surroundings after a lookup has to clear the cache first.
class ConfigStateTest : public ::testing::Test {
 protected:
  ConfigStateTest() { tree.folder("repo/.git"); }

  // Messages are appended to the caller's vector, not replaced, so a test that passes one vector
  // to several lookups reads a running total. The path only has to name a place in the tree: no
  // test creates the `.jl` files it asks about.
  SharedDocumentConfig config_of(const std::string& relative, std::vector<std::string>& messages) {
    return state.config_for_path(tree / relative, messages);
  }

  static bool enables(const SharedDocumentConfig& config, std::string_view rule) {
    return config->lint->plain.find_enabled(rule) != nullptr;
  }

  // The order of these members matters. `home` is initialized from `tree`, so `tree` must be
  // declared before it, and `state` comes last so that it is built with the environment already
  // overridden and destroyed while it still is.
  TempTree tree;
  ScopedEnvironment quelm_config{"QUELM_CONFIG", std::nullopt};
  ScopedEnvironment xdg{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnvironment app_data{"APPDATA", std::nullopt};
  ScopedEnvironment home{"HOME", (tree / "home").string()};
  ConfigState state;
};

TEST_F(ConfigStateTest, AFileAppliesWholeAndTheClientOnlyWhereThereIsNone) {
  tree.file("repo/configured/quelm.toml", "[lint]\nignore = [\"unused-binding\"]\n");
  std::vector<std::string> messages =
      state.apply_client_settings(json::parse(R"({"quelm": {"format": {"line-width": 100}}})"));
  EXPECT_TRUE(messages.empty());
  SharedDocumentConfig configured = config_of("repo/configured/a.jl", messages);
  // Only `repo/configured` holds a file, so a document in the sibling folder `repo/plain` finds
  // none and gets the client's settings.
  SharedDocumentConfig plain = config_of("repo/plain/a.jl", messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(configured->format.line_width, 92u);  // the file's defaults, not the client's 100
  EXPECT_FALSE(enables(configured, "unused-binding"));
  EXPECT_EQ(plain->format.line_width, 100u);
  EXPECT_TRUE(enables(plain, "unused-binding"));
  EXPECT_EQ(plain, state.default_config());
  // Not a file URI: the default, no discovery.
  EXPECT_EQ(state.config_for_path(std::nullopt, messages), state.default_config());
}

TEST_F(ConfigStateTest, SeverityAndEntryPointsOfAFile) {
  // Both spellings of the entry point resolve against the file's folder to the same path, so the
  // list is expected to hold `repo/s/run.jl` once, as an absolute path.
  tree.file("repo/quelm.toml",
            "[project]\nentry-points = [\"s/run.jl\", \"./s/run.jl\"]\n"
            "[lint]\nseverity = { unused-binding = \"hint\" }\n");
  std::vector<std::string> messages;
  SharedDocumentConfig config = config_of("repo/src/a.jl", messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(config->lint->entry_points, std::vector<fs::path>{tree / "repo/s/run.jl"});
  // `enabled_ids` and `enabled` run in parallel: the index of a rule's id in the first is the
  // index of its entry in the second. The ASSERT guards the indexing below, since a missing id
  // would give an index past the end.
  auto found =
      std::find(config->lint->plain.enabled_ids.begin(), config->lint->plain.enabled_ids.end(), "unused-binding");
  ASSERT_NE(found, config->lint->plain.enabled_ids.end());
  size_t at = static_cast<size_t>(found - config->lint->plain.enabled_ids.begin());
  EXPECT_EQ(config->lint->plain.enabled[at].severity, linter::Severity::Hint);
}

TEST_F(ConfigStateTest, ABrokenFileWarnsOncePerDirectoryUntilTheCacheEmpties) {
  // The table header is never closed, so the whole file is unusable and lookups fall back to the
  // default configuration.
  fs::path file = tree.file("repo/quelm.toml", "[format\n");
  std::vector<std::string> messages;
  EXPECT_EQ(config_of("repo/a/x.jl", messages), state.default_config());
  // Same directory as the lookup before, so the cached entry answers and the count stays at 1.
  config_of("repo/a/y.jl", messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("failed to parse " + file.string() + ": TOML error at line 1")) << messages[0];
  // A second directory under the same broken file is a separate cache entry, so the message comes
  // again: 2 messages, 2 cached directories.
  config_of("repo/b/x.jl", messages);
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(state.cached_directories(), 2u);
  // Emptying the cache makes `repo/a` be discovered anew, which raises the total from 2 to 3.
  state.clear_cache();
  config_of("repo/a/x.jl", messages);
  EXPECT_EQ(messages.size(), 3u);
}

TEST_F(ConfigStateTest, AFilesWarningsAndUnknownRulesArePrefixedByItsPath) {
  // The deprecated spelling still takes effect, so the width is 80, and an unknown rule does not
  // invalidate the rest of the file. The messages are compared whole and in order: the first
  // starts with the file's path, the second is expected without one.
  fs::path file = tree.file("repo/quelm.toml", "[format]\nline_width = 80\n[lint]\nselect = [\"no-such-rule\"]\n");
  std::vector<std::string> messages;
  SharedDocumentConfig config = config_of("repo/a.jl", messages);
  EXPECT_EQ(config->format.line_width, 80u);
  EXPECT_EQ(messages,
            (std::vector<std::string>{file.string() + ": `line_width` in [format] is deprecated; use `line-width`",
                                      "unknown rule `no-such-rule` in select/extend-select/ignore/severity"}));
}

// A width of 100 afterwards means the previous settings were kept; any other width means they were
// replaced. A bare JSON null keeps them silently, while `{"quelm": null}` keeps them with a
// message. An unknown rule only warns: those settings are still applied, and as they name no width
// it drops from 100 to 92.
TEST_F(ConfigStateTest, ClientSettings) {
  struct Case {
    const char* settings;
    std::vector<std::string> messages;
    uint32_t width;  // of the default afterwards
  };
  // Each case starts from a default of width 100.
  const Case cases[] = {
      {R"({"format": {"line-width": 90}})", {}, 90},
      {R"({"quelm": {"format": {"indent-width": 2}}})", {}, 92},  // replaced whole: the width falls back
      {"null", {}, 100},
      {R"({"quelm": null})", {"invalid client settings (kept previous): "}, 100},
      {R"({"other": 1})", {"invalid client settings (kept previous): "}, 100},
      {R"({"format": {"line-width": "wide"}})", {"invalid client settings (kept previous): "}, 100},
      {R"({"lint": {"select": ["unused-binding", "not-a-rule"]}})",
       {"unknown rule `not-a-rule` in select/extend-select/ignore/severity"},
       92},
      {R"({"format": {"line_width": 70}})", {"`line_width` in [format] is deprecated; use `line-width`"}, 70},
  };
  for (const Case& c : cases) {
    ConfigState fresh;
    ASSERT_TRUE(fresh.apply_client_settings(json::parse(R"({"format": {"line-width": 100}})")).empty());
    // A lookup first puts a directory in the cache, so the count of 0 below shows that applying
    // settings emptied it. This is expected for rejected settings and for null as well.
    std::vector<std::string> cached;
    fresh.config_for_path(tree / "repo/a.jl", cached);
    std::vector<std::string> messages = fresh.apply_client_settings(json::parse(c.settings));
    EXPECT_EQ(fresh.cached_directories(), 0u) << c.settings;
    // The sizes must match before the loop indexes both vectors. The expected texts are only
    // prefixes, which leaves the details after "(kept previous): " free to vary.
    ASSERT_EQ(messages.size(), c.messages.size()) << c.settings;
    for (size_t i = 0; i < messages.size(); ++i)
      EXPECT_TRUE(messages[i].starts_with(c.messages[i])) << c.settings << ": " << messages[i];
    EXPECT_EQ(fresh.default_config()->format.line_width, c.width) << c.settings;
  }
}

// The client's entry points are accepted without a message but do not reach the lint
// configuration; only those of a file do.
TEST_F(ConfigStateTest, EntryPointsOfTheClientHaveNoEffect) {
  std::vector<std::string> messages =
      state.apply_client_settings(json::parse(R"({"project": {"entry-points": ["run.jl"]}})"));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(state.default_config()->lint->entry_points.empty());
}

// A user file found by discovery applies to every file document, so the
// client's settings never do; discovery refuses a FIFO there without blocking.
TEST_F(ConfigStateTest, AUserFileOrAnEnvironmentFileWins) {
  // `HOME` points into the tree and `XDG_CONFIG_HOME` is overridden, so this is where the user
  // file is looked for. Its width of 60 must win over the client's 100.
  tree.file("home/.config/quelm/quelm.toml", "[format]\nline-width = 60\n");
  ASSERT_TRUE(state.apply_client_settings(json::parse(R"({"format": {"line-width": 100}})")).empty());
  std::vector<std::string> messages;
  EXPECT_EQ(config_of("repo/a.jl", messages)->format.line_width, 60u);
  fs::path fifo = tree / "fifo.toml";
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a lookup
  // that opened it that way would hang the test instead of failing a check.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ScopedEnvironment variable{"QUELM_CONFIG", fifo.string()};
  // `repo` was cached by the lookup above, so without this the new variable would not be noticed.
  // The unreadable file then leads to the default with the client's settings, not on to the user
  // file.
  state.clear_cache();
  EXPECT_EQ(config_of("repo/a.jl", messages), state.default_config());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "failed to read " + fifo.string() + ": not a regular file");
}

}  // namespace
