// What each document notification sends: publishes, warnings and updates for
// the analysis thread, and how lint results are judged.

#include "server/documents/document_sync.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_tree.hpp"

namespace fs = std::filesystem;
using namespace quelm;
using namespace quelm::server;
using quelm::protocol::LspDiagnostic;
using text::ChangeRange;
using text::ContentChange;
using text::PositionEncoding;

namespace {

// One publish as the tests compare it, with each diagnostic cut down to its message.
struct Published {
  std::string uri;
  std::vector<std::string> messages;
  std::optional<int32_t> version;
};

// Writes down every call instead of sending it. Calls go to one of two logs, `log` or `sync_log`,
// so a test can compare one without listing the other; the order of calls between the two logs is
// not kept.
class RecordingOutbox : public SyncOutbox {
 public:
  void publish(const std::string& uri, DiagnosticList diagnostics, std::optional<int32_t> version) override {
    Published out{uri, {}, version};
    for (const LspDiagnostic& d : diagnostics) out.messages.push_back(d.message);
    published.push_back(std::move(out));
    log.push_back("publish " + uri);
  }
  void warn(std::string text) override {
    log.push_back("warn " + text);
    warnings.push_back(std::move(text));
  }
  void send_update(DocumentUpdate update) override {
    // The log line is built before the move, because `update` must not be read after it. `warn`
    // keeps the same order.
    log.push_back("update " + update.uri);
    updates.push_back(std::move(update));
  }
  void send_reindex(ReindexRequest request) override {
    log.push_back("reindex " + (request.path ? request.path->string() : std::string("all")));
  }
  // Keeps the file name alone, which spares the expected lines the temporary directory; the number
  // passed along is not recorded.
  void reload(const fs::path& file, uint64_t) override { sync_log.push_back("reload " + file.filename().string()); }
  void project_text(const fs::path& file, std::shared_ptr<const std::string> text) override {
    sync_log.push_back("project text " + file.filename().string() + " " + *text);
  }
  void renamed(std::vector<protocol::FileRename> renames, std::vector<fs::path> open_projects) override {
    std::string line = "renamed";
    line += ' ' + std::to_string(renames.size());
    // Open projects follow the count with their full paths, so one rename with an open project
    // reads "renamed 1 /tree/Project.toml", and without one just "renamed 1".
    for (const fs::path& project : open_projects) (line += ' ') += project.string();
    sync_log.push_back(line);
  }
  void ask_client_to_pull() override { log.push_back("pull"); }
  std::vector<std::string> sync_log;

  std::vector<Published> published;
  std::vector<std::string> warnings;
  // Kept whole, since tests hand an update's URI and generation back through `result_for`.
  std::vector<DocumentUpdate> updates;
  std::vector<std::string> log;
};

// The order of the members matters: `home` is computed from `tree`, and `sync` is built on
// `outbox`.
class DocumentSyncTest : public ::testing::Test {
 protected:
  // Only composes the name and creates nothing on disk, so tests can also name files that do not
  // exist.
  DocumentName name(const std::string& relative) const {
    fs::path file = tree / relative;
    return {"file://" + file.string(), file, file};
  }

  // Lines and characters count from zero. `ranged(0, 0, 0, 0, "y")` inserts at the start of the
  // text, and `ranged(0, 0, 0, 1, "")` deletes its first character.
  static ContentChange ranged(uint32_t l0, uint32_t c0, uint32_t l1, uint32_t c1, std::string text) {
    return {std::move(text), ChangeRange{l0, c0, l1, c1}, std::nullopt};
  }

  // Answers for exactly the given update: the URI and generation are copied from it, and the
  // generation decides whether the result still counts. A result carries no client version.
  LintDiagnostics result_for(const DocumentUpdate& update, const char* message) {
    LspDiagnostic diagnostic;
    diagnostic.message = message;
    return {update.uri, update.generation, {diagnostic}};
  }

