#pragma once
// bench_lsp's navigation figures: the corpus as one workspace (its packages
// harvested over the built-in Base and Core, every file in the database),
// each request run as the executor runs its read job on a snapshot, one
// thread, 100 rounds taking turns round by round, against the parse of the
// largest file (Operations.jl):
//
//   refs-p95 X ms               references of `pkgerror` from Operations.jl,
//                               warm (aim: at most 0.5x the parse)
//   refs-after-edit-p95 X ms    the same after one edit of Operations.jl
//                               before each round (aim: at most 3x)
//   def-p95 X ms                definition of `pkgerror` there, warm
//   wsym-p95 X ms               workspace symbols of "pkg" (aim: at most 2x)
//   wsym-all-p95 X ms           workspace symbols of the empty query (aim: at
//                               most 5x)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "server/jobs/read_jobs.hpp"
#include "syntax/parse.hpp"
#include "workspace_index.hpp"

namespace quelm::bench {

constexpr int NAVIGATION_ROUNDS = 100;

// A cursor on the first `needle` of the text (its second character), in an
// ASCII line.
inline protocol::LspPosition navigation_position(const std::string& text, const std::string& needle) {
  size_t at = text.find(needle);
  uint32_t line = 0;
  size_t line_start = 0;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return {line, static_cast<uint32_t>(at - line_start + 1)};
}

class NavigationBench {
 public:
  NavigationBench(const std::filesystem::path& corpus, const std::filesystem::path& largest, const std::string& text)
      : largest_(largest), text_(std::make_shared<const std::string>(text)) {
    db::apply_library_index(database_, tools::workspace_index(corpus));
    database_.set_file_text(largest_, text_);
    document_ = std::make_shared<const server::OpenDocument>(text);
  }

  // Runs the job on a fresh snapshot and returns the size of its answer's text.
  size_t run(server::ReadJob job) {
    server::execute_read_job(database_.clone("bench"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<server::OutboundMessage> got = outbound_.receiver.try_recv();
    if (!got.value) return 0;
    return std::get<protocol::Response>(got.value->value).result.dump().size();
  }

  server::jobs::OnDocument on() {
    return {server::Responder(protocol::RequestId{int64_t{1}}, outbound_.sender), largest_, document_};
  }
  server::Responder responder() { return server::Responder(protocol::RequestId{int64_t{1}}, outbound_.sender); }
  std::string uri() const { return "file://" + largest_.string(); }

  // One edit of the file: a space typed at the end of its first line, taken
  // out again the next round. Every later offset moves, so the file's model
  // and occurrences are computed again; the lines below keep their positions.
  void edit() {
    edited_ = !edited_;
    std::string changed = *text_;
    if (edited_) changed.insert(changed.find('\n'), " ");
    document_ = std::make_shared<const server::OpenDocument>(changed);
    database_.set_file_text(largest_, std::make_shared<const std::string>(std::move(changed)));
  }

 private:
  db::AnalysisDatabase database_;
  std::filesystem::path largest_;
  std::shared_ptr<const std::string> text_;
  server::SharedDocument document_;
  Channel<server::OutboundMessage> outbound_ = make_channel<server::OutboundMessage>();
  bool edited_ = false;
};

inline std::vector<double> navigation_p95s(std::vector<std::function<void()>> runs,
                                           const std::function<void()>& before_each = {}) {
  std::vector<std::vector<double>> times(runs.size());
  for (int round = 0; round < NAVIGATION_ROUNDS; ++round) {
    for (size_t i = 0; i < runs.size(); ++i) {
      if (before_each) before_each();
      auto start = std::chrono::steady_clock::now();
      runs[i]();
      times[i].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::vector<double> p95;
  for (std::vector<double>& list : times) {
    std::sort(list.begin(), list.end());
    p95.push_back(list[list.size() * 95 / 100]);
  }
  return p95;
}

inline void navigation_figures(const std::filesystem::path& corpus, const std::filesystem::path& largest,
                               const std::string& text) {
  NavigationBench bench(corpus, largest, text);
  protocol::LspPosition call = navigation_position(text, "pkgerror(");
  size_t sink = 0;
  auto parse = [&] { sink += syntax::parse_source(text).errors.size(); };
  auto refs = [&] { sink += bench.run(server::jobs::References{bench.on(), bench.uri(), call, true}); };
  auto def = [&] { sink += bench.run(server::jobs::Definition{bench.on(), bench.uri(), call}); };
  auto wsym = [&] { sink += bench.run(server::jobs::WorkspaceSymbols{bench.responder(), "pkg"}); };
  auto wsym_all = [&] { sink += bench.run(server::jobs::WorkspaceSymbols{bench.responder(), ""}); };
  refs();  // warm: every file's occurrences and the index are computed once
  size_t answer = sink;
  std::vector<double> warm = navigation_p95s({parse, refs, def, wsym, wsym_all});
  std::vector<double> edited = navigation_p95s({refs}, [&] { bench.edit(); });
  double parse_ms = warm[0];
  std::printf("navigation-parse-p95 %.2f ms (Operations.jl)\n", parse_ms);
  std::printf("refs-p95 %.2f ms (%.2fx parse; %zu bytes)\n", warm[1], warm[1] / parse_ms, answer);
  std::printf("refs-after-edit-p95 %.2f ms (%.2fx parse)\n", edited[0], edited[0] / parse_ms);
  std::printf("def-p95 %.2f ms (%.2fx parse)\n", warm[2], warm[2] / parse_ms);
  std::printf("wsym-p95 %.2f ms (%.2fx parse)\n", warm[3], warm[3] / parse_ms);
  std::printf("wsym-all-p95 %.2f ms (%.2fx parse)\n", warm[4], warm[4] / parse_ms);
  if (sink == 0) std::printf("(nothing computed)\n");
}

}  // namespace quelm::bench
