#pragma once
// bench_lsp's figure of the diagnostics road, the analysis thread and its
// read pool run in process as the server runs them:
//
//   db-vs-text X.XXx   the p50 of one-letter edits to the joined script, each
//                      from its update to its lint result, linting through
//                      the database (incremental reparse, memoised model),
//                      over the same edits with the text road as lint step
//                      (a fresh parse and model each time); aim at most 0.7

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/system.hpp"
#include "common/thread.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "server/documents/config_state.hpp"
#include "server/documents/open_documents.hpp"

namespace quelm::bench {

// The p50 in milliseconds of `edits` letter insertions and removals at the
// start of random lines, each waited for to its lint result.
inline double analysis_edit_p50(const std::string& script, size_t edits, std::shared_ptr<const server::LintStep> step) {
  using namespace quelm::server;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  Channel<DiagnosticsDone> done = make_channel<DiagnosticsDone>();
  Channel<DocumentUpdate> updates = make_channel<DocumentUpdate>();
  Channel<ReadJob> reads = make_channel<ReadJob>();
  Channel<LibraryUpdate> library = make_channel<LibraryUpdate>();
  Channel<SyncMessage> sync = make_channel<SyncMessage>();
  TaskPool pool = spawn_task_pool("bench-read", processor_count());
  AnalysisInputs inputs{.ends = {.outbound = outbound.sender,
                                 .done = done.sender,
                                 .read_pool = pool.sender(),
                                 .encoding = text::PositionEncoding::Utf16,
                                 .push_diagnostics = true,
                                 .lint_step = std::move(step)},
                        .done = done.receiver,
                        .updates = updates.receiver,
                        .reads = reads.receiver,
                        .library = library.receiver,
                        .sync = sync.receiver};
  Thread analysis("bench-analysis",
                  [inputs = std::move(inputs)]() mutable { analysis_thread_main(std::move(inputs)); });
  ConfigState config;
  OpenDocuments documents;
  const std::string uri = "file:///bench/joined.jl";
  const std::filesystem::path path = "/bench/joined.jl";
  auto send_and_wait = [&](std::optional<std::vector<text::ByteEdit>> byte_edits) {
    const DocumentEntry* entry = documents.find(uri);
    (void)updates.sender.send(DocumentUpdate{path, std::move(byte_edits), uri, entry->document,
                                             config.default_config()->lint, entry->version, entry->generation});
    while (std::optional<OutboundMessage> message = outbound.receiver.recv()) {
      auto* lint = std::get_if<LintDiagnostics>(&message->value);
      if (lint && lint->generation == entry->generation) return;
    }
  };
  (void)documents.open(uri, script, 0, DocumentKind::Julia);
  send_and_wait(std::nullopt);
  size_t lines = static_cast<size_t>(std::count(script.begin(), script.end(), '\n'));
  std::mt19937 random(7);
  std::vector<double> times;
  int32_t version = 0;
  for (size_t i = 0; i < edits; ++i) {
    uint32_t line = static_cast<uint32_t>(random() % lines);
    for (bool insert : {true, false}) {
      text::ContentChange change{insert ? "q" : "", text::ChangeRange{line, 0, line, insert ? 0u : 1u}, std::nullopt};
      auto start = std::chrono::steady_clock::now();
      ChangeOutcome outcome = documents.change(uri, ++version, {change}, text::PositionEncoding::Utf16);
      send_and_wait(std::move(outcome.edits));
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  updates.sender.reset();
  analysis.join();
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

inline void print_analysis_figures(const std::string& script, size_t edits) {
  double database = analysis_edit_p50(script, edits, nullptr);
  double text_road = analysis_edit_p50(script, edits, std::make_shared<const server::LintStep>(server::text_lint_step));
  std::printf("db-vs-text %.2fx (%.1f ms over %.1f ms)\n", database / text_road, database, text_road);
  std::fflush(stdout);
}

}  // namespace quelm::bench
