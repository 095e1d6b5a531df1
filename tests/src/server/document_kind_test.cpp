// Document kinds from file names: exact, case-sensitive names.

#include "server/documents/document_kind.hpp"

#include <gtest/gtest.h>

using namespace quelm::server;

namespace {

// Checks the document kind derived from a path's file name, with anything that is not recognized
// as TOML counting as Julia.
TEST(DocumentKind, FromFileNames) {
  struct Case {
    std::optional<std::filesystem::path> path;
    DocumentKind kind;
  };
  // Near misses matter most here: `Manifest-v1.11.toml` has a version after the `v` and
  // `Manifest-vx.toml` has none, so the latter is ordinary TOML. `.toml` is a bare dotfile name
  // without an extension, which makes it Julia.
  const Case cases[] = {
      {"/p/Project.toml", DocumentKind::Project},
      {"/p/JuliaProject.toml", DocumentKind::Project},
      {"/p/project.toml", DocumentKind::OtherToml},
      {"/p/Manifest.toml", DocumentKind::Manifest},
      {"/p/JuliaManifest.toml", DocumentKind::Manifest},
      {"/p/Manifest-v1.11.toml", DocumentKind::Manifest},
      {"/p/Manifest-vx.toml", DocumentKind::OtherToml},
      {"/p/quelm.toml", DocumentKind::OtherToml},
      {"/p/a.TOML", DocumentKind::Julia},
      {"/p/.toml", DocumentKind::Julia},
      {"/p/a.jl", DocumentKind::Julia},
      {"/p/notes.md", DocumentKind::Julia},
      {"/p/toml", DocumentKind::Julia},
      {std::nullopt, DocumentKind::Julia},  // not a file URI
  };
  for (const Case& c : cases) EXPECT_EQ(document_kind_for_path(c.path), c.kind) << (c.path ? c.path->string() : "none");
}

}  // namespace
