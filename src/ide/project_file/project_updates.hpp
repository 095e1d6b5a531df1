#pragma once
// Version information of a `Project.toml`: inlay hints with the installed
// version after each dependency's UUID and the newest registry release after
// each `[compat]` bound, and the "Update" and "Upgrade" code actions that
// rewrite a bound to such a release.
//
//   Qux = "a1b2..."  v1.2.3             installed (library index)
//   Qux = "1.2"      v1.3.1 → v2.0.0    newest allowed, newest outside
//   actions: Update `Qux` compat to "1.3", Upgrade `Qux` compat to "2.0"
//
// The installed-version hints read the library index; the compat hints and
// actions read the package registries given to them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "env/project_entries.hpp"
#include "env/registry_loader.hpp"
#include "env/uuid.hpp"
#include "julia_version/julia_version.hpp"
#include "protocol/edits.hpp"
#include "text/line_index.hpp"
#include "text/text_buffer.hpp"

namespace quelm::ide {

using julia_version::JuliaVersion;

// A `[compat]` entry taken for a request.
struct CompatEntry {
  std::string name;
  // The entry's string value.
  std::string spec;
  env::Uuid uuid{};
  // The value in the document, quotes included.
  uint32_t value_start = 0;
  uint32_t value_end = 0;
  friend bool operator==(const CompatEntry&, const CompatEntry&) = default;
};

// What the registries offer one entry.
struct CompatUpdate {
  // As the registry names the package.
  std::string name;
  // Within the bound's existing range.
  std::optional<protocol::TextEdit> update;
  // To the newest release, which the bound does not allow.
  std::optional<protocol::TextEdit> upgrade;
  std::optional<JuliaVersion> newest_allowed;
  // The end of the entry's value.
  protocol::LspPosition position;
  JuliaVersion newest;
};

struct ProjectInlayHint {
  protocol::LspPosition position;
  std::string label;
  std::string tooltip;
  // Installed-version hints carry Markdown, compat hints plain text.
  bool markdown_tooltip = false;
  friend bool operator==(const ProjectInlayHint&, const ProjectInlayHint&) = default;
};

// The installed-version hints of the entries whose value ends inside
// `start`..`end` (byte offsets, both inclusive) and whose package the library
// index knows a version of.
std::vector<ProjectInlayHint> project_inlay_hints(std::span<const env::DependencyEntry> entries, uint64_t start,
                                                  uint64_t end, const db::DbSnapshot& snapshot,
                                                  const text::LineIndex& index, text::PositionEncoding encoding);

// The `[compat]` entries that meet the range, by the value's start. Left out:
// "julia", packages of the `[sources]` table, names without exactly one
// UUID among `[deps]`, `[weakdeps]` and `[extras]` (or with an unreadable
// one), and entries that meet the range neither themselves nor through a
// dependency entry of their name. Empty when the text is not a readable
// project.
std::vector<CompatEntry> compat_entries_in_range(const text::TextBuffer& document, protocol::LspRange range,
                                                 text::PositionEncoding encoding);

// None when the registries do not list the package under the entry's name,
// the bound does not read, or the package has no release.
std::optional<CompatUpdate> compat_update_for_entry(const CompatEntry& entry, const env::Registry& registry,
                                                    const text::LineIndex& index, text::PositionEncoding encoding);
// One update per entry that has one, in the entries' order.
std::vector<CompatUpdate> compat_update_info(std::span<const CompatEntry> entries, const env::Registry& registry,
                                             const text::LineIndex& index, text::PositionEncoding encoding);

// "1.3.1": versions are always written with three numbers.
std::string release_text(JuliaVersion version);
std::string compat_hint_label(const CompatUpdate& update);
std::string compat_hint_tooltip(const CompatUpdate& update);

// The compat hints of the updates whose position lies inside the range,
// (line, character) compared, both ends inclusive.
std::vector<ProjectInlayHint> compat_inlay_hints(std::span<const CompatUpdate> updates, protocol::LspRange range);
// Both lists in one, ordered by position; equal positions keep their order.
std::vector<ProjectInlayHint> merge_inlay_hints(std::vector<ProjectInlayHint> installed,
                                                std::vector<ProjectInlayHint> compat);

// "Update" then "Upgrade" of each update, where its edit exists.
std::vector<protocol::CodeAction> compat_code_actions(std::span<const CompatUpdate> updates, std::string_view uri);

}  // namespace quelm::ide
