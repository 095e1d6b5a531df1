#pragma once
// The request figures of bench_lsp:
//
//   format-request X ms       a formatting request for the largest corpus file
//                             to its response, best round
//   format-vs-direct X.XXx    that time over format_source in process (aim 1.2)
//   null-answers N/s          hover requests on unopened documents, answered on
//                             the main thread, pipelined (aim 20,000)

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "formatter/format.hpp"
#include "lsp_client.hpp"

namespace quelm::bench {

struct FormatFigures {
  double request_ms = -1;
  double direct_ms = -1;
};

inline double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline FormatFigures format_figures(LspClient& client, const std::string& uri, const std::string& text) {
  constexpr int ROUNDS = 7;
  const format::FormatOptions options{92, 4, format::LineEnding::Auto};
  FormatFigures figures{1e30, 1e30};
  client.open(uri, text, 1);
  for (int round = 0; round < ROUNDS; ++round) {
    auto start = std::chrono::steady_clock::now();
    format::FormatResult direct = format::format_source(text, options);
    figures.direct_ms = std::min(figures.direct_ms, ms_since(start));
    if (!direct) return {};
  }
  for (int round = 0; round < ROUNDS; ++round) {
    int64_t id = 1000 + round;
    auto start = std::chrono::steady_clock::now();
    client.request(id, "textDocument/formatting",
                   {{"textDocument", {{"uri", uri}}}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}});
    if (!client.wait_response(id)) return {};
    figures.request_ms = std::min(figures.request_ms, ms_since(start));
  }
  return figures;
}

// Requests per second, written from a thread of its own while this one reads.
inline double null_answers_per_second(LspClient& client) {
  constexpr int64_t COUNT = 50'000;
  constexpr int64_t FIRST = 100'000;
  auto start = std::chrono::steady_clock::now();
  std::thread writer([&] {
    for (int64_t i = 0; i < COUNT; ++i) {
      std::string uri = "file:///bench/unopened" + std::to_string(i % 64) + ".jl";
      client.request(FIRST + i, "textDocument/hover",
                     {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 0}, {"character", 0}}}});
    }
  });
  bool all = client.wait_response(FIRST + COUNT - 1).has_value();
  writer.join();
  return all ? COUNT / (ms_since(start) / 1000.0) : -1;
}

}  // namespace quelm::bench
