/*
 * Fetches one workspace query from a database snapshot, prints its value as text lines and, when
 * asked, compares it with the value from a second database that holds the same inputs.
 * fetch_workspace_value is the way in: describe picks the printer for the query, and
 * FreshWorkspace::check compares through same_value. The second database must be filled by rebuild
 * before check can compare anything, and rebuild copies again only when the revision has changed.
 * Both lock the same mutex, so a rebuild and a check never overlap.
 */
#include "db_dump_workspace.hpp"

#include <fmt/format.h>

#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "db/project_queries.hpp"
#include "db/script_inputs.hpp"
#include "db/script_queries.hpp"
#include "db/workspace_references.hpp"
#include "text/path.hpp"

namespace quelm::tools {

namespace fs = std::filesystem;
using db::DbSnapshot;
using db::SourceFile;

namespace {

// Joins the names with dots, so A and B give "A.B". No names give "-", which keeps a word in that
// place of the line.
template <class Names>
std::string dotted(const Names& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += '.';
    text += std::string_view(name);
  }
  return text.empty() ? "-" : text;
}

std::string quoted(const std::string& text) { return fmt::format("\"{}\"", text); }

void describe_includes(const DbSnapshot& db, SourceFile file, std::vector<std::string>& lines) {
  std::string from = shown_path(db.source_file_path(file));
  for (const semantic::IncludeEdge& edge : *db::include_edges(db, file)) {
    // An edge without a target did not resolve, so its literal is shown in place of a path.
    if (edge.target) {
      lines.push_back(fmt::format("include {} -> {}", from, shown_path(text::normalize_path(*edge.target))));
    } else {
      lines.push_back(fmt::format("unresolved {} {}", from, quoted(edge.literal)));
    }
  }
}

void describe_deps(const DbSnapshot& db, SourceFile file, std::vector<std::string>& lines) {
  std::shared_ptr<const db::DeclaredDeps> deps = db::project_declared_deps(db, file);
  std::string names;
  // Undeclared deps and an empty list read differently: the first prints "none", the second leaves
  // nothing after the colon.
  if (*deps) {
    for (const std::string& name : **deps) names += (names.empty() ? "" : " ") + name;
  }
  lines.push_back(fmt::format("deps {}: {}", shown_path(db.source_file_path(file)), *deps ? names : "none"));
}

void describe_program(const semantic::ScriptProgram& program, std::vector<std::string>& lines) {
  lines.push_back(
      fmt::format("program {} incomplete {}", shown_path(program.entry), program.incomplete ? "yes" : "no"));
  for (const auto& [path, modules] : program.file_module_paths) {
    // A file held under several module paths gets one line for each, and a file with an empty list
    // gets no line.
    for (const semantic::HostPath& module : modules)
      lines.push_back(fmt::format("file {} in {}", shown_path(path), dotted(module)));
  }
}

std::string symbol_line(const db::WorkspaceSymbolKey& key) {
  return fmt::format("symbol {} {} {} {}", key.name.view(), dotted(key.module_path), key.kind ? "macro" : "plain",
                     key.package);
}

// The two leading spaces set an occurrence under the symbol line printed before it. fmt prints the
// uint8_t flag as a number, so a definition at 4..7 of a.jl with flag 0 reads "a.jl 4..7 def 0"
// after the indent.
std::string occurrence_line(const std::string& path, uint32_t start, uint32_t end, bool definition, uint8_t flag) {
  return fmt::format("  {} {}..{} {} {}", path, start, end, definition ? "def" : "use", flag);
}

void describe_occurrences(const DbSnapshot& db, SourceFile file, std::vector<std::string>& lines) {
  // Worked out once, since the occurrences all lie in this file; describe_refs has to look the
  // path up for each reference.
  std::string path = shown_path(db.source_file_path(file));
  for (const auto& [key, list] : *db::file_workspace_occurrences(db, file)) {
    lines.push_back(symbol_line(key));
    for (const db::Occurrence& o : list) lines.push_back(occurrence_line(path, o.start, o.end, o.definition, o.flag));
  }
}

void describe_refs(const DbSnapshot& db, std::vector<std::string>& lines) {
  for (const auto& [key, list] : *db::workspace_reference_index(db)) {
    lines.push_back(symbol_line(key));
    for (const db::WorkspaceReference& r : list) {
      lines.push_back(occurrence_line(shown_path(db.source_file_path(r.file)), r.start, r.end, r.definition, r.flag));
    }
  }
}

void describe_graph(const DbSnapshot& db, std::vector<std::string>& lines) {
  std::shared_ptr<const db::ProjectGraph> graph = db::project_graph(db);
  for (const fs::path& file : graph->visited_files) {
    // Relies on every visited file having an entry in host_modules, since the lookup has no
    // fallback.
    lines.push_back(fmt::format("visited {} host {}", shown_path(file), dotted(graph->host_modules.at(file))));
  }
  for (const auto& [from, targets] : graph->includes) {
    for (const fs::path& to : targets)
      lines.push_back(fmt::format("include {} -> {}", shown_path(from), shown_path(to)));
  }
  for (const db::UnresolvedInclude& include : graph->unresolved) {
    lines.push_back(fmt::format("unresolved {} {}", shown_path(include.from), quoted(include.literal)));
  }
  for (const db::IncludeCycle& cycle : graph->cycles) {
    lines.push_back(
        fmt::format("cycle {} {} -> {}", shown_path(cycle.from), quoted(cycle.literal), shown_path(cycle.to)));
  }
}

// The file's program when it is a script entry of the last load.
std::shared_ptr<const semantic::ScriptProgram> program_of(const DbSnapshot& db, SourceFile file) {
  // Asks for a single entry, so the front of the returned programs belongs to this file.
  std::vector<fs::path> entry{db.source_file_path(file)};
  return db::script_program_for_path(db, entry).programs.front();
}

void describe(const DbSnapshot& db, SourceFile file, DumpQuery query, std::vector<std::string>& lines) {
  switch (query) {
    case DumpQuery::Includes: return describe_includes(db, file, lines);
    case DumpQuery::Deps: return describe_deps(db, file, lines);
    case DumpQuery::Script: return describe_program(*program_of(db, file), lines);
    case DumpQuery::Host:
      lines.push_back(
          fmt::format("host {} {}", shown_path(db.source_file_path(file)), dotted(*db::host_module_of(db, file))));
      return;
    case DumpQuery::Occurrences: return describe_occurrences(db, file, lines);
    case DumpQuery::Graph: return describe_graph(db, lines);
    case DumpQuery::Refs: return describe_refs(db, lines);
    // Queries outside the workspace group print nothing, and same_value finds no difference for
    // them.
    default: return;
  }
}

// Fetches the query on both databases and compares the values.
bool same_value(const DbSnapshot& db, const DbSnapshot& fresh, SourceFile file, DumpQuery query) {
  // Compares the values behind the results, since each database holds its own objects. The same
  // SourceFile is used on both sides, which works only because rebuild gives each file the same id
  // in the copy.
  switch (query) {
    case DumpQuery::Includes: return *db::include_edges(db, file) == *db::include_edges(fresh, file);
    case DumpQuery::Deps: return *db::project_declared_deps(db, file) == *db::project_declared_deps(fresh, file);
    case DumpQuery::Script: return *program_of(db, file) == *program_of(fresh, file);
    case DumpQuery::Host: return *db::host_module_of(db, file) == *db::host_module_of(fresh, file);
    case DumpQuery::Occurrences:
      return *db::file_workspace_occurrences(db, file) == *db::file_workspace_occurrences(fresh, file);
    case DumpQuery::Graph: return *db::project_graph(db) == *db::project_graph(fresh);
    case DumpQuery::Refs: return *db::workspace_reference_index(db) == *db::workspace_reference_index(fresh);
    default: return true;
  }
}

// The loader's result that gives the same ScriptFiles input.
std::map<fs::path, env::ScriptRead> script_reads(const DbSnapshot& db, const db::ScriptFileMap& files) {
  std::map<fs::path, env::ScriptRead> reads;
  // A path mapped to no file keeps its entry with a null text, so the absence is carried over too.
  for (const auto& [path, file] : files) reads[path].text = file ? db.source_file_text(*file) : nullptr;
  return reads;
}

}  // namespace

