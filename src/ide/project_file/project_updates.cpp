/*
 * Turns compat entries of a project file into inlay hints and code actions, using the versions in
 * a registry. compat_entries_in_range picks the entries near the requested range,
 * compat_update_info works out for each the newest release its bound admits and the edits that
 * would change the bound, and the hint and action builders only format those results. Hints of
 * installed versions come separately from the library index, and merge_inlay_hints joins both
 * lists in document order.
 */
#include "ide/project_file/project_updates.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "db/library_lookups.hpp"
#include "env/compat_rewrite.hpp"
#include "env/project_toml.hpp"
#include "ide/project_file/project_navigation.hpp"
#include "julia_version/compat.hpp"

namespace quelm::ide {
namespace {

using julia_version::CompatSpec;

// Both extents include their ends, so an empty range still meets an entry it touches: an entry
// from 3 to 8 meets the cursor range 8 to 8, but not 9 to 9.
bool extent_meets(uint64_t a, uint64_t b, uint64_t start, uint64_t end) { return a <= end && start <= b; }

// The one UUID that the dependency tables give the name; none when they
// give none, several, or one that does not read.
std::optional<env::Uuid> single_uuid(const env::ProjectToml& project, std::string_view name) {
  std::optional<env::Uuid> found;
  for (const auto* table : {&project.deps, &project.weakdeps, &project.extras}) {
    const env::ProjectEntry* entry = env::find_project_entry(*table, name);
    if (!entry) continue;
    std::optional<env::Uuid> uuid = env::parse_uuid(entry->value.text);
    // The same UUID in two tables is accepted; a second, different one makes the name ambiguous
    // and ends the search with none.
    if (!uuid || (found && *found != *uuid)) return std::nullopt;
    found = uuid;
  }
  return found;
}

// Lets a cursor on the package's dependency line, from key to value end, select its compat entry
// elsewhere in the file.
bool meets_through_dependency(std::span<const env::DependencyEntry> dependencies, std::string_view name, uint64_t start,
                              uint64_t end) {
  return std::ranges::any_of(dependencies, [&](const env::DependencyEntry& dep) {
    return dep.name == name && extent_meets(dep.key_start, dep.value_end, start, end);
  });
}

// One matching clause is enough. The lower bound is included and the upper is not: a clause from
// 1.2.0 to 2.0.0 admits 1.2.0 and 1.9.3 but not 2.0.0. A clause without an upper bound admits
// everything from its lower bound on.
bool spec_admits(const CompatSpec& spec, JuliaVersion version) {
  return std::ranges::any_of(spec.clauses, [&](const julia_version::CompatClause& clause) {
    return clause.lower <= version && (!clause.upper || version < *clause.upper);
  });
}

// None when the rewrite yields no edit, which later means no code action for that target.
std::optional<protocol::TextEdit> rewrite_edit(const env::CompatEntryContext& context, JuliaVersion target) {
  std::optional<env::CompatEdit> edit = env::rewrite_compat_entry(context, target);
  if (!edit) return std::nullopt;
  return protocol::TextEdit{{{static_cast<uint32_t>(edit->start.line), static_cast<uint32_t>(edit->start.character)},
                             {static_cast<uint32_t>(edit->end.line), static_cast<uint32_t>(edit->end.character)}},
                            std::move(edit->new_text)};
}

// The title quotes the edit's new text as it will be inserted, so what the client shows matches
// what it applies.
protocol::CodeAction compat_code_action(std::string_view word, const CompatUpdate& update,
                                        const protocol::TextEdit& edit, std::string_view uri) {
  protocol::CodeAction action;
  action.title = fmt::format("{} `{}` compat to {}", word, update.name, edit.new_text);
  action.kind = "refactor.rewrite";
  action.uri = std::string(uri);
  action.edits.push_back(edit);
  return action;
}

}  // namespace

std::vector<ProjectInlayHint> project_inlay_hints(std::span<const env::DependencyEntry> entries, uint64_t start,
                                                  uint64_t end, const db::DbSnapshot& snapshot,
                                                  const text::LineIndex& index, text::PositionEncoding encoding) {
  std::vector<ProjectInlayHint> hints;
  for (const env::DependencyEntry& entry : entries) {
    // Selection goes by the end of the value, where the hint is placed, so an entry that begins in
    // the range but ends after it gets no hint. Both range ends count.
    if (entry.value_end < start || entry.value_end > end) continue;
    std::optional<db::DependencyInfo> dep = db::library_dep(snapshot, entry.name);
    if (!dep || !dep->version) continue;
    hints.push_back({protocol::lsp_position(index, entry.value_end, encoding), "v" + *dep->version,
                     dependency_hover_markdown(entry.name, snapshot).value_or(""), true});
  }
  return hints;
}

// A text that does not deserialize gives no entries. The rest are kept when the range touches the
// compat line itself or the dependency line of the same name.
std::vector<CompatEntry> compat_entries_in_range(const text::TextBuffer& document, protocol::LspRange range,
                                                 text::PositionEncoding encoding) {
  auto project = env::deserialize_project_toml(document.text());
  if (!project) return {};
  text::LineIndex index = document.index();
  uint64_t start = text::position_to_offset(index, range.start.line, range.start.character, encoding);
  uint64_t end = text::position_to_offset(index, range.end.line, range.end.character, encoding);
  std::vector<env::DependencyEntry> dependencies = env::collect_project_dependency_entries(document.text());
  std::vector<CompatEntry> entries;
  for (const env::ProjectEntry& entry : project->compat) {
    const std::string& name = entry.key.text;
    // The julia entry bounds the language itself, not a registered package.
    if (name == "julia") continue;
    // A package with its own entry in the sources table is left out, whatever its compat bound
    // says.
    if (std::ranges::any_of(project->sources, [&](const auto& source) { return source.key.text == name; })) continue;
    // The registry is searched by UUID later, so a name without a single readable UUID cannot be
    // matched.
    std::optional<env::Uuid> uuid = single_uuid(*project, name);
    if (!uuid) continue;
    if (!extent_meets(entry.key.start, entry.value.end, start, end) &&
        !meets_through_dependency(dependencies, name, start, end))
      continue;
    entries.push_back({name, entry.value.text, *uuid, entry.value.start, entry.value.end});
  }
  // Puts the entries in document order, whatever order the parsed table holds them in.
  std::ranges::stable_sort(entries, {}, &CompatEntry::value_start);
  return entries;
}

std::optional<CompatUpdate> compat_update_for_entry(const CompatEntry& entry, const env::Registry& registry,
                                                    const text::LineIndex& index, text::PositionEncoding encoding) {
  const env::RegistryPackage* package = registry.find(entry.uuid);
  // The UUID finds the package, but its registered name must agree too, so an entry whose name and
  // UUID belong to different packages gives nothing.
  if (!package || package->name != entry.name) return std::nullopt;
  std::optional<CompatSpec> spec = julia_version::parse_compat_spec(entry.spec);
  if (!spec || package->versions.empty()) return std::nullopt;
  CompatUpdate update;
  update.name = package->name;
  update.newest = package->versions.back();
  // Both the last element and this backward walk rely on the versions being listed in ascending
  // order; the first one admitted is then the newest allowed.
  for (auto it = package->versions.rbegin(); it != package->versions.rend(); ++it) {
    if (spec_admits(*spec, *it)) {
      update.newest_allowed = *it;
      break;
    }
  }
  env::CompatEntryContext context{*spec, entry.spec, entry.value_start, entry.value_end, index, encoding};
  if (update.newest_allowed) update.update = rewrite_edit(context, *update.newest_allowed);
  // When the bound already admits the newest release, newest_allowed equals it and the update edit
  // covers the case, so no upgrade is tried.
  if (!spec_admits(*spec, update.newest)) update.upgrade = rewrite_edit(context, update.newest);
  update.position = protocol::lsp_position(index, entry.value_end, encoding);
  return update;
}

std::vector<CompatUpdate> compat_update_info(std::span<const CompatEntry> entries, const env::Registry& registry,
                                             const text::LineIndex& index, text::PositionEncoding encoding) {
  std::vector<CompatUpdate> updates;
  for (const CompatEntry& entry : entries) {
    if (std::optional<CompatUpdate> update = compat_update_for_entry(entry, registry, index, encoding))
      updates.push_back(std::move(*update));
  }
  return updates;
}

std::string release_text(JuliaVersion version) {
  return fmt::format("{}.{}.{}", version.major, version.minor, version.patch);
}

// Gives "v1.9.3 → v2.1.0" when an upgrade edit exists and plain "v1.9.3" otherwise; a bound that
// admits nothing starts with "no matching release" instead.
std::string compat_hint_label(const CompatUpdate& update) {
  std::string label = update.newest_allowed ? "v" + release_text(*update.newest_allowed) : "no matching release";
  if (update.upgrade) label += " \u2192 v" + release_text(update.newest);
  return label;
}

std::string compat_hint_tooltip(const CompatUpdate& update) {
  std::string out;
  if (update.newest_allowed) {
    out = fmt::format("Newest stable release of {} allowed by this compat bound: v{}.", update.name,
                      release_text(*update.newest_allowed));
  } else {
    out = fmt::format("No stable release of {} in the local registries matches this compat bound.", update.name);
  }
  // Follows the upgrade edit, not the mere existence of a newer release, so the text never points
  // to a code action that is not offered.
  if (update.upgrade)
    out += fmt::format("\n\nv{} is available outside the current bound; use the Upgrade code action to allow it.",
                       release_text(update.newest));
  if (update.update) out += "\n\nThe Update code action adjusts the bound within its existing range.";
  out +=
      "\n\nBased on local registry data, not the installed version. Compatibility with Julia and other "
      "dependencies has not been resolved.";
  return out;
}

std::vector<ProjectInlayHint> compat_inlay_hints(std::span<const CompatUpdate> updates, protocol::LspRange range) {
  std::vector<ProjectInlayHint> hints;
  for (const CompatUpdate& update : updates) {
    // Both ends of the range count, so a hint exactly at the range's end is kept.
    if (update.position < range.start || range.end < update.position) continue;
    hints.push_back({update.position, compat_hint_label(update), compat_hint_tooltip(update), false});
  }
  return hints;
}

std::vector<ProjectInlayHint> merge_inlay_hints(std::vector<ProjectInlayHint> installed,
                                                std::vector<ProjectInlayHint> compat) {
  installed.insert(installed.end(), std::make_move_iterator(compat.begin()), std::make_move_iterator(compat.end()));
  // The stable sort keeps installed hints before compat hints at equal positions, because they
  // were placed first in the list.
  std::ranges::stable_sort(installed, std::ranges::less{}, &ProjectInlayHint::position);
  return installed;
}

// An entry can give two actions, one or none; its update comes before its upgrade.
std::vector<protocol::CodeAction> compat_code_actions(std::span<const CompatUpdate> updates, std::string_view uri) {
  std::vector<protocol::CodeAction> actions;
  for (const CompatUpdate& update : updates) {
    if (update.update) actions.push_back(compat_code_action("Update", update, *update.update, uri));
    if (update.upgrade) actions.push_back(compat_code_action("Upgrade", update, *update.upgrade, uri));
  }
  return actions;
}

}  // namespace quelm::ide
