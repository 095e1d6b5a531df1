#pragma once
// The memory figure of bench_lsp:
//
//   rss-after-format A / B / C MB   the server's resident memory with a
//                                   generated file of about 1.6 MB open: after
//                                   its publish (A), after 30 formattings of
//                                   the whole file (B) and after 30 range
//                                   formattings spread over it (C); aim: B and
//                                   C at most 1.5 times A

#include <cstdint>
#include <cstdio>
#include <string>

#include "lsp_client.hpp"

namespace quelm::bench {

// Functions whose spacing the formatter mends, about `bytes` long: every
// formatting has edits to send back.
inline std::string generated_package_file(size_t bytes) {
  std::string text = "module Generated\n\n";
  for (size_t i = 0; text.size() < bytes; ++i) {
    std::string n = std::to_string(i);
    text += "# The step " + n + " of the generated walk, scaled by its number.\n";
    text += "function step_" + n + "(alpha,beta; scale=" + n + ", offset = 0.5)\n";
    text += "    total=alpha*beta+scale-offset*length([alpha,beta])\n";
    text += "    if total>" + n + "\n";
    text += "        return [alpha,beta,total]\n";
    text += "    end\n";
    text += "    return nothing\n";
    text += "end\n\n";
  }
  return text + "end\n";
}

struct FormatMemory {
  double after_open = -1;
  double after_formatting = -1;
  double after_range_formatting = -1;
};

inline FormatMemory format_memory(const std::string& program) {
  constexpr int ROUNDS = 30;
  LspClient client(program);
  if (!client.ok()) return {};
  std::string text = generated_package_file(size_t{1600} << 10);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  std::printf("rss-after-format file: %zu bytes, %zu lines\n", text.size(), lines);
  const std::string uri = "file:///bench/generated/src/Generated.jl";
  client.open(uri, text, 1);
  if (!client.wait_publish(uri, 1)) return {};
  FormatMemory figures;
  figures.after_open = resident_megabytes(client.pid());
  const nlohmann::json options = {{"tabSize", 4}, {"insertSpaces", true}};
  for (int round = 0; round < ROUNDS; ++round) {
    client.request(5000 + round, "textDocument/formatting", {{"textDocument", {{"uri", uri}}}, {"options", options}});
    if (!client.wait_response(5000 + round)) return {};
  }
  figures.after_formatting = resident_megabytes(client.pid());
  for (int round = 0; round < ROUNDS; ++round) {
    // A thousand lines at 30 places from the start to the end.
    size_t first = lines * static_cast<size_t>(round) / ROUNDS;
    nlohmann::json range = {{"start", {{"line", first}, {"character", 0}}},
                            {"end", {{"line", first + 1000}, {"character", 0}}}};
    client.request(6000 + round, "textDocument/rangeFormatting",
                   {{"textDocument", {{"uri", uri}}}, {"range", range}, {"options", options}});
    if (!client.wait_response(6000 + round)) return {};
  }
  figures.after_range_formatting = resident_megabytes(client.pid());
  return figures;
}

inline void print_memory_figures(const std::string& program) {
  FormatMemory memory = format_memory(program);
  std::printf("rss-after-format %.1f / %.1f / %.1f MB (%.2fx, %.2fx)\n", memory.after_open, memory.after_formatting,
              memory.after_range_formatting, memory.after_formatting / memory.after_open,
              memory.after_range_formatting / memory.after_open);
}

}  // namespace quelm::bench
