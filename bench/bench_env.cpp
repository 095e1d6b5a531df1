// Speed of the environment library, one measurement per entry of
// MEASUREMENTS, each printed as one line `NAME VALUE UNIT`:
//
//   project-toml X MB/s    every .toml file of the shared corpus read as a
//                          project record (10^6 bytes per second, best round;
//                          files that are no valid project fail early, as
//                          they would in use)
//   builtin-snapshot X us  the Base and Core summaries built from the
//                          built-in lists, as every lint run pays for them
//                          once (best round)
//
//   script-programs X ms   the script program of the Pkg tests' runtests.jl:
//                          its files found, read, modelled and walked (best
//                          round), beside the time to parse and model the
//                          same texts, which the walk should stay within
//                          1.5 times of
//
//   build/bench_env [NAME...]   (default: every measurement)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench_inputs.hpp"
#include "common/thread.hpp"
#include "env/base_exports.hpp"
#include "env/project_scope.hpp"
#include "env/project_toml.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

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

void builtin_snapshot() {
  double seconds = best_round([] { sink = sink + quelm::env::base_exports_snapshot().size(); });
  std::printf("builtin-snapshot %.1f us\n", seconds * 1e6);
}

void script_programs() {
  std::vector<fs::path> entries{CORPUS / "Pkg.jl/test/runtests.jl"};
  quelm::run_with_large_stack([&] {
    double seconds = best_round([&] {
      auto scope = quelm::env::check_script_entry_points(entries);
      sink = sink + (scope ? scope->programs.front()->file_module_paths.size() : 0);
    });
    std::vector<std::string> texts;
    for (const auto& [path, read] : quelm::env::discover_script_includes(entries).files) {
      if (read.text) texts.push_back(*read.text);
    }
    double parse_seconds = best_round([&] {
      for (const std::string& text : texts) {
        quelm::syntax::ParseResult parsed = quelm::syntax::parse_source(text);
        sink = sink + quelm::semantic::build_semantic_model(parsed.root).bindings.size();
      }
    });
    std::printf("script-programs %.2f ms (%zu files, %zu bytes; parse and model %.2f ms, ratio %.2f)\n", seconds * 1e3,
                texts.size(), total_bytes(texts), parse_seconds * 1e3, seconds / parse_seconds);
  });
}

struct Measurement {
  std::string_view name;
  void (*run)();
};

constexpr Measurement MEASUREMENTS[] = {
    {"project-toml", project_toml},
    {"builtin-snapshot", builtin_snapshot},
    {"script-programs", script_programs},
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
