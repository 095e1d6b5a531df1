#pragma once
// What the timing programs share: their inputs (files and folders named on
// the command line, else the shared corpus), read whole before any timing,
// and the best-of-rounds clock.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quelm::bench {

inline void collect_paths(const std::filesystem::path& path, std::vector<std::filesystem::path>& paths) {
  if (!std::filesystem::is_directory(path)) {
    paths.push_back(path);
    return;
  }
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
    if (entry.is_regular_file() && entry.path().extension() == ".jl") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  paths.insert(paths.end(), found.begin(), found.end());
}

inline bool read_file(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = std::move(text).str();
  return true;
}

inline size_t total_bytes(const std::vector<std::string>& sources) {
  size_t bytes = 0;
  for (const auto& source : sources) bytes += source.size();
  return bytes;
}

// The texts of the files named by argv (files or folders), else of every .jl
// file of the shared corpus; none, after a message naming `program`, when
// something cannot be read or there is nothing to read.
inline std::optional<std::vector<std::string>> load_inputs(int argc, char** argv, const char* program) {
  std::vector<std::filesystem::path> paths;
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) collect_paths(argv[i], paths);
  } else {
    std::filesystem::path corpus = QUELM_SHARED_DIR "/corpus";
    if (!std::filesystem::is_directory(corpus)) {
      std::fprintf(stderr, "%s: no corpus folder at %s\n", program, corpus.c_str());
      return std::nullopt;
    }
    collect_paths(corpus, paths);
  }
  std::vector<std::string> sources(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!read_file(paths[i], sources[i])) {
      std::fprintf(stderr, "%s: cannot read %s\n", program, paths[i].c_str());
      return std::nullopt;
    }
  }
  if (total_bytes(sources) == 0) {
    std::fprintf(stderr, "%s: no input bytes\n", program);
    return std::nullopt;
  }
  std::printf("%zu files, %zu bytes\n", sources.size(), total_bytes(sources));
  std::fflush(stdout);
  return sources;
}

// Seconds of the best of several rounds (at least `min_rounds`, and more
// until about `budget` seconds have passed).
inline double best_round(const std::function<void()>& round, int min_rounds = 5, double budget = 2.0) {
  using clock_type = std::chrono::steady_clock;
  std::vector<double> times;
  auto started = clock_type::now();
  while (static_cast<int>(times.size()) < min_rounds ||
         std::chrono::duration<double>(clock_type::now() - started).count() < budget) {
    auto t0 = clock_type::now();
    round();
    times.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
  }
  return *std::min_element(times.begin(), times.end());
}

}  // namespace quelm::bench