std::string shown_path(const fs::path& path) {
  std::error_code error;
  fs::path here = fs::current_path(error);
  if (!error) {
    // The comparison is purely lexical: links are not followed and the file need not exist. With
    // /w as the working folder, /w/src/a.jl shows as src/a.jl, while /x/a.jl becomes ../x/a.jl,
    // counts as outside and is shown whole. An empty result, as for a path that is already
    // relative, also leaves the path as given.
    fs::path relative = path.lexically_relative(here);
    if (!relative.empty() && *relative.begin() != "..") return relative.string();
  }
  return path.string();
}

void FreshWorkspace::rebuild(const db::AnalysisDatabase& db) {
  std::lock_guard lock(mutex_);
  // revision_ starts at 0 and cannot tell by itself whether a copy exists, so fresh_ is tested as
  // well.
  if (fresh_ && revision_ == db.query_handle().revision()) return;
  revision_ = db.query_handle().revision();
  // Drops the previous copy whole, so an input that has since left db cannot linger in the new
  // one.
  fresh_.emplace();
  db::AnalysisDatabase& fresh = *fresh_;
  // The same files under the same ids: created in id order.
  for (uint32_t id = 0; id < db.source_file_count(); ++id) {
    fresh.set_file_text(db.source_file_path(SourceFile{id}), db.source_file_text(SourceFile{id}));
  }
  const query::Handle& handle = db.query_handle();
  // This input and those below are copied only when db has them. One that was never set stays
  // unset in the copy, so queries meet the same absence on both sides.
  if (std::optional<db::ProjectFilesInput> input = handle.singleton(db::PROJECT_FILES)) {
    db::ProjectFilePaths paths;
    // The input maps names to files, but the update takes paths, so each file is turned back into
    // its path.
    for (const auto& [name, file] : *handle.get(db::PROJECT_FILES_FILES, *input))
      paths.emplace(name, db.source_file_path(file));
    db::update_project_files(fresh, paths);
  }
  if (std::optional<db::LibraryIndexInput> index = handle.singleton(db::LIBRARY_INDEX)) {
    db::set_library_deps(fresh, *handle.get(db::LIBRARY_DEPS, *index));
    db::store_library_index(fresh, handle.get(db::LIBRARY_PACKAGES, *index)->map(),
                            *handle.get(db::LIBRARY_ROOTS, *index), *handle.get(db::LIBRARY_WORKSPACES, *index));
  }
  if (std::optional<db::WorkspaceFilesInput> input = handle.singleton(db::WORKSPACE_FILES)) {
    db::set_workspace_files(fresh, *handle.get(db::WORKSPACE_FILES_FILES, *input));
  }
  if (std::optional<db::ScriptFilesInput> input = handle.singleton(db::SCRIPT_FILES)) {
    const db::ScriptEntries& entries = *handle.get(db::SCRIPT_FILES_ENTRIES, *input);
    // The stored map holds files while the update takes what a loader read, so script_reads turns
    // the files back into texts.
    db::update_script_files(fresh, entries, script_reads(db, *handle.get(db::SCRIPT_FILES_FILES, *input)), {});
    // The pending mark is a separate field of the input, so it needs its own call once the entries
    // are in place.
    if (*handle.get(db::SCRIPT_FILES_PENDING, *input)) db::mark_scripts_pending(fresh);
  }
}

std::optional<std::string> FreshWorkspace::check(const DbSnapshot& db, SourceFile file, DumpQuery query) {
  std::lock_guard lock(mutex_);
  // A check before the first rebuild is reported as a fault, so it cannot pass for a match.
  if (!fresh_) return "no fresh database";
  if (same_value(db, *fresh_, file, query)) return std::nullopt;
  return std::string("differs from a fresh database with the same inputs");
}

FetchedValue fetch_workspace_value(const DbSnapshot& db, SourceFile file, DumpQuery query, bool describe_value,
                                   FreshWorkspace* fresh) {
  FetchedValue value;
  if (describe_value) {
    describe(db, file, query, value.lines);
  } else if (!fresh) {
    // With neither lines nor a check wanted, the value is still described and the lines dropped,
    // so the query does run. When a check follows, same_value fetches the value itself and this
    // step is not needed.
    std::vector<std::string> ignored;
    describe(db, file, query, ignored);
  }
  // The fault stays empty both when no check was asked for and when the values agree.
  if (fresh) value.fault = fresh->check(db, file, query);
  return value;
}

}  // namespace quelm::tools