  quelm::testing::TempTree tree;
  quelm::testing::ScopedEnvironment quelm_config{"QUELM_CONFIG", std::nullopt};
  quelm::testing::ScopedEnvironment xdg{"XDG_CONFIG_HOME", std::nullopt};
  quelm::testing::ScopedEnvironment app_data{"APPDATA", std::nullopt};
  quelm::testing::ScopedEnvironment home{"HOME", (tree / "home").string()};
  RecordingOutbox outbox;
  DocumentSync sync{outbox, PositionEncoding::Utf16, false};
};

// The analysis thread reads a closed document, and a file changed on disk,
// from disk again, and keeps the edited text of an open project file.
TEST_F(DocumentSyncTest, ClosesAndChangedFilesGoBackToTheDiskAndProjectTextsAreSent) {
  tree.folder(".git");
  sync.did_open(name("a.jl"), "x = 1\n", 1);
  sync.did_open(name("Project.toml"), "name = \"P\"\n", 1);
  // Drops what the two opens may have logged, so that the expectation covers only the calls from
  // here on.
  outbox.sync_log.clear();
  sync.did_change(name("Project.toml"), 2, {ranged(0, 0, 0, 0, "#\n")});
  sync.did_close(name("a.jl"));
  // The open Project.toml keeps the editor's text; a configuration file and
  // files of other kinds are not read again.
  sync.watched_files_changed(
      {tree / "b.jl", tree / "quelm.toml", tree / "Project.toml", tree / "README.md", tree / "c.JL"});
  // The project file is sent as its whole edited text, not as an edit. `c.JL` is missing because
  // the extension is compared with its case.
  EXPECT_EQ(outbox.sync_log,
            (std::vector<std::string>{"project text Project.toml #\nname = \"P\"\n", "reload a.jl", "reload b.jl"}));
}

// Re-index requests of saves and watched files: the changed Julia file's
// path, or one full re-index for a project or manifest file, which lies in
// no package's `src`.
TEST_F(DocumentSyncTest, EnvironmentFilesAskForAFullReindex) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> reindex;
  };
  // One file per case, because a save names a single document.
  const Case saves[] = {
      {{"src/a.jl"}, {"reindex " + (tree / "src/a.jl").string()}},
      {{"Project.toml"}, {"reindex all"}},
      {{"JuliaManifest.toml"}, {"reindex all"}},
      {{"Manifest-v1.11.toml"}, {"reindex all"}},
  };
  for (const Case& c : saves) {
    outbox.log.clear();
    sync.did_save(name(c.files[0]));
    EXPECT_EQ(outbox.log, c.reindex) << c.files[0];
  }
  // An environment file replaces the requests for the single files: `src/a.jl` together with
  // `Manifest.toml` gives one "reindex all" and no line for `a.jl`. Being a `.toml` file is not
  // enough, as `settings.toml` shows.
  const Case watched[] = {
      {{"src/a.jl", "src/b.jl", "notes.md"},
       {"reindex " + (tree / "src/a.jl").string(), "reindex " + (tree / "src/b.jl").string()}},
      {{"src/a.jl", "Manifest.toml"}, {"reindex all"}},
      {{"notes.md", "settings.toml"}, {}},
  };
  for (const Case& c : watched) {
    outbox.log.clear();
    std::vector<fs::path> files;
    for (const std::string& file : c.files) files.push_back(tree / file);
    sync.watched_files_changed(files);
    EXPECT_EQ(outbox.log, c.reindex) << c.files[0];
  }
}

TEST_F(DocumentSyncTest, RenamesFollowFilesFoldersAndEnvironments) {
  tree.folder(".git");
  // Only the new name `lib` is a folder in the tree, and nothing is created as `src`. The folder
  // case below depends on that.
  tree.folder("lib");
  sync.did_open(name("open.jl"), "x = 1\n", 1);
  sync.did_open(name("Project.toml"), "name = \"P\"\n", 1);
  auto uri = [&](const char* relative) { return name(relative).uri; };
  struct Case {
    const char* what;
    std::vector<protocol::FileRename> renames;
    std::vector<std::string> sync_log;
    std::vector<std::string> log;
  };
  // The line expected when the renames touch neither a folder nor an environment file: the count
  // of renames, then the project file that is open.
  const std::string open_project = "renamed 1 " + (tree / "Project.toml").string();
  // `open.jl` and `Project.toml` stay open through all cases. A full re-index again stands in for
  // single requests: in the folder case the rename of `x.jl` leaves no line of its own. Renaming
  // onto an open file skips its reload but still asks for its re-index.
  const Case cases[] = {
      {"a Julia file",
       {{uri("old.jl"), uri("new.jl")}},
       {open_project, "reload old.jl", "reload new.jl"},
       {"reindex " + (tree / "old.jl").string(), "reindex " + (tree / "new.jl").string()}},
      {"onto an open file: its editor text stays",
       {{uri("old.jl"), uri("open.jl")}},
       {open_project, "reload old.jl"},
       {"reindex " + (tree / "old.jl").string(), "reindex " + (tree / "open.jl").string()}},
      // The folder exists under its new name: everything under it may have
      // moved, configuration and environment files too.
      {"a folder",
       {{uri("src"), uri("lib")}, {uri("x.jl"), uri("y.jl")}},
       {},
       {"update " + uri("open.jl"), "reindex all"}},
      {"a project file with a Julia file",
       {{uri("Project.toml"), uri("P.toml")}, {uri("a.jl"), uri("b.jl")}},
       {"reload a.jl", "reload b.jl"},
       {"reindex all"}},
      {"a configuration file", {{uri("quelm.toml"), uri("old-quelm.toml")}}, {}, {"update " + uri("open.jl")}},
      {"no file URIs", {{"untitled:a", "untitled:b"}, {"not a uri", uri("notes.md")}}, {}, {}},
  };
  for (const Case& c : cases) {
    // Both logs are emptied for each case, as all of them share one `sync`.
    outbox.sync_log.clear();
    outbox.log.clear();
    sync.files_renamed(c.renames);
    EXPECT_EQ(outbox.sync_log, c.sync_log) << c.what;
    EXPECT_EQ(outbox.log, c.log) << c.what;
  }
  // A file open under a URI spelled otherwise than the one built for its
  // path counts as not open.
  DocumentName spelled = name("spelled.jl");
  // `%73` is the escape for `s`, so this URI and the one from `name` lead to the same path but
  // differ as strings.
  spelled.uri = "file://" + (tree / "%73pelled.jl").string();
  sync.did_open(spelled, "x = 1\n", 1);
  outbox.sync_log.clear();
  sync.files_renamed({{uri("old.jl"), uri("spelled.jl")}});
  EXPECT_EQ(outbox.sync_log, (std::vector<std::string>{open_project, "reload old.jl", "reload spelled.jl"}));
}

