// Hover, definition and links in the environment files: the entry under a
// cursor, the hover text per kind of dependency, and the answers of kinds 19
// to 22 over a workspace written at test time.

#include "ide/project_file/project_navigation.hpp"

#include <gtest/gtest.h>

#include "project_fixture.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using project_fixture::Workspace;

TEST(ProjectEntryAt, OnlyTheKeyOfADependencyEntryHits) {
  const std::string text =
      "name = \"Foo\"\n[deps]\nBar = \"b0000000-0000-0000-0000-00000000000b\"\n[compat]\nBar = \"1\"\n"
      "[extras]\nTest = \"8dfed614-e22c-5e08-85e1-65c5234f0b40\"\n";
  const uint64_t bar = text.find("Bar");
  const uint64_t test = text.find("Test");
  struct Case {
    uint64_t offset;
    const char* name;  // null: no entry
  } cases[] = {
      {bar, "Bar"},
      {bar + 1, "Bar"},
      {bar + 3, "Bar"},  // just after the key
      {bar + 4, nullptr},
      {text.find("\"b000"), nullptr},  // the value
      {text.find("[deps]") + 1, nullptr},
      {0, nullptr},  // another key
      {text.find("Bar", text.find("[compat]")), nullptr},
      {test + 2, "Test"},
      {uint64_t{1} << 32, nullptr},
      {(uint64_t{1} << 32) + bar, nullptr},  // would wrap onto the key
  };
  for (const Case& c : cases) {
    std::optional<env::DependencyEntry> entry = project_entry_at(text, c.offset);
    if (!c.name) {
      EXPECT_FALSE(entry) << c.offset;
      continue;
    }
    ASSERT_TRUE(entry) << c.offset;
    EXPECT_EQ(entry->name, c.name);
  }
  EXPECT_EQ(project_entry_at(text, test)->table, env::DependencyTable::Extras);
  EXPECT_FALSE(project_entry_at("[deps\nBar = \"x\"\n", 7)) << "a text that does not read has no entries";
}

