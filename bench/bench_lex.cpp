// Lexer throughput over the shared corpus: every .jl file is read first, then
// lexed file by file on one thread, in rounds until about two seconds have
// passed. Prints MB/s (10^6 bytes per second) of the best and the median round.
//
//   build/bench_lex [corpus folder]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "syntax/lexer.hpp"

namespace {

std::vector<std::string> read_sources(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".jl") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> sources;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back(std::move(text).str());
  }
  return sources;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = argc > 1 ? argv[1] : QUELM_SHARED_DIR "/corpus";
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "bench_lex: no corpus folder at %s\n", folder.c_str());
    return 1;
  }
  std::vector<std::string> sources = read_sources(folder);
  size_t bytes = 0;
  for (const auto& source : sources) bytes += source.size();
  if (bytes == 0) {
    std::fprintf(stderr, "bench_lex: no .jl files under %s\n", folder.c_str());
    return 1;
  }

  using clock = std::chrono::steady_clock;
  std::vector<double> rounds;
  size_t tokens = 0;
  auto started = clock::now();
  while (rounds.size() < 5 || clock::now() - started < std::chrono::seconds(2)) {
    auto t0 = clock::now();
    size_t count = 0;
    for (const auto& source : sources) count += quelm::syntax::lex(source).size();
    rounds.push_back(std::chrono::duration<double>(clock::now() - t0).count());
    tokens = count;
  }
  std::sort(rounds.begin(), rounds.end());
  double best = rounds.front(), median = rounds[rounds.size() / 2];
  std::printf("lexed %zu files, %zu bytes, %zu tokens, %zu rounds\n", sources.size(), bytes, tokens, rounds.size());
  std::printf("best   %.1f MB/s (%.2f ms per round)\n", bytes / best / 1e6, best * 1e3);
  std::printf("median %.1f MB/s (%.2f ms per round)\n", bytes / median / 1e6, median * 1e3);
  return 0;
}
