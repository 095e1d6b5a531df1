#pragma once
// bench_lsp's hover figures, over every name of Flux's src/layers/basic.jl
// (each reference, binding and dotted name, the cursor on its first byte):
//
//   hover-p95 X ms            a "textDocument/hover" request to its response,
//                             through the server, the document open
//   hover-beyond-model X ms   hover_at in process on the database's stored
//                             model (the corpus as one workspace, so names
//                             resolve through Flux's package summary), the
//                             model fetched once before: what a hover adds to
//                             the model it reads (aim: at most 2)
//
// Each is the 95th percentile over the names.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "db/database.hpp"
#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/hover/hover.hpp"
#include "ide/library_lookup.hpp"
#include "lsp_client.hpp"
#include "semantic/model.hpp"
#include "text/line_index.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

inline double hover_p95_of(std::vector<double> times) {
  if (times.empty()) return -1;
  std::sort(times.begin(), times.end());
  return times[times.size() * 95 / 100];
}

// The first byte of every name the model records, in text order, once each.
inline std::vector<uint32_t> hover_name_offsets(const semantic::SemanticModel& model) {
  std::vector<uint32_t> offsets;
  for (const semantic::Reference& reference : model.references) offsets.push_back(reference.start);
  for (const semantic::Binding& binding : model.bindings) offsets.push_back(binding.start);
  for (const semantic::QualifiedRead& read : model.qualified_reads) offsets.push_back(read.start);
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  return offsets;
}

struct HoverFigures {
  double request_p95 = -1;
  double beyond_model_p95 = -1;
  size_t names = 0;
  size_t answered = 0;
};

inline double hover_beyond_model(const std::filesystem::path& corpus, const std::filesystem::path& file,
                                 const std::string& text, std::vector<uint32_t>& offsets, size_t& answered) {
  auto database = std::make_unique<db::AnalysisDatabase>();
  db::apply_library_index(*database, tools::workspace_index(corpus));
  db::SourceFile source = database->set_file_text(file, std::make_shared<const std::string>(text));
  db::DbSnapshot snapshot = database->clone("bench");
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, source);
  std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(snapshot, source);
  std::optional<db::FileModuleContext> context = db::file_module_context(snapshot, file);
  ide::DatabaseLibraryLookup library(snapshot);
  text::LineIndex index(text);
  offsets = hover_name_offsets(*model);
  std::vector<double> times;
  for (uint32_t offset : offsets) {
    auto start = std::chrono::steady_clock::now();
    std::optional<ide::HoverAnswer> hover =
        ide::hover_at({*model, text, library, context, parsed->root()}, offset, index, text::PositionEncoding::Utf16);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (hover) ++answered;
  }
  return hover_p95_of(std::move(times));
}

inline double hover_requests(LspClient& client, const std::string& uri, const std::string& text,
                             const std::vector<uint32_t>& offsets) {
  client.open(uri, text, 1);
  text::LineIndex index(text);
  std::vector<double> times;
  int64_t id = 500'000;
  for (uint32_t offset : offsets) {
    text::LinePosition at = text::offset_to_position(index, offset, text::PositionEncoding::Utf16);
    auto start = std::chrono::steady_clock::now();
    client.request(++id, "textDocument/hover",
                   {{"textDocument", {{"uri", uri}}}, {"position", {{"line", at.line}, {"character", at.character}}}});
    if (!client.wait_response(id)) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return hover_p95_of(std::move(times));
}

inline HoverFigures hover_figures(LspClient& client, const std::filesystem::path& corpus) {
  HoverFigures figures;
  std::filesystem::path file = corpus / "Flux.jl/src/layers/basic.jl";
  std::string text;
  if (!read_file(file, text)) return figures;
  std::vector<uint32_t> offsets;
  figures.beyond_model_p95 = hover_beyond_model(corpus, file, text, offsets, figures.answered);
  figures.names = offsets.size();
  figures.request_p95 = hover_requests(client, "file://" + file.string(), text, offsets);
  return figures;
}

inline void print_hover_figures(LspClient& client, const std::filesystem::path& corpus) {
  HoverFigures figures = hover_figures(client, corpus);
  std::printf("hover-p95 %.2f ms\n", figures.request_p95);
  std::printf("hover-beyond-model %.3f ms (%zu names, %zu with a hover)\n", figures.beyond_model_p95, figures.names,
              figures.answered);
}

}  // namespace quelm::bench
