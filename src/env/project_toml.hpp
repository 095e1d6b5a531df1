#pragma once
// The record of a `Project.toml` (or `JuliaProject.toml`): the keys the
// environment needs, each value with the byte span where it stands in the
// file, so that diagnostics and edits can point back into the text.
//
//   name = "Foo"                      name, at the string with its quotes
//   [deps]                            deps: Bar -> "7876af07-...", both spanned
//   Bar = "7876af07-990d-54b4-ab0e-23690620f79a"
//
// Other top-level keys (version, authors, targets, ...) are skipped whatever
// their value. One value of the wrong type fails the whole reading, except
// in `[workspace]`, which older readers skipped whole: there only the
// strings of `projects` are taken and anything else is passed over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "env/toml_value.hpp"
#include "toml/error.hpp"

namespace quelm::env {

// A key or value and its bytes in the file, end exclusive; a string's span
// covers its quotes.
struct SpannedText {
  std::string text;
  uint32_t start = 0;
  uint32_t end = 0;
};

struct ProjectEntry {
  SpannedText key;
  SpannedText value;
};

struct ProjectSourceEntry {
  SpannedText key;
  TomlValue value;
};

// Tables are lists sorted by key text in byte order, keys unique.
struct ProjectToml {
  std::optional<SpannedText> name;
  // As written; its form is not checked here.
  std::optional<SpannedText> uuid;
  // Package name -> UUID text.
  std::vector<ProjectEntry> deps;
  // Name -> compat specifier text.
  std::vector<ProjectEntry> compat;
  std::vector<ProjectEntry> extras;
  std::vector<ProjectEntry> weakdeps;
  // Package name -> any value, not interpreted.
  std::vector<ProjectSourceEntry> sources;
  // The strings of `[workspace] projects`, in file order: folders relative
  // to the project's.
  std::vector<SpannedText> workspace_projects;
  // The names of the `[extensions]` table in file order; none when the
  // table is absent (or is no table).
  std::optional<std::vector<SpannedText>> extensions = std::nullopt;
};

// The entry under `key`, or null.
const ProjectEntry* find_project_entry(const std::vector<ProjectEntry>& table, std::string_view key);

// The record, or the TOML reader's syntax error, or "invalid type: {found},
// expected {a string|a map}" at the offending value.
Expected<ProjectToml, toml::Error> deserialize_project_toml(std::string_view text);

}  // namespace quelm::env
