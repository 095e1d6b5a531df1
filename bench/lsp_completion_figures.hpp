#pragma once
// bench_lsp's completion figures, in process: the corpus as one workspace
// (its packages harvested over the built-in Base and Core), Flux's
// src/utils.jl in the database, its tree and model fetched once; then
//
//   completion-p50 X ms          the cursor after every identifier of the
//   completion-p95 X ms          file, as a request typed ahead of the
//                                database meets it: the text parsed, its
//                                model built, the items made and written
//                                as JSON text
//   completion-beyond-model X ms the p95 of the items and their JSON alone,
//                                over the stored model (aim: at most 3)
//   completion-items N           the median number of items
//   escape-all X ms              a lone "\": its 2,550 items built and
//                                written as JSON text, best of 20 (aim: at
//                                most 5)
//   resolve X us                 the median resolve of the items after
//                                "Flux."
//   signature-p95 X ms           signature help just after every "(" of a
//                                call, over the stored model (aim: at most 2)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/completion/completion.hpp"
#include "ide/library_lookup.hpp"
#include "ide/signature_help/signature_help.hpp"
#include "protocol/resolve_data.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "server/jobs/completion_json.hpp"
#include "server/jobs/completion_resolve.hpp"
#include "syntax/parse.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

inline double completion_ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double completion_quantile(std::vector<double> times, size_t percent) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, times.size() * percent / 100)];
}

// The end offsets of every identifier token of the tree.
inline std::vector<uint32_t> identifier_ends(const syntax::SyntaxNode& root) {
  std::vector<uint32_t> ends;
  for (syntax::SyntaxToken token = root.first_token(); token; token = token.next_token()) {
    if (token.kind() == syntax::SyntaxKind::IDENT) ends.push_back(token.range().end);
  }
  return ends;
}

// Just after the "(" of every call.
inline std::vector<uint32_t> call_openings(const syntax::SyntaxNode& root) {
  std::vector<uint32_t> openings;
  for (const syntax::SyntaxNode& node : root.descendants()) {
    if (node.kind() != syntax::SyntaxKind::ARG_LIST) continue;
    if (node.parent().kind() == syntax::SyntaxKind::CALL_EXPR) openings.push_back(node.range().start + 1);
  }
  return openings;
}

inline void completion_figures(const std::filesystem::path& corpus) {
  std::filesystem::path file = corpus / "Flux.jl/src/utils.jl";
  std::string text;
  if (!read_file(file, text)) {
    std::printf("skipped completion figures: no %s\n", file.c_str());
    return;
  }
  size_t sink = 0;
  auto database = std::make_unique<db::AnalysisDatabase>();
  db::apply_library_index(*database, tools::workspace_index(corpus));
  database->set_file_text(file, std::make_shared<const std::string>(text));
  db::DbSnapshot snapshot = database->clone("bench");
  std::optional<db::SourceFile> stored = snapshot.file_id_for_path(file);
  if (!stored) return;
  syntax::SyntaxNode root = db::parsed_root(snapshot, *stored);
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, *stored);
  std::optional<db::FileModuleContext> module = db::file_module_context(snapshot, file);
  ide::DatabaseLibraryLookup library(snapshot);
  text::LineIndex index(text);
  ide::DocumentationSource documentation{snapshot, *stored};
  auto items_json = [&](const std::vector<ide::CompletionItem>& items) {
    return server::completion_items_text(items).size();
  };

  std::vector<double> typed, beyond, signatures, resolves;
  std::vector<double> counts;
  for (uint32_t offset : identifier_ends(root)) {
    auto start = std::chrono::steady_clock::now();
    syntax::ParseResult parsed = syntax::parse_source(text);
    semantic::SemanticModel own = semantic::build_semantic_model(parsed.root);
    text::LineIndex own_index(text);
    ide::CompletionInputs alone{
        own, parsed.root, snapshot, library, nullptr, own_index, text::PositionEncoding::Utf16, nullptr};
    sink += items_json(ide::completions_at(alone, offset));
    typed.push_back(completion_ms_since(start));

    start = std::chrono::steady_clock::now();
    ide::CompletionInputs inputs{
        *model,        root, snapshot, library, module ? &*module : nullptr, index, text::PositionEncoding::Utf16,
        &documentation};
    std::vector<ide::CompletionItem> items = ide::completions_at(inputs, offset);
    counts.push_back(static_cast<double>(items.size()));
    sink += items_json(items);
    beyond.push_back(completion_ms_since(start));
  }

  double escape_all = 1e9;
  for (int round = 0; round < 20; ++round) {
    std::string lone = "\\";
    auto start = std::chrono::steady_clock::now();
    syntax::ParseResult parsed = syntax::parse_source(lone);
    semantic::SemanticModel own = semantic::build_semantic_model(parsed.root);
    text::LineIndex lone_index(lone);
    ide::CompletionInputs inputs{
        own, parsed.root, snapshot, library, nullptr, lone_index, text::PositionEncoding::Utf16, nullptr};
    sink += items_json(ide::completions_at(inputs, 1));
    escape_all = std::min(escape_all, completion_ms_since(start));
  }

  std::string flux = "Flux.";
  syntax::ParseResult flux_parse = syntax::parse_source(flux);
  semantic::SemanticModel flux_model = semantic::build_semantic_model(flux_parse.root);
  text::LineIndex flux_index(flux);
  ide::CompletionInputs flux_inputs{
      flux_model, flux_parse.root, snapshot, library, nullptr, flux_index, text::PositionEncoding::Utf16, nullptr};
  std::vector<ide::CompletionItem> members = ide::completions_at(flux_inputs, 5);
  nlohmann::json member_json = nlohmann::json::parse(server::completion_items_text(members));
  for (nlohmann::json& item : member_json) {
    auto start = std::chrono::steady_clock::now();
    server::resolve_completion_item(item, protocol::read_item_resolve_data(item), snapshot);
    resolves.push_back(completion_ms_since(start) * 1000);
    sink += item.size();
  }

  for (uint32_t offset : call_openings(root)) {
    auto start = std::chrono::steady_clock::now();
    std::optional<ide::SignatureHelp> help = ide::signature_help_at({*model, library, module, root}, offset);
    signatures.push_back(completion_ms_since(start));
    sink += help ? help->signatures.size() : 0;
  }

  std::printf("completion-p50 %.2f ms\ncompletion-p95 %.2f ms\n", completion_quantile(typed, 50),
              completion_quantile(typed, 95));
  std::printf("completion-beyond-model %.2f ms\n", completion_quantile(beyond, 95));
  std::printf("completion-items %.0f\n", completion_quantile(counts, 50));
  std::printf("escape-all %.2f ms\n", escape_all);
  std::printf("resolve %.1f us (%zu items)\n", completion_quantile(resolves, 50), resolves.size());
  std::printf("signature-p95 %.3f ms (%zu calls)\n", completion_quantile(signatures, 95), signatures.size());
  if (sink == 0) std::printf("(nothing computed)\n");
}

}  // namespace quelm::bench
