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
//   resolve X ms           resolve_environment of a project whose manifest
//                          pins 1,000 packages installed over two depots
//                          (half of them found only in the second), with an
//                          installation through JULIA_BINDIR (best round;
//                          aim: at most 20)
//   check-project X ms     check_project of that project (100 dependencies,
//                          half of them bounded) against that environment
//                          (best round; aim: at most 5)
//
//   build/bench_env [NAME...]   (default: every measurement)

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "bench_inputs.hpp"
#include "common/thread.hpp"
#include "env/base_exports.hpp"
#include "env/environment.hpp"
#include "env/package_slug.hpp"
#include "env/project_diagnostics.hpp"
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

constexpr int MANIFEST_PACKAGES = 1000;
constexpr int PROJECT_DEPS = 100;

void write_text(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A project, its manifest, two depots and an installation in a temporary
// folder, removed when the value goes.
class LargeEnvironment {
 public:
  LargeEnvironment() {
    std::string pattern = (fs::temp_directory_path() / "quelm-bench-env-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::string project = "name = \"Big\"\nuuid = \"00000000-0000-4000-8000-000000000000\"\n";
    std::string deps = "[deps]\n";
    std::string compat = "[compat]\njulia = \"1.10\"\n";
    std::string manifest = "julia_version = \"1.12.0\"\nmanifest_format = \"2.0\"\n\n";
    for (int i = 0; i < MANIFEST_PACKAGES; ++i) add_package(i, deps, compat, manifest);
    write_text(root_ / "project/Project.toml", project + deps + compat);
    write_text(root_ / "project/Manifest.toml", manifest);
    write_text(root_ / "project/src/Big.jl", "module Big end\n");
    write_text(root_ / "julia/share/julia/base/Base.jl", "");
    fs::create_directories(root_ / "julia/share/julia/stdlib/v1.12/LinearAlgebra");
    project_text_ = project + deps + compat;
    env_.start_dir = root_ / "project";
    env_.julia_depot_path = (root_ / "depot1").native() + ":" + (root_ / "depot2").native();
    env_.julia_bindir = (root_ / "julia/bin").native();
  }
  ~LargeEnvironment() {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  const quelm::env::JuliaEnv& env() const { return env_; }
  const std::string& project_text() const { return project_text_; }

 private:
  // Package i: even ones installed in the first depot, odd ones only in the
  // second; the first PROJECT_DEPS are the project's, every other one bounded.
  void add_package(int i, std::string& deps, std::string& compat, std::string& manifest) {
    std::string name = fmt::format("Package{:04}", i);
    std::string uuid = fmt::format("{:08x}-1111-4222-8333-{:012x}", i + 1, i * 7919);
    std::string hash = fmt::format("{:040x}", uint64_t(i) * 2654435761u + 1);
    manifest += fmt::format(
        "[[deps.{}]]\ndeps = [\"Package0000\", \"Package0001\"]\ngit-tree-sha1 = \"{}\"\n"
        "uuid = \"{}\"\nversion = \"1.{}.0\"\n\n",
        name, hash, uuid, i);
    std::string slug = quelm::env::package_slug(*quelm::env::parse_uuid(uuid), *quelm::env::parse_tree_hash(hash));
    fs::create_directories(root_ / (i % 2 == 0 ? "depot1" : "depot2") / "packages" / name / slug);
    if (i >= PROJECT_DEPS) return;
    deps += fmt::format("{} = \"{}\"\n", name, uuid);
    if (i % 2 == 0) compat += fmt::format("{} = \"1\"\n", name);
  }

  fs::path root_;
  quelm::env::JuliaEnv env_;
  std::string project_text_;
};

void resolve() {
  LargeEnvironment large;
  size_t packages = 0;
  double seconds = best_round([&] {
    auto environment = quelm::env::resolve_environment(large.env());
    packages = environment && *environment ? (*environment)->packages.size() : 0;
    sink = sink + packages;
  });
  std::printf("resolve %.2f ms (%zu packages)\n", seconds * 1e3, packages);
}

void check_project() {
  LargeEnvironment large;
  auto environment = quelm::env::resolve_environment(large.env());
  if (!environment || !*environment) {
    std::printf("check-project failed: no environment\n");
    return;
  }
  size_t diagnostics = 0;
  double seconds = best_round([&] {
    diagnostics = quelm::env::check_project(**environment, large.project_text()).size();
    sink = sink + diagnostics;
  });
  std::printf("check-project %.3f ms (%zu diagnostics)\n", seconds * 1e3, diagnostics);
}

struct Measurement {
  std::string_view name;
  void (*run)();
};

constexpr Measurement MEASUREMENTS[] = {
    {"project-toml", project_toml}, {"builtin-snapshot", builtin_snapshot}, {"script-programs", script_programs},
    {"resolve", resolve},           {"check-project", check_project},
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