// Runs through documents that are open, closed and never opened, and compares the complete log, so
// a message too many fails as much as a missing one.
TEST_F(DocumentSyncTest, EachNotificationsMessages) {
  tree.folder(".git");
  DocumentName a = name("a.jl");
  // A TOML file that is neither project nor manifest. Its text does not parse, yet neither its
  // open nor its change leaves a line in the log.
  DocumentName other = name("settings.toml");
  sync.did_open(a, "x = 1\n", 1);
  sync.did_open(other, "a = \n", 1);
  sync.did_change(a, 2, {ranged(0, 0, 0, 0, "y")});
  sync.did_change(other, 2, {ranged(0, 0, 0, 0, "[")});
  // A change for a document that is not open is dropped without a warning.
  sync.did_change(name("closed.jl"), 2, {ranged(0, 0, 0, 0, "y")});
  sync.did_close(a);
  // Closing a document that was never open still publishes for its URI.
  sync.did_close(name("never.jl"));
  sync.did_save(name("b.jl"));
  EXPECT_EQ(outbox.log, (std::vector<std::string>{
                            "update " + a.uri,
                            "update " + a.uri,
                            "publish " + a.uri,
                            "publish " + name("never.jl").uri,
                            "reindex " + name("b.jl").path.string(),
                        }));
  ASSERT_EQ(outbox.updates.size(), 2u);
  // An open has no earlier text to differ from, so its update carries no edits. The change below
  // carries its one edit in bytes, next to the complete new text.
  EXPECT_EQ(outbox.updates[0].edits, std::nullopt);
  EXPECT_EQ(outbox.updates[1].edits, (std::vector<text::ByteEdit>{{0, 0, "y"}}));
  EXPECT_EQ(outbox.updates[1].document->text(), "yx = 1\n");
  EXPECT_EQ(outbox.updates[1].version, 2);
  EXPECT_EQ(outbox.updates[1].path, a.path);
  // The publish of a close names no version, as no open text is left for it to belong to.
  EXPECT_EQ(outbox.published[0].version, std::nullopt);
  EXPECT_TRUE(outbox.published[0].messages.empty());
}

TEST_F(DocumentSyncTest, ProjectFileSyntaxIsPublishedThenCleared) {
  DocumentName project = name("Project.toml");
  sync.did_open(project, "name = \"A\"\n", 1);
  EXPECT_TRUE(outbox.published.empty());  // reads well: silent
  // The text becomes `[name = "A"`, which is no valid table header, so one syntax message goes out
  // with the version of this change.
  sync.did_change(project, 2, {ranged(0, 0, 0, 0, "[")});
  ASSERT_EQ(outbox.published.size(), 1u);
  EXPECT_EQ(outbox.published[0].version, 2);
  ASSERT_EQ(outbox.published[0].messages.size(), 1u);
  // Removes the bracket again. The file now reads well, and an empty list has to go out to clear
  // the message the client still shows.
  sync.did_change(project, 3, {ranged(0, 0, 0, 1, "")});
  ASSERT_EQ(outbox.published.size(), 2u);
  EXPECT_EQ(outbox.published[1].version, 3);
  EXPECT_TRUE(outbox.published[1].messages.empty());
  // The text was fine before and stays fine, so there is nothing to clear and no second empty
  // publish.
  sync.did_change(project, 4, {ranged(0, 0, 0, 0, " ")});
  EXPECT_EQ(outbox.published.size(), 2u);
  // None of these changes reaches the analysis thread as an update, since the document is a
  // project file.
  EXPECT_TRUE(outbox.updates.empty());
  // A manifest is checked as plain TOML.
  sync.did_open(name("Manifest.toml"), "x = = 1\n", 1);
  EXPECT_EQ(outbox.published.size(), 3u);
}

