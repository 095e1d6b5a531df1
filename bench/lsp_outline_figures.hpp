#pragma once
// bench_lsp's outline figures: the corpus as one workspace (its packages
// harvested over the built-in Base and Core, every file in the database),
// the largest file's tree and model fetched once (a warm database), then
// each feature's database form as a read job runs it, one thread, 200
// rounds:
//
//   parse-p95 X ms              parse_source of the file
//   tokens-p95 X ms             its semantic tokens (encoded, with their id)
//   tokens-vs-parse X.XXx       (aim: at most 2.0x)
//   symbols-p95 X ms            its outline, folds and the selection chains of
//   folding-p95 X ms            100 positions (aims: at most 0.5x the parse
//   selection-p95 X ms          each), with each one's ratio to the parse

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "server/document_symbols.hpp"
#include "server/folding.hpp"
#include "server/selection.hpp"
#include "server/semantic_tokens.hpp"
#include "server/stored_document.hpp"
#include "syntax/parse.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

constexpr int OUTLINE_ROUNDS = 200;

template <class Run>
double outline_p95(Run&& run) {
  std::vector<double> times;
  for (int round = 0; round < OUTLINE_ROUNDS; ++round) {
    auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() * 95 / 100];
}

// A hundred offsets spread over the text, each on a character boundary.
inline std::vector<uint32_t> spread_offsets(const std::string& text) {
  std::vector<uint32_t> offsets;
  for (uint32_t i = 0; i < 100; ++i) {
    auto offset = static_cast<uint32_t>(text.size() * i / 100);
    while (offset > 0 && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) --offset;
    offsets.push_back(offset);
  }
  return offsets;
}

inline void outline_figures(const std::filesystem::path& corpus, const std::filesystem::path& largest,
                            const std::string& text) {
  size_t sink = 0;
  double parse = outline_p95([&] { sink += syntax::parse_source(text).errors.size(); });
  auto database = std::make_unique<db::AnalysisDatabase>();
  db::apply_library_index(*database, tools::workspace_index(corpus));
  database->set_file_text(largest, std::make_shared<const std::string>(text));
  db::DbSnapshot snapshot = database->clone("bench");
  std::vector<uint32_t> offsets = spread_offsets(text);
  auto context = [&](size_t kind) { return server::ReadContext{text::PositionEncoding::Utf16, snapshot, kind}; };
  // The stored tree, with the stored model's docstrings for the features that read them.
  auto stored = [&](size_t kind, auto feature) {
    return server::run_database_form(context(kind), largest, text, [&](db::SourceFile file) {
      syntax::SyntaxNode root = db::parsed_root(snapshot, file);
      return feature(root, [&] { return db::semantic_model(snapshot, file); });
    });
  };
  // Warm: the tree and the model are computed once, before any round.
  (void)stored(9, [](const syntax::SyntaxNode&, auto model) { return model()->docstrings.size(); });

  double tokens = outline_p95([&] { sink += server::semantic_tokens_for_document(context(12), largest, text).data.size(); });
  double symbols = outline_p95([&] {
    sink += stored(7, [&](const syntax::SyntaxNode& root, auto) { return server::document_symbols(root, text).size(); })
                .value_or(0);
  });
  double folding = outline_p95([&] {
    sink += stored(9, [&](const syntax::SyntaxNode& root, auto model) {
              return server::folding_ranges(root, model()->docstrings, text).size();
            }).value_or(0);
  });
  double selection = outline_p95([&] {
    sink += stored(11, [&](const syntax::SyntaxNode& root, auto model) {
              return server::selection_chains(root, model()->docstrings, offsets).size();
            }).value_or(0);
  });
  std::printf("parse-p95 %.2f ms\n", parse);
  std::printf("tokens-p95 %.2f ms\ntokens-vs-parse %.2fx\n", tokens, tokens / parse);
  std::printf("symbols-p95 %.2f ms (%.2fx parse)\n", symbols, symbols / parse);
  std::printf("folding-p95 %.2f ms (%.2fx parse)\n", folding, folding / parse);
  std::printf("selection-p95 %.2f ms (%.2fx parse)\n", selection, selection / parse);
  if (sink == 0) std::printf("(nothing computed)\n");
}

}  // namespace quelm::bench
