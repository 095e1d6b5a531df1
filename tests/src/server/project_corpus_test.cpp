// The `Project.toml` of real packages (Pkg and Flux from the corpus), each
// beside a manifest and over a registry generated from its own [compat]:
// every entry gets a hint or is left out for a stated reason, and every
// Update and Upgrade edit leaves a project that reads and that the project
// check judges as before.

#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "env/environment.hpp"
#include "env/project_diagnostics.hpp"
#include "env/project_toml.hpp"
#include "julia_version/compat.hpp"
#include "server/jobs/project_compat_jobs.hpp"
#include "support/corpus_files.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
namespace {

namespace fs = std::filesystem;
using text::PositionEncoding;

const char* const CORPUS_TREE_HASH = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc";

std::string read_corpus_text(const fs::path& path) {
  // Binary mode keeps line endings as they are on disk, so offsets into the string match the bytes
  // of the file. A file that cannot be opened reads as empty, which is why the caller checks that
  // it exists.
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// Releases around each clause: its lower bound, the next patch, and one
// major version above every bound so that an upgrade exists.
std::vector<std::string> generated_releases(const julia_version::CompatSpec& spec) {
  // The set sorts the releases and drops duplicates, which would otherwise repeat a table header
  // in Versions.toml. For "1.2", with limits 1.2.0 and 2.0.0, the result is 1.2.0, 1.2.1 and
  // 3.0.0.
  std::set<JuliaVersion> versions;
  uint32_t top = 0;
  for (const auto& clause : spec.clauses) {
    versions.insert(clause.lower);
    versions.insert({clause.lower.major, clause.lower.minor, clause.lower.patch + 1});
    // A clause without an upper limit counts by its lower bound alone. The extra major version
    // then still lies inside the bound, so such an entry gains no upgrade from it.
    top = std::max({top, clause.lower.major, clause.upper ? clause.upper->major : 0u});
  }
  versions.insert({top + 1, 0, 0});
  std::vector<std::string> out;
  for (const JuliaVersion& v : versions) out.push_back(release_text(v));
  return out;
}

class ProjectCorpus : public ::testing::TestWithParam<const char*> {};

// The project's diagnostics as code and message, positions aside: the edits
// move text but must not change what the check finds.
std::vector<std::string> project_findings(const env::Environment& environment, std::string_view text) {
  // Order is kept, so comparing two results also compares the order in which the check reports.
  std::vector<std::string> out;
  for (const env::ProjectDiagnostic& d : env::check_project(environment, text))
    out.push_back(std::string(d.code) + ": " + d.message);
  return out;
}

TEST_P(ProjectCorpus, EveryEntryHintedAndEveryEditKeepsTheProjectSound) {
  fs::path source = fs::path(QUELM_SHARED_DIR) / "corpus" / GetParam() / "Project.toml";
  // A checkout without the corpus skips the test instead of failing it.
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus project at " << source;
  const std::string text = read_corpus_text(source);
  auto project = env::deserialize_project_toml(text);
  ASSERT_TRUE(project);

  testing::TempTree tree;
  tree.file("pkg/Project.toml", text);
  std::string manifest = "julia_version = \"1.12.0\"\nmanifest_format = \"2.0\"\n\n";
  // Each dependency is recorded at 1.0.0 whatever its bound says, so the check may well report
  // findings. The test only asks that edits leave them unchanged.
  for (const env::ProjectEntry& dep : project->deps)
    manifest += fmt::format("[[deps.{}]]\ngit-tree-sha1 = \"{}\"\nuuid = \"{}\"\nversion = \"1.0.0\"\n\n", dep.key.text,
                            CORPUS_TREE_HASH, dep.value.text);
  tree.file("pkg/Manifest.toml", manifest);
  std::string registry = "name = \"Generated\"\n[packages]\n";
  for (const env::ProjectEntry& entry : project->compat) {
    // The registry is keyed by UUID, which [compat] does not hold, so it is looked up in [deps]
    // and then in [weakdeps]. An entry found in neither, or whose bound does not parse, gets no
    // registry record.
    const env::ProjectEntry* dep = env::find_project_entry(project->deps, entry.key.text);
    if (!dep) dep = env::find_project_entry(project->weakdeps, entry.key.text);
    std::optional<julia_version::CompatSpec> spec = julia_version::parse_compat_spec(entry.value.text);
    if (!dep || !spec) continue;
    // The folder is the first letter and then the name, so a package Zygote would go to Z/Zygote.
    std::string folder = fmt::format("{}/{}", entry.key.text.substr(0, 1), entry.key.text);
    registry += fmt::format("{} = {{ name = \"{}\", path = \"{}\" }}\n", dep->value.text, entry.key.text, folder);
    std::string versions;
    for (const std::string& v : generated_releases(*spec))
      versions += fmt::format("[\"{}\"]\ngit-tree-sha1 = \"{}\"\n", v, CORPUS_TREE_HASH);
    tree.file(fmt::format("depot/registries/Generated/{}/Versions.toml", folder), versions);
  }
  tree.file("depot/registries/Generated/Registry.toml", registry);

  env::JuliaEnv julia{tree / "pkg", (tree / "pkg").string(), (tree / "depot").string(), tree / "home", std::nullopt,
                      std::nullopt};
  auto environment = env::resolve_environment(julia);
  ASSERT_TRUE(environment && *environment);
  // The baseline uses the unedited text and the same resolved environment as the later checks, so
  // a difference can only come from an edit.
  const std::vector<std::string> before = project_findings(**environment, text);

  text::TextBuffer document(text);
  // Lines count from zero, so the number of lines is one past the last: a file of 10 lines ends at
  // {10, 0} and is covered whole.
  protocol::LspRange whole{{0, 0}, {static_cast<uint32_t>(document.line_starts().size()), 0}};
  std::vector<CompatEntry> entries = compat_entries_in_range(document, whole, PositionEncoding::Utf16);
  // The steps of the jobs are called directly here, without a pool: entries, then the registry
  // data for them, then updates, from which both hints and actions are made.
  RegistryInputs inputs{std::make_shared<RegistryCache>(),
                        std::make_shared<const std::vector<fs::path>>(std::vector<fs::path>{tree / "depot"})};
  env::Registry data = read_compat_registries(inputs, entries);
  std::vector<CompatUpdate> updates = compat_update_info(entries, data, document.index(), PositionEncoding::Utf16);
  std::vector<ProjectInlayHint> hints = compat_inlay_hints(updates, whole);

  // Each [compat] key: hinted, or left out for its reason.
  std::set<std::string> hinted;
  // Names are taken from the updates, which stand for hints only because the two counts are
  // compared further down.
  for (const CompatUpdate& update : updates) hinted.insert(update.name);
  size_t left_out = 0;
  for (const env::ProjectEntry& entry : project->compat) {
    if (hinted.contains(entry.key.text)) continue;
    ++left_out;
    EXPECT_EQ(entry.key.text, "julia") << GetParam() << ": no hint and no reason";
  }
  EXPECT_EQ(hints.size(), project->compat.size() - left_out);
  EXPECT_EQ(hints.size(), updates.size());

  size_t edits = 0;
  // Each edit is applied alone to the original text, never on top of the one before, because its
  // range refers to the unedited document.
  for (const protocol::CodeAction& action : compat_code_actions(updates, "file:///pkg/Project.toml")) {
    const protocol::TextEdit& edit = action.edits.at(0);
    text::LineIndex index = document.index();
    size_t start =
        text::position_to_offset(index, edit.range.start.line, edit.range.start.character, PositionEncoding::Utf16);
    size_t end =
        text::position_to_offset(index, edit.range.end.line, edit.range.end.character, PositionEncoding::Utf16);
    std::string rewritten = text.substr(0, start) + edit.new_text + text.substr(end);
    ASSERT_TRUE(env::deserialize_project_toml(rewritten)) << action.title;
    EXPECT_EQ(project_findings(**environment, rewritten), before) << action.title;
    ++edits;
  }
  // Without this the loop could pass by having nothing to check.
  EXPECT_GT(edits, 0u);
  std::cout << GetParam() << ": " << project->compat.size() << " compat entries, " << hints.size() << " hints, "
            << left_out << " left out (julia), " << edits << " edits applied, " << before.size()
            << " project findings\n";
}

// GoogleTest allows no dot in a test name, so "Pkg.jl" becomes "Pkg".
INSTANTIATE_TEST_SUITE_P(Corpus, ProjectCorpus, ::testing::Values("Pkg.jl", "Flux.jl"), [](const auto& info) {
  return std::string(info.param).substr(0, std::string(info.param).find('.'));
});

}  // namespace
}  // namespace quelm::server
