#pragma once
// bench_lsp's outline figures: the corpus as one workspace (its packages
// harvested over the built-in Base and Core, every file in the database),
// the largest file's tree and model fetched once (a warm database), then
// each feature's database form as a read job runs it, one thread, 200
// rounds; each round times the parse and every feature in turn, so that a
// change of the machine's load meets all of them alike:
//
//   parse-p95 X ms              parse_source of the file
//   tokens-p95 X ms             its semantic tokens (encoded, with their id)
//   tokens-vs-parse X.XXx       (aim: at most 2.0x)
//   symbols-p95 X ms            its outline, folds and the selection chains of
//   folding-p95 X ms            100 positions (aims: at most 0.5x the parse
//   selection-p95 X ms          each), with each one's ratio to the parse

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/document_symbols.hpp"
#include "ide/folding.hpp"
#include "ide/selection.hpp"
#include "lsp_turn_timing.hpp"
#include "server/jobs/semantic_tokens_document.hpp"
#include "server/jobs/stored_document.hpp"
#include "syntax/parse.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

constexpr int OUTLINE_ROUNDS = 200;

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

  auto parse_round = [&] { sink += syntax::parse_source(text).errors.size(); };
  auto tokens_round = [&] { sink += server::semantic_tokens_for_document(context(12), largest, text).data.size(); };
  auto symbols_round = [&] {
    sink += stored(7, [&](const syntax::SyntaxNode& root, auto) {
              return ide::document_symbols(root, text).size();
            }).value_or(0);
  };
  auto folding_round = [&] {
    sink += stored(9, [&](const syntax::SyntaxNode& root, auto model) {
              return ide::folding_ranges(root, model()->docstrings, text).size();
            }).value_or(0);
  };
  auto selection_round = [&] {
    sink += stored(11, [&](const syntax::SyntaxNode& root, auto model) {
              return ide::selection_chains(root, model()->docstrings, offsets).size();
            }).value_or(0);
  };
  std::vector<double> p95 =
      p95s_in_turns(OUTLINE_ROUNDS, parse_round, tokens_round, symbols_round, folding_round, selection_round);
  double parse = p95[0], tokens = p95[1], symbols = p95[2], folding = p95[3], selection = p95[4];
  std::printf("parse-p95 %.2f ms\n", parse);
  std::printf("tokens-p95 %.2f ms\ntokens-vs-parse %.2fx\n", tokens, tokens / parse);
  std::printf("symbols-p95 %.2f ms (%.2fx parse)\n", symbols, symbols / parse);
  std::printf("folding-p95 %.2f ms (%.2fx parse)\n", folding, folding / parse);
  std::printf("selection-p95 %.2f ms (%.2fx parse)\n", selection, selection / parse);
  if (sink == 0) std::printf("(nothing computed)\n");
}

}  // namespace quelm::bench