TEST(DependencyHover, NameVersionSourceAndFolder) {
  db::AnalysisDatabase database;
  env::LibraryIndex index;
  index.deps.emplace("Reg", env::LibraryDep{"1.2.3", env::PackageSource::TreeHash});
  index.deps.emplace("Dev", env::LibraryDep{"0.1.0", env::PackageSource::LocalPath});
  index.deps.emplace("Std", env::LibraryDep{std::nullopt, env::PackageSource::StandardLibrary});
  index.roots.emplace("Reg", "/d/packages/Reg/ab");
  index.roots.emplace("Dev", "/w/x/../Dev/");
  index.roots.emplace("RootOnly", "/w/./RootOnly");
  db::apply_library_index(database, std::move(index));
  db::DbSnapshot snapshot = database.clone("test");
  struct Case {
    const char* name;
    const char* markdown;  // null: none
  } cases[] = {
      {"Reg", "**Reg** v1.2.3\n\nRegistered package\n\n`/d/packages/Reg/ab`"},
      {"Dev", "**Dev** v0.1.0\n\nDevelopment dependency\n\n`/w/Dev`"},
      {"Std", "**Std**\n\nStandard library"},
      {"RootOnly", "**RootOnly**\n\n`/w/RootOnly`"},
      {"Missing", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> markdown = dependency_hover_markdown(c.name, snapshot);
    if (!c.markdown) {
      EXPECT_FALSE(markdown) << c.name;
    } else {
      EXPECT_EQ(markdown.value_or("none"), c.markdown) << c.name;
    }
  }
}

class ProjectNavigation : public ::testing::Test {
 protected:
  json answer(ReadJob job) {
    execute_read_job(workspace.database.clone("test"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    if (!got.value) return "nothing sent";
    auto& response = std::get<protocol::Response>(got.value->value);
    return response.error ? json(response.error->message) : response.result;
  }
  jobs::OnProjectFile on(std::string text) {
    return {Responder(protocol::RequestId{int64_t{1}}, outbound.sender),
            std::make_shared<const OpenDocument>(std::move(text))};
  }
  jobs::OnDocument on_path(std::string text, std::filesystem::path path) {
    return {Responder(protocol::RequestId{int64_t{1}}, outbound.sender), std::move(path),
            std::make_shared<const OpenDocument>(std::move(text))};
  }
  std::string uri(const std::filesystem::path& path) { return text::path_to_file_uri(path)->text(); }
  // The position of the first `needle` after `after`.
  static protocol::LspPosition at(const std::string& text, std::string_view needle, std::string_view after = "") {
    size_t offset = text.find(needle, text.find(after));
    text::TextBuffer buffer(text);
    text::LinePosition p = text::offset_to_position(buffer.index(), offset, text::PositionEncoding::Utf16);
    return {static_cast<uint32_t>(p.line), static_cast<uint32_t>(p.character)};
  }

  Workspace workspace;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  std::string project = project_fixture::project_text();
};

TEST_F(ProjectNavigation, HoverShowsTheIndexAndTheKeyRange) {
  protocol::LspPosition bar = at(project, "Bar = ", "[deps]");
  json hover = answer(jobs::ProjectHover{on(project), bar});
  EXPECT_EQ(hover["contents"], json({{"kind", "markdown"},
                                     {"value", fmt::format("**Bar** v0.1.0\n\nDevelopment dependency\n\n`{}`",
                                                           workspace.bar.string())}}));
  EXPECT_EQ(hover["range"], json({{"start", {{"line", bar.line}, {"character", 0}}},
                                  {"end", {{"line", bar.line}, {"character", 3}}}}));
  EXPECT_EQ(answer(jobs::ProjectHover{on(project), at(project, "\"b000", "[deps]")}), nullptr) << "on the value";
  EXPECT_EQ(answer(jobs::ProjectHover{on(project), at(project, "One =", "[deps]")}), nullptr) << "not in the index";
}

TEST_F(ProjectNavigation, DefinitionGoesToTheEntryFileOfAHarvestedPackageOnly) {
  json bar = answer(jobs::ProjectDefinition{on(project), at(project, "Bar =", "[deps]")});
  EXPECT_EQ(bar["uri"], uri(workspace.bar / "src/Bar.jl"));
  // The root module as its summary records it: the name after `module`.
  EXPECT_EQ(bar["range"], json::parse(R"({"start": {"line": 1, "character": 7}, "end": {"line": 1, "character": 10}})"));
  // Qux has a folder and a version but no summary.
  EXPECT_EQ(answer(jobs::ProjectDefinition{on(project), at(project, "Qux =", "[deps]")}), nullptr);
  EXPECT_EQ(answer(jobs::ProjectDefinition{on(project), at(project, "name")}), nullptr);
}

TEST_F(ProjectNavigation, ProjectLinksLeadToEntryFiles) {
  json links = answer(jobs::ProjectDocumentLinks{on(project)});
  protocol::LspPosition bar = at(project, "Bar =", "[deps]");
  EXPECT_EQ(links, json::array({{{"range",
                                  {{"start", {{"line", bar.line}, {"character", 0}}},
                                   {"end", {{"line", bar.line}, {"character", 3}}}}},
                                 {"target", uri(workspace.bar / "src/Bar.jl")}}}));
  EXPECT_EQ(answer(jobs::ProjectDocumentLinks{on("[deps\n")}), json::array());
}

TEST_F(ProjectNavigation, ManifestPathsLinkToTheProjectFileOfTheirFolder) {
  for (auto [text, folder] : {std::pair{project_fixture::CURRENT_MANIFEST, "Foo"},
                              std::pair{project_fixture::OLD_MANIFEST, "Old"}}) {
    std::string manifest = text;
    json links = answer(jobs::ManifestDocumentLinks{on_path(manifest, workspace.tree / folder / "Manifest.toml")});
    protocol::LspPosition start = at(manifest, "../Bar");
    ASSERT_EQ(links.size(), 1u) << folder;
    EXPECT_EQ(links[0]["target"], uri(workspace.bar / "Project.toml"));
    EXPECT_EQ(links[0]["range"]["start"], json({{"line", start.line}, {"character", start.character}}));
    EXPECT_EQ(links[0]["range"]["end"], json({{"line", start.line}, {"character", start.character + 6}}));
  }
  std::string manifest = project_fixture::CURRENT_MANIFEST;
  EXPECT_EQ(answer(jobs::ManifestDocumentLinks{on_path(manifest, text::document_path_for_uri(
                                                                     *text::parse_uri("untitled:Manifest.toml")))}),
            json::array());
}

TEST(ManifestPathLinks, TheJuliaProjectFileWinsAndAFolderWithoutOneIsTheTarget) {
  testing::TempTree tree;
  tree.file("Both/JuliaProject.toml");
  tree.file("Both/Project.toml");
  tree.folder("None");
  std::vector<env::ManifestPathEntry> entries = {
      {"A", "../Both", 1, 8}, {"B", (tree / "None").string(), 10, 20}, {"C", "", 30, 31}};
  std::vector<ProjectLink> links = manifest_path_links(entries, tree / "Env");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0], (ProjectLink{1, 8, text::path_to_file_uri(tree / "Both/JuliaProject.toml")->text()}));
  EXPECT_EQ(links[1], (ProjectLink{10, 20, text::path_to_file_uri(tree / "None")->text()}));
}

}  // namespace
}  // namespace quelm::server
