// Speed of the environment library, one measurement per entry of
// MEASUREMENTS, each printed as one line `NAME VALUE UNIT`:
//
//   project-toml X MB/s    every .toml file of the shared corpus read as a
//                          project record (10^6 bytes per second, best round;
//                          files that are no valid project fail early, as
//                          they would in use)
//
//   build/bench_env [NAME...]   (default: every measurement)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench_inputs.hpp"
#include "env/project_toml.hpp"

namespace {

namespace fs = std::filesystem;
using quelm::bench::best_round;
using quelm::bench::total_bytes;

volatile size_t sink;  // keeps the measured work from being optimised away

const fs::path CORPUS = QUELM_SHARED_DIR "/corpus";

// Every file of the corpus with this extension, read whole, sorted by path.
std::vector<std::string> corpus_texts(std::string_view extension) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(CORPUS))
    if (entry.is_regular_file() && entry.path().extension() == extension) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> texts(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) quelm::bench::read_file(paths[i], texts[i]);
  return texts;
}

void project_toml() {
  std::vector<std::string> texts = corpus_texts(".toml");
  double seconds = best_round([&] {
    for (const std::string& text : texts) {
      auto project = quelm::env::deserialize_project_toml(text);
      sink = sink + (project ? project->deps.size() : project.error().message.size());
    }
  });
  std::printf("project-toml %.1f MB/s (%zu files, %zu bytes)\n", total_bytes(texts) / seconds / 1e6, texts.size(),
              total_bytes(texts));
}

struct Measurement {
  std::string_view name;
  void (*run)();
};

constexpr Measurement MEASUREMENTS[] = {
    {"project-toml", project_toml},
};

}  // namespace

int main(int argc, char** argv) {
  if (!fs::is_directory(CORPUS)) {
    std::fprintf(stderr, "bench_env: no corpus folder at %s\n", CORPUS.c_str());
    return 1;
  }
  std::vector<std::string_view> wanted(argv + 1, argv + argc);
  for (const Measurement& measurement : MEASUREMENTS) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), measurement.name) == wanted.end()) continue;
    measurement.run();
    std::fflush(stdout);
  }
  return 0;
}
