#pragma once
// The places in environment files that name packages, for the language
// server's features there: the dependency entries of a `Project.toml`, each
// with the spans of its key and value, and the manifest entries that carry a
// `path`, with the span of the path's contents.
//
//   [deps]
//   Example = "7876af07-990d-54b4-ab0e-23690620f79a"     key 0..7, value 10..48
//
//   [[deps.Local]]
//   path = "../Local"                                    span of ../Local
//
// Both take the document's current text and never fail: a text that does not
// read gives an empty list.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::env {

enum class DependencyTable : uint8_t { Deps, Weakdeps, Extras };

struct DependencyEntry {
  std::string name;
  uint32_t key_start = 0;
  uint32_t key_end = 0;
  // The UUID string as written, quotes included.
  uint32_t value_start = 0;
  uint32_t value_end = 0;
  DependencyTable table = DependencyTable::Deps;
};

struct ManifestPathEntry {
  std::string name;
  // As written in the manifest.
  std::string path;
  // The string's contents: inside the quotes of a one-quote string, the
  // whole literal of a triple-quoted one.
  uint32_t start = 0;
  uint32_t end = 0;
};

// The deps, weakdeps and extras entries in text order; empty when the text is
// not a readable project file.
std::vector<DependencyEntry> collect_project_dependency_entries(std::string_view text);

// The manifest's packages that have a string `path`, in text order. The
// packages are read under "deps", or at the top level as older manifests
// wrote them; empty when neither reads as package names holding arrays of
// tables.
std::vector<ManifestPathEntry> manifest_path_entries(std::string_view text);

}  // namespace quelm::env
