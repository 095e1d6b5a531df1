#pragma once
// bench_lsp's hierarchy figures, in process through the read-job executor
// over the corpus packages loaded as a workspace (warm: every query
// computed once before the rounds), the jobs taking turns round by round so
// that a change of the machine's load meets all of them alike:
//
//   incoming-p95 X ms        the callers of Pkg's pkgerror
//   incoming-vs-refs X.XXx   against the references of pkgerror from its
//                            definition in the same rounds (aim: at most 3x)
//   outgoing-p95 X ms        the calls of Operations.jl's largest function
//   subtypes-p95 X ms        the subtypes of Flux's AbstractOptimiser

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "ide/document_symbols.hpp"
#include "lsp_turn_timing.hpp"
#include "protocol/request_params.hpp"
#include "server/jobs/read_jobs.hpp"
#include "text/uri.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

class HierarchyBench {
 public:
  explicit HierarchyBench(const std::filesystem::path& corpus) {
    db::apply_library_index(database_, tools::workspace_index(corpus));
  }

  std::optional<db::SourceFile> file(const std::filesystem::path& path) const {
    return database_.file_id_for_path(path);
  }

  // A request at a byte offset of a database file, the file as its open document.
  struct At {
    server::jobs::OnDocument on;
    std::string uri;
    protocol::LspPosition position;
  };
  std::optional<At> at(const std::filesystem::path& path, size_t offset) {
    std::optional<db::SourceFile> id = file(path);
    if (!id) return std::nullopt;
    auto document = std::make_shared<const server::OpenDocument>(*database_.source_file_text(*id));
    text::LinePosition at = text::offset_to_position(document->index(), offset, text::PositionEncoding::Utf16);
    protocol::LspPosition position{static_cast<uint32_t>(at.line), static_cast<uint32_t>(at.character)};
    return At{server::jobs::OnDocument{responder(), path, document}, text::path_to_file_uri(path)->text(), position};
  }

  // The item prepared at the byte offset of the file.
  nlohmann::json prepare(bool types, const std::filesystem::path& path, size_t offset) {
    std::optional<At> request = at(path, offset);
    if (!request) return nullptr;
    nlohmann::json items =
        types ? run(server::jobs::PrepareTypeHierarchy{std::move(request->on), request->uri, request->position})
              : run(server::jobs::PrepareCallHierarchy{std::move(request->on), request->uri, request->position});
    return items.is_array() && !items.empty() ? items[0] : nlohmann::json();
  }

  static std::unique_ptr<protocol::HierarchyItem> decoded(const nlohmann::json& item) {
    auto decoded = protocol::decode_incoming_calls_params({{"item", item}});
    return decoded ? std::move(*decoded) : std::make_unique<protocol::HierarchyItem>();
  }

  server::Responder responder() { return server::Responder(protocol::RequestId{int64_t{1}}, outbound_.sender); }

  nlohmann::json run(server::ReadJob job) {
    server::execute_read_job(database_.clone("bench"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<server::OutboundMessage> got = outbound_.receiver.try_recv();
    if (!got.value) return nullptr;
    return std::get<protocol::Response>(got.value->value).result;
  }

  std::string text(const std::filesystem::path& path) const {
    std::optional<db::SourceFile> id = file(path);
    return id ? *database_.source_file_text(*id) : std::string();
  }

 private:
  db::AnalysisDatabase database_;
  Channel<server::OutboundMessage> outbound_ = make_channel<server::OutboundMessage>();
};

// The start of the name of the file's largest function.
inline std::optional<uint32_t> largest_function_name(std::string_view text) {
  std::optional<ide::DocumentSymbol> largest;
  std::vector<const std::vector<ide::DocumentSymbol>*> levels;
  std::vector<ide::DocumentSymbol> symbols = ide::document_symbols_in_text(text);
  levels.push_back(&symbols);
  while (!levels.empty()) {
    const std::vector<ide::DocumentSymbol>* level = levels.back();
    levels.pop_back();
    for (const ide::DocumentSymbol& symbol : *level) {
      auto size = [](const ide::DocumentSymbol& s) { return s.range.end - s.range.start; };
      if (symbol.kind == ide::SymbolKind::Function && (!largest || size(symbol) > size(*largest))) largest = symbol;
      levels.push_back(&symbol.children);
    }
  }
  if (!largest) return std::nullopt;
  return largest->selection.start;
}

inline void print_hierarchy_figures(const std::filesystem::path& corpus) {
  constexpr int ROUNDS = 100;
  const std::filesystem::path types = corpus / "Pkg.jl/src/Types.jl";
  const std::filesystem::path operations = corpus / "Pkg.jl/src/Operations.jl";
  const std::filesystem::path optimisers = corpus / "Flux.jl/src/optimise/optimisers.jl";
  HierarchyBench bench(corpus);
  std::string types_text = bench.text(types);
  std::string optimisers_text = bench.text(optimisers);
  size_t pkgerror = types_text.find("pkgerror(msg::String...)");
  size_t optimiser = optimisers_text.find("abstract type AbstractOptimiser");
  std::optional<uint32_t> largest = largest_function_name(bench.text(operations));
  if (pkgerror == std::string::npos || optimiser == std::string::npos || !largest) {
    std::printf("skipped hierarchy figures: the corpus lacks pkgerror, AbstractOptimiser or Operations.jl\n");
    return;
  }
  nlohmann::json caller = bench.prepare(false, types, pkgerror);
  nlohmann::json function = bench.prepare(false, operations, *largest);
  nlohmann::json type = bench.prepare(true, optimisers, optimiser + 14);
  size_t sink = 0;
  auto incoming = [&] {
    sink += bench.run(server::jobs::IncomingCalls{bench.responder(), bench.decoded(caller)}).size();
  };
  // The document is made once, as the server keeps an open one.
  std::optional<HierarchyBench::At> definition = bench.at(types, pkgerror);
  auto refs = [&] {
    if (!definition) return;
    server::jobs::OnDocument on{bench.responder(), definition->on.path, definition->on.document};
    sink += bench.run(server::jobs::References{std::move(on), definition->uri, definition->position, true}).size();
  };
  auto outgoing = [&] {
    sink += bench.run(server::jobs::OutgoingCalls{bench.responder(), bench.decoded(function)}).size();
  };
  auto subtypes = [&] { sink += bench.run(server::jobs::Subtypes{bench.responder(), bench.decoded(type)}).size(); };
  // Warm: every query the jobs fetch is computed once.
  incoming(), refs(), outgoing(), subtypes();
  std::vector<double> p95 = p95s_in_turns(ROUNDS, incoming, refs, outgoing, subtypes);
  std::printf("incoming-p95 %.1f ms\nincoming-vs-refs %.2fx (refs of pkgerror %.1f ms)\n", p95[0], p95[0] / p95[1],
              p95[1]);
  std::printf("outgoing-p95 %.1f ms (%s)\nsubtypes-p95 %.1f ms\n", p95[2],
              function.is_object() ? function["name"].get<std::string>().c_str() : "?", p95[3]);
  if (sink == 0) std::printf("(nothing answered)\n");
  std::fflush(stdout);
}

}  // namespace quelm::bench
