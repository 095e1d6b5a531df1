#pragma once
// bench_lsp's outline figures: the corpus as one workspace (its packages
// harvested over the built-in Base and Core, every file in the database),
// the largest file's parse, tree and model fetched once, then each feature
// as a read job computes it from the database, one thread, 200 rounds:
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
#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "server/document_symbols.hpp"
#include "server/folding.hpp"
#include "server/selection.hpp"
#include "server/semantic_tokens.hpp"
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
  db::SourceFile file = database->set_file_text(largest, std::make_shared<const std::string>(text));
  db::DbSnapshot snapshot = database->clone("bench");
  syntax::SyntaxNode root = db::parsed_root(snapshot, file);
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, file);
  std::vector<uint32_t> offsets = spread_offsets(text);

  double tokens = outline_p95([&] {
    std::shared_ptr<const db::LibraryPackages> packages = db::library_packages(snapshot);
    std::optional<db::FileModuleContext> module = db::file_module_context(snapshot, largest);
    semantic::ResolveContext context{*model, packages->lookup(), std::nullopt, nullptr, {}, std::nullopt};
    if (module) {
      context.module_path.emplace();
      for (const std::string& name : module->module_path) context.module_path->emplace_back(name);
      context.package_root = &module->package->root;
      context.package_name = module->package->package;
    }
    sink += server::encode_semantic_tokens(db::parsed_root(snapshot, file), context, text,
                                           text::PositionEncoding::Utf16)
                .data.size();
  });
  double symbols = outline_p95([&] { sink += server::document_symbols(root, text).size(); });
  double folding = outline_p95([&] { sink += server::folding_ranges(root, model->docstrings, text).size(); });
  double selection = outline_p95([&] { sink += server::selection_chains(root, model->docstrings, offsets).size(); });
  std::printf("parse-p95 %.2f ms\n", parse);
  std::printf("tokens-p95 %.2f ms\ntokens-vs-parse %.2fx\n", tokens, tokens / parse);
  std::printf("symbols-p95 %.2f ms (%.2fx parse)\n", symbols, symbols / parse);
  std::printf("folding-p95 %.2f ms (%.2fx parse)\n", folding, folding / parse);
  std::printf("selection-p95 %.2f ms (%.2fx parse)\n", selection, selection / parse);
  if (sink == 0) std::printf("(nothing computed)\n");
}

}  // namespace quelm::bench