TEST_F(DocumentSyncTest, ResultsAreJudgedByGenerationAndPublishedWithTheClientsVersion) {
  DocumentName a = name("a.jl");
  sync.did_open(a, "x = 1\n", 7);
  // A copy, not a reference: the next update pushed into the vector may move its elements.
  DocumentUpdate first = outbox.updates.back();
  sync.did_change(a, 3, {ranged(0, 0, 0, 0, "y")});  // the client lowered its version
  DocumentUpdate second = outbox.updates.back();
  // This result belongs to the generation before the change, so it is dropped. Comparing client
  // versions would fail here, because the newer text has version 3 and the older one 7.
  sync.on_lint_diagnostics(result_for(first, "old"));
  EXPECT_TRUE(outbox.published.empty());
  sync.on_lint_diagnostics(result_for(second, "new"));
  ASSERT_EQ(outbox.published.size(), 1u);
  // The version comes from the open document, as the result holds only a URI, a generation and
  // diagnostics.
  EXPECT_EQ(outbox.published[0].version, 3);
  EXPECT_EQ(outbox.published[0].messages, std::vector<std::string>{"new"});
  // Closed and reopened at the same version: the old text's result is stale.
  sync.did_close(a);
  // Version 3 is the same as before the close, so only the generation can tell the old text's
  // result from one for the new, empty text.
  sync.did_open(a, "", 3);
  sync.on_lint_diagnostics(result_for(second, "stale"));
  EXPECT_EQ(outbox.published.size(), 2u);  // only the close's empty publish
  EXPECT_TRUE(outbox.published[1].messages.empty());
}

TEST_F(DocumentSyncTest, PullModeNeverPushesLintResults) {
  // The last argument turns on pull mode. This instance writes to the fixture's outbox, which is
  // unambiguous as the fixture's own `sync` is not used here.
  DocumentSync pulling{outbox, PositionEncoding::Utf16, true};
  DocumentName a = name("a.jl");
  pulling.did_open(a, "x = 1\n", 1);
  pulling.on_lint_diagnostics(result_for(outbox.updates.back(), "x"));
  EXPECT_TRUE(outbox.published.empty());
}

// A client that pulls is asked to pull again after each change of the
// configuration, once the open documents went out with the new one.
TEST_F(DocumentSyncTest, PullModeConfigurationChangesAskTheClientToPull) {
  tree.folder(".git");
  DocumentSync pulling{outbox, PositionEncoding::Utf16, true};
  DocumentName a = name("a.jl");
  pulling.did_open(a, "x = 1\n", 1);
  outbox.log.clear();
  // Two configuration files in one notification lead to one re-send and one pull, not two.
  pulling.watched_files_changed({tree / "quelm.toml", tree / "sub/quelm.toml"});
  pulling.did_save(name("quelm.toml"));
  pulling.apply_client_settings(nlohmann::json::parse(R"({"format": {"line-width": 100}})"));
  pulling.files_renamed({{name("quelm.toml").uri, name("q.toml").uri}});
  const std::string update = "update " + a.uri;
  // By call: the watched files give the first "update" and "pull", the save the second pair and
  // the re-index of the saved path, the client settings the third pair, and the rename the last.
  EXPECT_EQ(outbox.log,
            (std::vector<std::string>{update, "pull", update, "pull", "reindex " + name("quelm.toml").path.string(),
                                      update, "pull", update, "pull"}));
  // A change of nothing the configuration reads asks nothing.
  outbox.log.clear();
  pulling.watched_files_changed({tree / "a.jl"});
  pulling.apply_initialization_options(nlohmann::json::parse(R"({"format": {"line-width": 100}})"));
  // The single line comes from the watched `a.jl`; the initialization options add none.
  EXPECT_EQ(outbox.log, (std::vector<std::string>{"reindex " + a.path.string()}));
}

