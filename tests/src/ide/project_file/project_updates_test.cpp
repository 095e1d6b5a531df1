// Compat hints and update actions: the entries a request takes, and the
// label, tooltip, edits, action titles and hint order of each kind of bound.

#include "ide/project_file/project_updates.hpp"

#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "env/uuid.hpp"
#include "julia_version/julia_version.hpp"
#include "protocol/code_action.hpp"
#include "src/ide/project_file/project_fixture.hpp"

namespace quelm::ide {
namespace {

using nlohmann::json;
using project_fixture::compat_line_range;
using project_fixture::whole_project_range;
using text::PositionEncoding;

// Keeps the entries' order, so comparing the names also checks the order in which entries are
// returned.
std::vector<std::string> entry_names(const std::vector<CompatEntry>& entries) {
  std::vector<std::string> names;
  for (const CompatEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(CompatEntriesInRange, SkipsAndRangesAsTheRequestAsks) {
  text::TextBuffer project(project_fixture::project_text());
  const std::string text(project.text());
  // In the text's order; julia, Bar (in [sources]) and Dup (two UUIDs) are left out.
  std::vector<std::string> registered;
  // The fixture writes its compat lines in the order of this list, so the list is also the
  // expected result for the whole text.
  for (const auto& package : project_fixture::registered_packages()) registered.push_back(package.name);
  struct Case {
    const char* what;
    protocol::LspRange range;
    std::vector<std::string> names;
  } cases[] = {
      {"whole text", whole_project_range(), registered},
      {"the compat line", compat_line_range(text, "Qux = \"1.2\""), {"Qux"}},
      {"the dependency line", compat_line_range(text, "Qux = \"c000"), {"Qux"}},
      {"the julia line", compat_line_range(text, "julia ="), {}},
      {"the sources table", compat_line_range(text, "[sources]"), {}},
      {"the header only", compat_line_range(text, "name ="), {}},
  };
  for (const Case& c : cases) {
    std::vector<CompatEntry> entries = compat_entries_in_range(project, c.range, PositionEncoding::Utf16);
    std::vector<std::string> names = entry_names(entries);
    EXPECT_EQ(names, c.names) << c.what;
    // Compares by the start of the value, so entries must come in text order; an empty result
    // passes trivially.
    EXPECT_TRUE(std::ranges::is_sorted(entries, {}, &CompatEntry::value_start)) << c.what;
  }
  std::vector<CompatEntry> qux =
      compat_entries_in_range(project, compat_line_range(text, "Qux = \"1.2\""), PositionEncoding::Utf16);
  ASSERT_EQ(qux.size(), 1u);
  // The spec is the bound without its quotes, while value_start and value_end take the quotes in.
  // An edit over that range therefore replaces the whole TOML string and has to write quotes of
  // its own.
  EXPECT_EQ(qux[0].spec, "1.2");
  EXPECT_EQ(qux[0].uuid, *env::parse_uuid(project_fixture::QUX_UUID));
  EXPECT_EQ(text.substr(qux[0].value_start, qux[0].value_end - qux[0].value_start), "\"1.2\"");

  // Three texts that give nothing, each for its own reason: one that does not parse, one whose
  // UUID is invalid, and one whose compat key B names no dependency.
  for (const char* other : {"[deps\n", "[deps]\nA = \"not-a-uuid\"\n[compat]\nA = \"1\"\n",
                            "[deps]\nA = \"0000000a-0000-0000-0000-000000000000\"\n[weakdeps]\nA = "
                            "\"0000000A00000000-0000-0000-00000000\"\n[compat]\nB = \"1\"\n"}) {
    EXPECT_TRUE(
        compat_entries_in_range(text::TextBuffer(other), whole_project_range(), PositionEncoding::Utf16).empty())
        << other;
  }
  // The same UUID written two ways in two tables is one UUID.
  text::TextBuffer same(
      "[deps]\nA = \"0000000a-0000-0000-0000-000000000000\"\n[weakdeps]\nA = "
      "\"0000000A00000000-0000-0000-00000000\"\n[compat]\nA = \"1\"\n");
  // The two spellings differ in letter case and in where the hyphens stand but have the same 32
  // hex digits, so UUIDs must be compared as parsed values. Compared as text they would look like
  // two packages, and A would be left out as Dup is above.
  EXPECT_EQ(entry_names(compat_entries_in_range(same, whole_project_range(), PositionEncoding::Utf16)),
            std::vector<std::string>{"A"});
}

// A registry of one package, under Qux's UUID whatever `name` says, so a test can make the name
// disagree while the UUID still matches. The parse results are dereferenced unchecked: each
// version string must be valid.
env::Registry registry_of(std::vector<std::string> versions, std::string name = "Qux") {
  env::RegistryPackage package{*env::parse_uuid(project_fixture::QUX_UUID), std::move(name), {}};
  for (const std::string& v : versions) package.versions.push_back(*julia_version::parse_julia_version(v));
  return env::Registry{{std::move(package)}};
}

// Two releases within major version 1 and one beyond it, so that `1.2` has both a newer release it
// allows, 1.3.1, and one it shuts out, 2.0.0.
const std::vector<std::string> QUX_RELEASES = {"1.2.0", "1.3.1", "2.0.0"};

// The one entry of `Qux = VALUE` and its update.
std::optional<CompatUpdate> update_of(const std::string& value, const env::Registry& registry) {
  text::TextBuffer document(
      fmt::format("[deps]\nQux = \"{}\"\n[compat]\nQux = {}\n", project_fixture::QUX_UUID, value));
  std::vector<CompatEntry> entries = compat_entries_in_range(document, whole_project_range(), PositionEncoding::Utf16);
  // Empty as well when the text does not yield exactly one entry, so callers cannot tell that from
  // an entry without an update.
  if (entries.size() != 1) return std::nullopt;
  return compat_update_for_entry(entries[0], registry, document.index(), PositionEncoding::Utf16);
}

TEST(CompatUpdate, LabelAndEditsOfEachKindOfBound) {
  struct Case {
    const char* value;
    std::vector<std::string> releases;
    const char* label;
    const char* update;   // new value, null: no Update
    const char* upgrade;  // null: no Upgrade
  } cases[] = {
      {"\"1.2\"", QUX_RELEASES, "v1.3.1 \u2192 v2.0.0", "\"1.3\"", "\"2.0\""},
      {"\"1\"", QUX_RELEASES, "v1.3.1 \u2192 v2.0.0", nullptr, "\"2\""},
      {"\"1.2.0\"", QUX_RELEASES, "v1.3.1 \u2192 v2.0.0", "\"1.3.1\"", "\"2.0.0\""},
      {"\"^1.2\"", QUX_RELEASES, "v1.3.1 \u2192 v2.0.0", "\"^1.3\"", "\"^2.0\""},
      {"\"~1.2\"", QUX_RELEASES, "v1.2.0 \u2192 v2.0.0", nullptr, "\"~2.0\""},
      {"\"=1.3.1\"", QUX_RELEASES, "v1.3.1 \u2192 v2.0.0", nullptr, "\"=2.0.0\""},
      {"\">= 1.0\"", QUX_RELEASES, "v2.0.0", nullptr, nullptr},
      {"\"< 1.3\"", QUX_RELEASES, "v1.2.0 \u2192 v2.0.0", nullptr, "\"< 2.1\""},
      {"\"1.0 - 1.2\"", QUX_RELEASES, "v1.2.0 \u2192 v2.0.0", nullptr, "\"1.0 - 2.0\""},
      {"\"1.2, 1.3\"", QUX_RELEASES, "v1.3.1 \u2192 v2.0.0", nullptr, "\"1.2, 1.3, 2.0\""},
      {"\"3\"", QUX_RELEASES, "no matching release", nullptr, nullptr},
      {"\"0.1\"", QUX_RELEASES, "no matching release \u2192 v2.0.0", nullptr, "\"2.0\""},
      {"\"1.2\"", {"1.2.0", "1.3.1"}, "v1.3.1", "\"1.3\"", nullptr},
      {"\"1.3\"", {"1.2.0", "1.3.1"}, "v1.3.1", nullptr, nullptr},
      {"'1.2'", QUX_RELEASES, "v1.3.1 \u2192 v2.0.0", "'1.3'", "'2.0'"},
      {"\"\"\"1.2\"\"\"", QUX_RELEASES, "v1.3.1 \u2192 v2.0.0", "\"\"\"1.3\"\"\"", "\"\"\"2.0\"\"\""},
  };
  for (const Case& c : cases) {
    std::optional<CompatUpdate> update = update_of(c.value, registry_of(c.releases));
    ASSERT_TRUE(update) << c.value;
    EXPECT_EQ(compat_hint_label(*update), c.label) << c.value;
    // A null in the table and an absent edit both become "none", so one comparison checks presence
    // and text together.
    EXPECT_EQ(update->update ? update->update->new_text : "none", c.update ? c.update : "none") << c.value;
    EXPECT_EQ(update->upgrade ? update->upgrade->new_text : "none", c.upgrade ? c.upgrade : "none") << c.value;
    EXPECT_EQ(update->position, (protocol::LspPosition{3, static_cast<uint32_t>(6 + std::string(c.value).size())}))
        << c.value;
  }
}

TEST(CompatUpdate, NothingWithoutAMatchingRegisteredPackageReleasesOrABound) {
  // The four cases in turn: an empty registry, a package whose UUID matches but whose name does
  // not, a package without releases, and a bound that cannot be read as a version specifier.
  EXPECT_FALSE(update_of("\"1.2\"", env::Registry{}));
  EXPECT_FALSE(update_of("\"1.2\"", registry_of(QUX_RELEASES, "Quux"))) << "registered under another name";
  EXPECT_FALSE(update_of("\"1.2\"", registry_of({})));
  EXPECT_FALSE(update_of("\"1.x\"", registry_of(QUX_RELEASES)));
}

TEST(CompatUpdate, TooltipOfEachCombination) {
  // Ends each tooltip, whichever paragraphs come before it.
  const std::string closing =
      "\n\nBased on local registry data, not the installed version. Compatibility with Julia and other dependencies "
      "has not been resolved.";
  // The paragraphs come in a fixed order: the newest allowed release or the lack of one, then the
  // Upgrade part, then the Update part. The last two appear only if the matching edit exists, so
  // `1` has no Update paragraph and `>= 1`, which allows 2.0.0 already, has neither.
  struct Case {
    const char* value;
    std::vector<std::string> releases;
    std::string tooltip;
  } cases[] = {
      {"\"1.2\"", QUX_RELEASES,
       "Newest stable release of Qux allowed by this compat bound: v1.3.1.\n\nv2.0.0 is available outside the current "
       "bound; use the Upgrade code action to allow it.\n\nThe Update code action adjusts the bound within its "
       "existing range." +
           closing},
      {"\"1\"", QUX_RELEASES,
       "Newest stable release of Qux allowed by this compat bound: v1.3.1.\n\nv2.0.0 is available outside the current "
       "bound; use the Upgrade code action to allow it." +
           closing},
      {"\"1.2\"",
       {"1.2.0", "1.3.1"},
       "Newest stable release of Qux allowed by this compat bound: v1.3.1.\n\nThe Update code action adjusts the "
       "bound within its existing range." +
           closing},
      {"\">= 1\"", QUX_RELEASES, "Newest stable release of Qux allowed by this compat bound: v2.0.0." + closing},
      {"\"0.1\"", QUX_RELEASES,
       "No stable release of Qux in the local registries matches this compat bound.\n\nv2.0.0 is available outside "
       "the current bound; use the Upgrade code action to allow it." +
           closing},
      {"\"3\"", QUX_RELEASES, "No stable release of Qux in the local registries matches this compat bound." + closing},
  };
  for (const Case& c : cases) {
    std::optional<CompatUpdate> update = update_of(c.value, registry_of(c.releases));
    ASSERT_TRUE(update) << c.value;
    EXPECT_EQ(compat_hint_tooltip(*update), c.tooltip) << c.value;
  }
}

TEST(CompatCodeActions, UpdateThenUpgradeWithTheirTitles) {
  std::vector<CompatUpdate> updates;
  // Four values give five actions: two for `1.2`, only an Upgrade for `1`, none for `>= 1`, and
  // two for the single-quoted one, whose titles show the quotes as written. Actions follow the
  // order of the updates, with Update before Upgrade.
  for (const char* value : {"\"1.2\"", "\"1\"", "\">= 1\"", "'1.2'"})
    updates.push_back(*update_of(value, registry_of(QUX_RELEASES)));
  std::vector<protocol::CodeAction> actions = compat_code_actions(updates, "file:///w/Project.toml");
  std::vector<std::string> titles;
  for (const protocol::CodeAction& action : actions) titles.push_back(action.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Update `Qux` compat to \"1.3\"", "Upgrade `Qux` compat to \"2.0\"",
                                              "Upgrade `Qux` compat to \"2\"", "Update `Qux` compat to '1.3'",
                                              "Upgrade `Qux` compat to '2.0'"}));
  // The edit's range runs from character 6 to 11, over the quotes too, which is why newText brings
  // its own.
  json first = protocol::code_action_json(actions[0]);
  EXPECT_EQ(first, json::parse(R"({"title": "Update `Qux` compat to \"1.3\"", "kind": "refactor.rewrite",
    "edit": {"changes": {"file:///w/Project.toml": [{"range": {"start": {"line": 3, "character": 6},
                                                               "end": {"line": 3, "character": 11}},
                                                     "newText": "\"1.3\""}]}}})"));
}

TEST(CompatInlayHints, InsideTheRangeOnlyAndMergedByPosition) {
  CompatUpdate update = *update_of("\"1.2\"", registry_of(QUX_RELEASES));  // at (3, 11)
  // An empty range exactly at the hint still takes it. The next two checks miss by one character,
  // starting at 12 and ending at 10.
  EXPECT_EQ(compat_inlay_hints({&update, 1}, {{3, 11}, {3, 11}}).size(), 1u) << "both ends inclusive";
  EXPECT_TRUE(compat_inlay_hints({&update, 1}, {{3, 12}, {4, 0}}).empty());
  EXPECT_TRUE(compat_inlay_hints({&update, 1}, {{0, 0}, {3, 10}}).empty());
  EXPECT_EQ(compat_inlay_hints({&update, 1}, {{2, 50}, {4, 0}}).size(), 1u) << "lines compare before characters";
  std::vector<ProjectInlayHint> merged = merge_inlay_hints({{{3, 11}, "a", "", true}, {{1, 40}, "b", "", true}},
                                                           {{{0, 5}, "c", "", false}, {{3, 11}, "d", "", false}});
  std::string order;
  for (const ProjectInlayHint& hint : merged) order += hint.label;
  EXPECT_EQ(order, "cbad");
}

}  // namespace
}  // namespace quelm::ide
