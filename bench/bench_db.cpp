// The incremental database per keystroke and in memory.
//
//   bench_db [keystroke] [memory] [workspace]      (default: all three)
//
// keystroke: bench_reparse's script typed as the analysis thread will, each
// keystroke its text set, its edit recorded and the file's semantic_model
// fetched; against a fresh parse_source plus build_semantic_model of the
// keystrokes' texts (keystroke-vs-fresh), and against the same keystrokes
// with reparse_document and build_semantic_model called directly
// (db-overhead). Medians, the best of three rounds of each road, alternating.
//
// memory: the heap held by a database with every corpus file and every
// per-file query fetched, over the heap of the corpus's trees alone.
//
// workspace: see db_workspace_bench.cpp.

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "bench_inputs.hpp"
#include "common/system.hpp"
#include "common/thread.hpp"
#include "db/database.hpp"
#include "db/docstring_queries.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "db_workspace_bench.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/reparse.hpp"
#include "typing_script.hpp"

namespace {

using namespace quelm;
using clock_type = std::chrono::steady_clock;
using syntax::SourceEdit;

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The texts after each keystroke, made before any timing: the analysis
// thread gets them from the document's buffer.
std::vector<db::SharedText> texts_after(const std::string& script, const std::vector<SourceEdit>& keys) {
  std::vector<db::SharedText> texts;
  std::string text = script;
  for (const SourceEdit& key : keys) {
    text = syntax::apply_source_edit(key, text);
    texts.push_back(std::make_shared<const std::string>(text));
  }
  return texts;
}

std::vector<double> db_keystrokes(const std::string& script, const std::vector<SourceEdit>& keys,
                                  const std::vector<db::SharedText>& texts) {
  db::AnalysisDatabase database;
  db::SourceFile file = database.set_file_text("/bench/script.jl", std::make_shared<const std::string>(script));
  (void)db::semantic_model(database, file);
  std::vector<double> times;
  for (size_t i = 0; i < keys.size(); ++i) {
    auto started = clock_type::now();
    database.set_file_text("/bench/script.jl", texts[i]);
    database.record_text_edits(file, std::span(&keys[i], 1));
    (void)db::semantic_model(database, file);
    times.push_back(seconds_since(started));
  }
  return times;
}

std::vector<double> direct_keystrokes(const std::string& script, const std::vector<SourceEdit>& keys,
                                      const std::vector<db::SharedText>& texts) {
  syntax::ParseResult parse = syntax::parse_source(script);
  std::string_view text = script;
  std::vector<double> times;
  for (size_t i = 0; i < keys.size(); ++i) {
    auto started = clock_type::now();
    syntax::DocumentParse document = syntax::reparse_document(text, parse, std::span(&keys[i], 1), *texts[i]);
    semantic::SemanticModel model = semantic::build_semantic_model(document.parse.root);
    times.push_back(seconds_since(started));
    parse = std::move(document.parse);
    text = *texts[i];
  }
  return times;
}

// parse_source and build_semantic_model of every 20th keystroke's text, in
// the same rounds as the keystrokes, so that both see the machine alike.
std::vector<double> fresh_builds(const std::vector<db::SharedText>& texts) {
  std::vector<double> times;
  for (size_t i = 0; i < texts.size(); i += 20) {
    auto started = clock_type::now();
    semantic::SemanticModel model = semantic::build_semantic_model(syntax::parse_source(*texts[i]).root);
    times.push_back(seconds_since(started));
  }
  return times;
}

int keystroke() {
  std::string script = bench::default_script();
  if (script.empty()) {
    std::fprintf(stderr, "bench_db: no script to type (corpus)\n");
    return 1;
  }
  std::printf("%zu lines, %zu bytes\n", bench::line_count(script), script.size());
  std::vector<SourceEdit> keys = bench::typing_keystrokes(bench::find_sites(syntax::parse_source(script), script));
  std::vector<db::SharedText> texts = texts_after(script, keys);
  double db_median = 1e9, db_p90 = 1e9, direct_median = 1e9, fresh = 1e9;
  for (int round = 0; round < 3; ++round) {
    std::vector<double> through_db = db_keystrokes(script, keys, texts);
    std::vector<double> direct = direct_keystrokes(script, keys, texts);
    db_median = std::min(db_median, bench::quantile(through_db, 0.5));
    db_p90 = std::min(db_p90, bench::quantile(through_db, 0.9));
    direct_median = std::min(direct_median, bench::quantile(direct, 0.5));
    fresh = std::min(fresh, bench::quantile(fresh_builds(texts), 0.5));
  }
  std::printf("keystrokes %zu\n", keys.size());
  std::printf("fresh %.3f ms\n", fresh * 1e3);
  std::printf("keystroke-median %.3f ms\n", db_median * 1e3);
  std::printf("keystroke-p90 %.3f ms\n", db_p90 * 1e3);
  std::printf("keystroke-vs-fresh %.2fx\n", db_median / fresh);
  std::printf("db-overhead %.2fx\n", db_median / direct_median);
  return 0;
}

// Bytes handed out by malloc, the chunks it mapped apart included.
size_t heap_in_use() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

int memory() {
  std::vector<std::filesystem::path> paths;
  bench::collect_paths(QUELM_SHARED_DIR "/corpus", paths);
  std::vector<db::SharedText> texts;
  for (const auto& path : paths) {
    std::string text;
    if (bench::read_file(path, text)) texts.push_back(std::make_shared<const std::string>(std::move(text)));
  }
  // The parser's and builders' own buffers warm up first.
  for (const db::SharedText& text : texts) (void)semantic::build_semantic_model(syntax::parse_source(*text).root);

  size_t before = heap_in_use();
  std::vector<syntax::SyntaxNode> roots;
  for (const db::SharedText& text : texts) roots.push_back(syntax::parse_source(*text).root);
  size_t trees = heap_in_use() - before;
  // The trees stay alive meanwhile: the memory of dropped green nodes is
  // kept for the next ones, and the database's trees would take it unseen.

  before = heap_in_use();
  auto database = std::make_unique<db::AnalysisDatabase>();
  std::vector<db::SourceFile> files;
  for (size_t i = 0; i < texts.size(); ++i) files.push_back(database->set_file_text(paths[i], texts[i]));
  // Query by query over every file, so that each one's share shows.
  const std::pair<const char*, void (*)(const db::DbSnapshot&, db::SourceFile)> stages[] = {
      {"parse", [](const db::DbSnapshot& d, db::SourceFile f) { (void)db::parsed_document(d, f); }},
      {"model", [](const db::DbSnapshot& d, db::SourceFile f) { (void)db::semantic_model(d, f); }},
      {"cfg", [](const db::DbSnapshot& d, db::SourceFile f) { (void)db::control_flow(d, f); }},
      {"names",
       [](const db::DbSnapshot& d, db::SourceFile f) {
         (void)db::file_exports(d, f);
         (void)db::file_free_reads(d, f);
         (void)db::file_qualified_reads(d, f);
       }},
      {"docs", [](const db::DbSnapshot& d, db::SourceFile f) { (void)db::documentation_index(d, f); }},
  };
  std::string shares;
  for (const auto& [name, fetch] : stages) {
    size_t start = heap_in_use();
    for (db::SourceFile file : files) fetch(*database, file);
    shares += fmt::format(" {} {:.1f}", name, static_cast<double>(heap_in_use() - start) / 1e6);
  }
  size_t held = heap_in_use() - before;
  std::printf("%zu files, trees %.1f MB, database %.1f MB (MB by query:%s)\n", texts.size(),
              static_cast<double>(trees) / 1e6, static_cast<double>(held) / 1e6, shares.c_str());
  std::printf("db-memory-vs-trees %.2fx\n", static_cast<double>(held) / static_cast<double>(trees));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool run_keystroke = argc == 1, run_memory = argc == 1, run_workspace = argc == 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    if (argument == "keystroke") {
      run_keystroke = true;
    } else if (argument == "memory") {
      run_memory = true;
    } else if (argument == "workspace") {
      run_workspace = true;
    } else {
      std::fprintf(stderr, "usage: bench_db [keystroke] [memory] [workspace]\n");
      return 2;
    }
  }
  keep_freed_memory();  // as the program does
  int status = 0;
  // The builders recurse: queries run on large-stack threads.
  run_with_large_stack([&] {
    if (run_keystroke) status = keystroke();
    if (run_memory && status == 0) status = memory();
    if (run_workspace && status == 0) status = bench::workspace_bench();
  });
  return status;
}
