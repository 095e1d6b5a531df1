// workspace-load: harvest, inputs and every workspace query once.
// invisible-edit-vs-parse: one comment character changed in the largest
// file, then every query fetched again, over parse_source of that file;
// invisible-edit-ran counts the bodies run. visible-edit-vs-parse: a
// statement added there (and taken away again). workspace-memory-vs-trees:
// the heap the database holds with everything fetched, over the trees alone.

#include "db_workspace_bench.hpp"

#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "db/database.hpp"
#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "db/parse_queries.hpp"
#include "db/project_queries.hpp"
#include "db/semantic_queries.hpp"
#include "db/workspace_references.hpp"
#include "query/engine.hpp"
#include "syntax/parse.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr size_t PACKAGE_FILES = 300;

double elapsed_seconds(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

size_t heap_bytes() { return mallinfo2().uordblks; }

// The package Bench: an entry that includes f000.jl ... f299.jl, each the
// text of a corpus file (cycled when the corpus has fewer).
struct MadePackage {
  fs::path folder;
  std::vector<std::string> texts;
  ~MadePackage() {
    std::error_code error;
    fs::remove_all(folder, error);
  }
};

bool make_package(MadePackage& made) {
  std::vector<fs::path> paths;
  collect_paths(QUELM_SHARED_DIR "/corpus", paths);
  if (paths.empty()) return false;
  std::string pattern = (fs::temp_directory_path() / "bench_db_workspace_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return false;
  made.folder = pattern;
  fs::create_directories(made.folder / "Bench/src");
  std::ofstream(made.folder / "Bench/Project.toml") << "name = \"Bench\"\n[deps]\n";
  std::string entry = "module Bench\n";
  for (size_t i = 0; i < PACKAGE_FILES; ++i) {
    std::string text;
    if (!read_file(paths[i % paths.size()], text)) return false;
    char name[16];
    std::snprintf(name, sizeof name, "f%03zu.jl", i);
    std::ofstream(made.folder / "Bench/src" / name, std::ios::binary) << text;
    entry += "include(\"" + std::string(name) + "\")\n";
    made.texts.push_back(std::move(text));
  }
  std::ofstream(made.folder / "Bench/src/Bench.jl") << entry << "end\n";
  return true;
}

// Every workspace query of every file, then the graph and the index.
void fetch_everything(const db::AnalysisDatabase& database) {
  for (db::SourceFile file : db::workspace_files(database)) {
    (void)db::include_edges(database, file);
    (void)db::host_module_of(database, file);
    (void)db::file_workspace_occurrences(database, file);
  }
  (void)db::project_graph(database);
  (void)db::workspace_reference_index(database);
  (void)db::declared_deps_for_path(database, database.source_file_path(*db::project_file_id(database, "Bench")));
}

// The character after the "#" of the first line that is a comment alone.
size_t comment_character(const std::string& text) {
  size_t line = 0;
  while (line < text.size()) {
    size_t first = text.find_first_not_of(" \t", line);
    if (first != std::string::npos && text[first] == '#' && first + 1 < text.size() && text[first + 1] != '\n' &&
        text[first + 1] != '=' && static_cast<unsigned char>(text[first + 1]) < 0x80) {
      return first + 1;
    }
    size_t end = text.find('\n', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return 0;
}

double best_parse_seconds(const std::string& text) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto started = clock_type::now();
    syntax::ParseResult parse = syntax::parse_source(text);
    best = std::min(best, elapsed_seconds(started));
  }
  return best;
}

// The median of `rounds` changes between two texts of one file, each set
// with its one edit and followed by every query; `runs` gets the bodies run
// by the last change.
double median_change_seconds(db::AnalysisDatabase& database, db::SourceFile file, const std::string& a,
                             const std::string& b, const syntax::SourceEdit& forth, const syntax::SourceEdit& back,
                             query::CountingObserver& observer, uint64_t& runs) {
  std::vector<double> times;
  for (int round = 0; round < 10; ++round) {
    bool to_b = round % 2 == 0;
    observer.reset();
    auto started = clock_type::now();
    database.set_file_text(database.source_file_path(file), std::make_shared<const std::string>(to_b ? b : a));
    database.record_text_edits(file, std::span(to_b ? &forth : &back, 1));
    fetch_everything(database);
    times.push_back(elapsed_seconds(started));
    runs = observer.runs();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int workspace_bench() {
  MadePackage made;
  if (!make_package(made)) {
    std::fprintf(stderr, "bench_db: cannot make the workspace package\n");
    return 1;
  }
  for (const std::string& text : made.texts) (void)syntax::parse_source(text);  // warm the parser's buffers

  size_t before = heap_bytes();
  std::vector<syntax::SyntaxNode> roots;
  for (const std::string& text : made.texts) roots.push_back(syntax::parse_source(text).root);
  size_t trees = heap_bytes() - before;
  roots.clear();

  before = heap_bytes();
  auto started = clock_type::now();
  auto database = std::make_unique<db::AnalysisDatabase>();
  db::apply_library_index(*database, tools::workspace_index(made.folder));
  fetch_everything(*database);
  double load = elapsed_seconds(started);
  size_t held = heap_bytes() - before;
  std::printf("%zu workspace files\n", db::workspace_files(*database).size());
  std::printf("workspace-load %.0f ms\n", load * 1e3);

  size_t largest = 0;
  for (size_t i = 1; i < made.texts.size(); ++i) {
    if (made.texts[i].size() > made.texts[largest].size()) largest = i;
  }
  const std::string& text = made.texts[largest];
  char name[16];
  std::snprintf(name, sizeof name, "f%03zu.jl", largest);
  db::SourceFile file = *database->file_id_for_path(made.folder / "Bench/src" / name);
  double parse = best_parse_seconds(text);

  query::CountingObserver observer;
  database->set_observer(&observer);
  size_t at = comment_character(text);
  std::string invisible = text;
  invisible[at] = invisible[at] == 'q' ? 'z' : 'q';
  uint64_t runs = 0;
  double edit = median_change_seconds(*database, file, text, invisible, {at, at + 1, std::string(1, invisible[at])},
                                      {at, at + 1, std::string(1, text[at])}, observer, runs);
  std::printf("invisible-edit-vs-parse %.2fx\n", edit / parse);
  std::printf("invisible-edit-ran %llu\n", static_cast<unsigned long long>(runs));

  std::string statement = "\nbench_added_statement = 1\n";
  std::string visible = text + statement;
  double added = median_change_seconds(*database, file, text, visible, {text.size(), text.size(), statement},
                                       {text.size(), visible.size(), ""}, observer, runs);
  std::printf("visible-edit-vs-parse %.2fx\n", added / parse);
  database->set_observer(nullptr);

  std::printf("trees %.1f MB, workspace database %.1f MB\n", static_cast<double>(trees) / 1e6,
              static_cast<double>(held) / 1e6);
  std::printf("workspace-memory-vs-trees %.2fx\n", static_cast<double>(held) / static_cast<double>(trees));
  return 0;
}

}  // namespace quelm::bench
