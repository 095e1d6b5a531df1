/*
 * Keeps the ScriptFiles singleton in step with the script loader and answers which program each
 * entry path forms. mark_scripts_pending raises the flag when a load is asked for, and
 * update_script_files installs the result and lowers it; whichever comes first creates the input
 * with all three fields set. script_program_for_path reads those fields and leaves the building of
 * a program to the script_program query.
 */
#include "db/script_inputs.hpp"

#include <algorithm>

#include "db/owner_handle.hpp"
#include "db/script_queries.hpp"
#include "text/path.hpp"

namespace quelm::db {

namespace {

constexpr query::Durability LOW = query::Durability::Low;

ScriptFileMap script_file_map(AnalysisDatabase& db, const std::map<fs::path, env::ScriptRead>& loaded,
                              const HeldTexts& held) {
  ScriptFileMap files;
  for (const auto& [path, read] : loaded) {
    fs::path normal = text::normalize_path(path);
    auto held_text = held.find(normal);
    SharedText text = held_text != held.end() ? held_text->second : read.text;
    // A path with neither held nor read text stays in the map without a file; its readers treat it
    // like a path that is not listed.
    std::optional<SourceFile> file;
    if (text) file = db.set_file_text(normal, std::move(text));
    // Two loaded paths with one normal form share an entry, and the later one in the map's order
    // wins.
    files.insert_or_assign(std::move(normal), file);
  }
  return files;
}

// b.jl, a.jl, b.jl becomes a.jl, b.jl. Configuring the same entry points in another order thus
// compares equal in update_script_files, and script_program_for_path can use a binary search.
ScriptEntries sorted_entries(std::span<const fs::path> entry_points) {
  ScriptEntries entries;
  entries.reserve(entry_points.size());
  for (const fs::path& path : entry_points) entries.push_back(text::normalize_path(path));
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  return entries;
}

// An entry without loaded text: the entry alone, at the top level.
std::shared_ptr<const semantic::ScriptProgram> unloaded_program(const fs::path& path) {
  auto program = std::make_shared<semantic::ScriptProgram>();
  program->entry = text::normalize_path(path);
  program->file_module_paths[program->entry].insert(semantic::HostPath{});
  program->incomplete = true;
  return program;
}

}  // namespace

void update_script_files(AnalysisDatabase& db, std::span<const fs::path> entry_points,
                         const std::map<fs::path, env::ScriptRead>& loaded, const HeldTexts& held) {
  ScriptFileMap files = script_file_map(db, loaded, held);
  ScriptEntries entries = sorted_entries(entry_points);
  query::Handle& handle = owner_handle(db);
  std::optional<ScriptFilesInput> input = handle.singleton(SCRIPT_FILES);
  if (!input) {
    ScriptFilesInput created = handle.create_singleton(SCRIPT_FILES);
    write_field(db, SCRIPT_FILES_FILES, created, std::move(files), LOW);
    write_field(db, SCRIPT_FILES_ENTRIES, created, std::move(entries), LOW);
    write_field(db, SCRIPT_FILES_PENDING, created, false, LOW);
    return;
  }
  // The fields are compared one by one, so a load that changes only the entry points leaves the
  // readers of the files alone.
  if (*handle.get(SCRIPT_FILES_FILES, *input) != files)
    write_field(db, SCRIPT_FILES_FILES, *input, std::move(files), LOW);
  if (*handle.get(SCRIPT_FILES_ENTRIES, *input) != entries) {
    write_field(db, SCRIPT_FILES_ENTRIES, *input, std::move(entries), LOW);
  }
  // Lowered last, so the flag is not down while the files or entries are still those of the load
  // before.
  if (*handle.get(SCRIPT_FILES_PENDING, *input)) write_field(db, SCRIPT_FILES_PENDING, *input, false, LOW);
}

void mark_scripts_pending(AnalysisDatabase& db) {
  query::Handle& handle = owner_handle(db);
  std::optional<ScriptFilesInput> input = handle.singleton(SCRIPT_FILES);
  if (!input) {
    ScriptFilesInput created = handle.create_singleton(SCRIPT_FILES);
    // Empty values stand beside the raised flag, so an input created here answers as incomplete
    // until a load is installed.
    write_field(db, SCRIPT_FILES_FILES, created, ScriptFileMap{}, LOW);
    write_field(db, SCRIPT_FILES_ENTRIES, created, ScriptEntries{}, LOW);
    write_field(db, SCRIPT_FILES_PENDING, created, true, LOW);
    return;
  }
  if (!*handle.get(SCRIPT_FILES_PENDING, *input)) write_field(db, SCRIPT_FILES_PENDING, *input, true, LOW);
}

bool scripts_pending(const DbSnapshot& db) {
  std::optional<ScriptFilesInput> input = db.query_handle().singleton(SCRIPT_FILES);
  return !input || *db.query_handle().get(SCRIPT_FILES_PENDING, *input);
}

ScriptProgramsForPaths script_program_for_path(const DbSnapshot& db, std::span<const fs::path> entry_paths) {
  ScriptProgramsForPaths result;
  std::optional<ScriptFilesInput> input = db.query_handle().singleton(SCRIPT_FILES);
  if (!input) {
    // Before the first load no programs are built, and the answer is incomplete unless no path was
    // asked for.
    result.incomplete = !entry_paths.empty();
    return result;
  }
  std::shared_ptr<const ScriptEntries> entries = db.query_handle().get(SCRIPT_FILES_ENTRIES, *input);
  result.incomplete = *db.query_handle().get(SCRIPT_FILES_PENDING, *input);
  if (!result.incomplete) {
    result.incomplete = std::any_of(entry_paths.begin(), entry_paths.end(), [&](const fs::path& path) {
      // Needs the order and the normalised form that sorted_entries gives; a path in another
      // spelling would not be found.
      return !std::binary_search(entries->begin(), entries->end(), text::normalize_path(path));
    });
  }
  std::shared_ptr<const ScriptFileMap> files = db.query_handle().get(SCRIPT_FILES_FILES, *input);
  for (const fs::path& path : entry_paths) {
    auto found = files->find(text::normalize_path(path));
    if (found == files->end() || !found->second) {
      result.programs.push_back(unloaded_program(path));
    } else {
      result.programs.push_back(script_program(db, *found->second));
    }
  }
  return result;
}

}  // namespace quelm::db
