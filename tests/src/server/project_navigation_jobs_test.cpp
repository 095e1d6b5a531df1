// Hover, definition and links in the environment files: the answers of
// kinds 19 to 22 over a workspace written at test time.

#include <gtest/gtest.h>

#include "project_workspace.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using project_fixture::Workspace;

// Documents are passed in as text, so a test can ask about content that differs from the files in
// the workspace, while package folders come from the library index in its database.
class ProjectNavigation : public ::testing::Test {
 protected:
  json answer(ReadJob job) {
    execute_read_job(workspace.database.clone("test"), std::move(job), text::PositionEncoding::Utf16);
    // Does not wait: these jobs must have sent their answer by the time `execute_read_job`
    // returns, and one that has not shows up as "nothing sent".
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    if (!got.value) return "nothing sent";
    auto& response = std::get<protocol::Response>(got.value->value);
    return response.error ? json(response.error->message) : response.result;
  }
  jobs::OnProjectFile on(std::string text) {
    return {Responder(protocol::RequestId{int64_t{1}}, outbound.sender),
            std::make_shared<const OpenDocument>(std::move(text))};
  }
  // Manifest jobs also take the path of the document, since a relative `path` entry means nothing
  // without the folder it starts from.
  jobs::OnDocument on_path(std::string text, std::filesystem::path path) {
    return {Responder(protocol::RequestId{int64_t{1}}, outbound.sender), std::move(path),
            std::make_shared<const OpenDocument>(std::move(text))};
  }
  std::string uri(const std::filesystem::path& path) { return text::path_to_file_uri(path)->text(); }
  // The position of the first `needle` after `after`.
  static protocol::LspPosition at(const std::string& text, std::string_view needle, std::string_view after = "") {
    // With an empty `after` the search starts at the top of the text. Otherwise it starts at the
    // section header, which separates equal keys of different tables.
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
  EXPECT_EQ(hover["contents"],
            json({{"kind", "markdown"},
                  {"value", fmt::format("**Bar** v0.1.0\n\nDevelopment dependency\n\n`{}`", workspace.bar.string())}}));
  EXPECT_EQ(hover["range"],
            json({{"start", {{"line", bar.line}, {"character", 0}}}, {"end", {{"line", bar.line}, {"character", 3}}}}));
  // The same line answers on its key but not on its UUID, so the hover depends on the column as
  // well as the line.
  EXPECT_EQ(answer(jobs::ProjectHover{on(project), at(project, "\"b000", "[deps]")}), nullptr) << "on the value";
  // Both registries list One, but the index holds only Bar and Qux, and hover answers from the
  // index.
  EXPECT_EQ(answer(jobs::ProjectHover{on(project), at(project, "One =", "[deps]")}), nullptr) << "not in the index";
}

TEST_F(ProjectNavigation, DefinitionGoesToTheEntryFileOfAHarvestedPackageOnly) {
  json bar = answer(jobs::ProjectDefinition{on(project), at(project, "Bar =", "[deps]")});
  EXPECT_EQ(bar["uri"], uri(workspace.bar / "src/Bar.jl"));
  // The root module as its summary records it: the name after `module`.
  EXPECT_EQ(bar["range"],
            json::parse(R"({"start": {"line": 1, "character": 7}, "end": {"line": 1, "character": 10}})"));
  // Qux has a folder and a version but no summary.
  EXPECT_EQ(answer(jobs::ProjectDefinition{on(project), at(project, "Qux =", "[deps]")}), nullptr);
  // `name` is a key of the project itself and not a dependency, so there is nowhere to go.
  EXPECT_EQ(answer(jobs::ProjectDefinition{on(project), at(project, "name")}), nullptr);
}

TEST_F(ProjectNavigation, ProjectLinksLeadToEntryFiles) {
  // Comparing the whole array shows that there is exactly one link: Bar gets none for its keys in
  // [compat] and [sources], and Qux, which has no summary, gets none at all.
  json links = answer(jobs::ProjectDocumentLinks{on(project)});
  protocol::LspPosition bar = at(project, "Bar =", "[deps]");
  EXPECT_EQ(links, json::array({{{"range",
                                  {{"start", {{"line", bar.line}, {"character", 0}}},
                                   {"end", {{"line", bar.line}, {"character", 3}}}}},
                                 {"target", uri(workspace.bar / "src/Bar.jl")}}}));
  // The unclosed header is not valid TOML, and the answer is then an empty list rather than an
  // error or null.
  EXPECT_EQ(answer(jobs::ProjectDocumentLinks{on("[deps\n")}), json::array());
}

TEST_F(ProjectNavigation, ManifestPathsLinkToTheProjectFileOfTheirFolder) {
  // The current layout nests entries as [[deps.Bar]] and the old one writes [[Bar]]; both must
  // give the same link.
  for (auto [text, folder] :
       {std::pair{project_fixture::CURRENT_MANIFEST, "Foo"}, std::pair{project_fixture::OLD_MANIFEST, "Old"}}) {
    std::string manifest = text;
    // Foo and Old lie side by side with Bar, so "../Bar" leads to the same folder from either
    // manifest.
    json links = answer(jobs::ManifestDocumentLinks{on_path(manifest, workspace.tree / folder / "Manifest.toml")});
    protocol::LspPosition start = at(manifest, "../Bar");
    // Only Bar has a `path`; Qux is recorded by tree hash and gives no link.
    ASSERT_EQ(links.size(), 1u) << folder;
    EXPECT_EQ(links[0]["target"], uri(workspace.bar / "Project.toml"));
    EXPECT_EQ(links[0]["range"]["start"], json({{"line", start.line}, {"character", start.character}}));
    // The range covers the 6 characters of ../Bar and leaves out the quotes around them.
    EXPECT_EQ(links[0]["range"]["end"], json({{"line", start.line}, {"character", start.character + 6}}));
  }
  std::string manifest = project_fixture::CURRENT_MANIFEST;
  // An untitled document has no folder on disk to resolve "../Bar" against, so the same text gives
  // no links.
  EXPECT_EQ(answer(jobs::ManifestDocumentLinks{
                on_path(manifest, text::document_path_for_uri(*text::parse_uri("untitled:Manifest.toml")))}),
            json::array());
}

}  // namespace
}  // namespace quelm::server
