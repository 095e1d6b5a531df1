// The union a publish sends: lint, include, then edited project diagnostics
// in place of the index loader's.

#include "server/documents/stored_diagnostics.hpp"

#include <gtest/gtest.h>

using namespace quelm::server;
using quelm::protocol::LspDiagnostic;

namespace {

// Only the message is set, because it alone tells which store a published diagnostic came from.
DiagnosticList one(const char* message) {
  LspDiagnostic diagnostic;
  diagnostic.message = message;
  return {diagnostic};
}

std::vector<std::string> messages_of(const DiagnosticList& list) {
  std::vector<std::string> out;
  for (const LspDiagnostic& diagnostic : list) out.push_back(diagnostic.message);
  return out;
}

// The flags say which stores hold an entry for the file. The lists are compared in order, so lint
// must come before include and include before the project's. With both project and edited set,
// "edited" stands in the place of "project" and the latter is left out.
TEST(StoredDiagnostics, Unions) {
  struct Case {
    bool lint, include, project, edited;
    std::vector<std::string> published;
  };
  const Case cases[] = {
      {false, false, false, false, {}},
      {true, false, false, false, {"lint"}},
      {true, true, true, false, {"lint", "include", "project"}},
      {true, true, true, true, {"lint", "include", "edited"}},
      {false, false, true, true, {"edited"}},
      {false, true, true, false, {"include", "project"}},
  };
  const std::string uri = "file:///p/a.jl";
  for (const Case& c : cases) {
    StoredDiagnostics stored;
    if (c.lint) stored.lint[uri] = one("lint");
    if (c.include) stored.include[uri] = one("include");
    if (c.project) stored.project[uri] = one("project");
    if (c.edited) stored.edited_project[uri] = one("edited");
    // An entry under another file's URI is present in every case, so a union that ignored the URI
    // would show "other".
    stored.lint["file:///p/other.jl"] = one("other");
    EXPECT_EQ(messages_of(stored.union_for(uri)), c.published);
  }
}

// Closing drops the lint and edited entries. The loader's project entry isn't the document's own,
// so it shows again once the edited one no longer hides it.
TEST(StoredDiagnostics, ClosingForgetsOnlyTheDocumentsOwn) {
  StoredDiagnostics stored;
  const std::string uri = "file:///p/Project.toml";
  stored.lint[uri] = one("lint");
  stored.edited_project[uri] = one("edited");
  stored.project[uri] = one("project");
  stored.forget_document(uri);
  EXPECT_EQ(messages_of(stored.union_for(uri)), std::vector<std::string>{"project"});
  // Storing an empty list under the URI leaves nothing of the project's to publish.
  StoredDiagnostics::store_or_remove(stored.project, uri, {});
  EXPECT_TRUE(stored.union_for(uri).empty());
}

}  // namespace