TEST_F(DocumentSyncTest, ChangesThatCannotApplyForgetTheDocument) {
  // `decoded` chooses the entry point: true sends `changes` through `did_change`, false calls
  // `change_not_decoded`, where `changes` is unused.
  struct Case {
    const char* name;
    bool decoded;
    std::vector<ContentChange> changes;
  };
  std::vector<Case> cases;
  cases.push_back({"an end before its start", true, {ranged(0, 3, 0, 1, "")}});
  cases.push_back({"not decoded", false, {}});
  // Not const, because the changes are moved out of the case.
  for (Case& c : cases) {
    // Each case gets its own outbox and documents, since a case ends with its document forgotten.
    RecordingOutbox local;
    DocumentSync fresh{local, PositionEncoding::Utf16, false};
    DocumentName a = name("a.jl");
    fresh.did_open(a, "x = 1\n", 1);
    // Puts a finding on the client's screen first, so the empty publish checked below as
    // `published[1]` has something to clear.
    fresh.on_lint_diagnostics(result_for(local.updates.back(), "finding"));
    if (c.decoded)
      fresh.did_change(a, 2, std::move(c.changes));
    else
      fresh.change_not_decoded(a);
    EXPECT_EQ(fresh.documents().find(a.uri), nullptr) << c.name;
    ASSERT_EQ(local.warnings.size(), 1u) << c.name;
    EXPECT_EQ(local.warnings[0], "could not apply the changes to " + a.uri + "; reopen the document");
    ASSERT_EQ(local.published.size(), 2u) << c.name;
    EXPECT_TRUE(local.published[1].messages.empty()) << c.name;  // as a close would
    EXPECT_EQ(local.published[1].version, std::nullopt) << c.name;
    // Later changes find nothing open.
    fresh.did_change(a, 3, {ranged(0, 0, 0, 0, "y")});
    // The one update is that of the open; neither the failed change nor the later one adds to it.
    EXPECT_EQ(local.updates.size(), 1u) << c.name;
  }
  // An undecodable change of a document that is not open says nothing.
  sync.change_not_decoded(name("b.jl"));
  EXPECT_TRUE(outbox.log.empty());
}

TEST_F(DocumentSyncTest, ConfigurationChangesResendOpenJuliaDocuments) {
  tree.folder(".git");
  DocumentName a = name("a.jl");
  sync.did_open(a, "x = 1\n", 1);
  sync.did_open(name("Project.toml"), "", 1);
  // Two documents are open but there is one update, because the project file does not get one.
  ASSERT_EQ(outbox.updates.size(), 1u);
  EXPECT_EQ(outbox.updates[0].lint->plain.find_enabled("unused-binding") != nullptr, true);
  // A new quelm.toml, reported by its save alone.
  tree.file("quelm.toml", "[lint]\nignore = [\"unused-binding\"]\n");
  sync.did_save(name("quelm.toml"));
  ASSERT_EQ(outbox.updates.size(), 2u);
  EXPECT_EQ(outbox.updates[1].lint->plain.find_enabled("unused-binding"), nullptr);
  // Only the configuration changed, not the text, so the generation stays and there are no edits
  // to report.
  EXPECT_EQ(outbox.updates[1].generation, outbox.updates[0].generation);
  EXPECT_EQ(outbox.updates[1].edits, std::nullopt);
  // A broken one warns once for the directory, at the re-send.
  tree.file("quelm.toml", "[lint\n");
  // Two configuration files are named, but the one open Julia document is sent again once.
  sync.watched_files_changed({tree / "src/x.jl", tree / "quelm.toml", tree / "sub/quelm.toml"});
  EXPECT_EQ(outbox.updates.size(), 3u);
  ASSERT_EQ(outbox.warnings.size(), 1u);
  EXPECT_TRUE(outbox.warnings[0].starts_with("failed to parse ")) << outbox.warnings[0];
  sync.did_change(a, 2, {ranged(0, 0, 0, 0, "y")});
  // The change sends the fourth update without parsing the broken file again, so its warning is
  // not repeated with each keystroke.
  EXPECT_EQ(outbox.warnings.size(), 1u);
  // Client settings: an invalid value keeps the previous and warns; the
  // emptied cache reports the broken file again at the re-send.
  sync.apply_client_settings(nlohmann::json::parse(R"({"lint": 3})"));
  ASSERT_EQ(outbox.warnings.size(), 3u);
  EXPECT_TRUE(outbox.warnings[1].starts_with("invalid client settings (kept previous): ")) << outbox.warnings[1];
  EXPECT_TRUE(outbox.warnings[2].starts_with("failed to parse ")) << outbox.warnings[2];
  // The updates are those of the open, the save, the watched files, the change and the client
  // settings. Even rejected settings cause a re-send.
  EXPECT_EQ(outbox.updates.size(), 5u);
}

}  // namespace
