#pragma once
// The index figures of bench_lsp, over the corpus's Flux as the one
// workspace root, with HOME, the depot and the cache in a folder of the
// run's own and no Julia installation:
//
//   index-cold X ms          spawning the server until the first pass's end
//                            report ("Indexed N packages"), the cache empty
//   index-warm X ms          the same with the cache the cold run left, best of 5
//   reindex-package X ms     a save of Flux's src/layers/basic.jl to the end
//                            report of its re-index, best of 5
//   harvest-package X ms     harvest_package of Flux in process, best of 5
//   reindex-vs-harvest X.XXx the two over each other (aim at most 1.2)
//   index-cold-members X ms  spawning the server at a root whose [workspace]
//                            lists 20 generated member packages (each Flux's
//                            src/layers, the next using the one before, a
//                            test folder each) until the end report, best of 3
//   harvest-members X ms     the sum of harvest_package of the 20, in process,
//                            best of 3
//   members-vs-harvests X.XXx the two over each other (aim at most 2.0)
//
// The end report follows the index's delivery to the analysis thread, so
// these time the loader's work, not the database's.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "env/package_harvest.hpp"
#include "lsp_client.hpp"

namespace quelm::bench {

namespace index_figures {

inline double ms_between(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline std::string file_uri(const std::filesystem::path& path) { return "file://" + path.string(); }

// Reads until an end report whose message starts with `prefix`; false when
// the server ended first.
inline bool wait_end_report(LspClient& client, std::string_view prefix) {
  for (std::optional<nlohmann::json> message = client.next(); message; message = client.next()) {
    if (message->value("method", "") != "$/progress") continue;
    const nlohmann::json& value = (*message)["params"]["value"];
    if (value.value("kind", "") == "end" && value.value("message", "").starts_with(prefix)) return true;
  }
  return false;
}

inline nlohmann::json progress_capabilities() { return {{"window", {{"workDoneProgress", true}}}}; }

inline nlohmann::json folders_of(const std::filesystem::path& root) {
  return nlohmann::json::array({{{"uri", file_uri(root)}, {"name", root.filename().string()}}});
}

// Spawn to the first end report; -1 when the server failed.
inline double index_round(const std::string& program, const std::filesystem::path& root) {
  auto start = std::chrono::steady_clock::now();
  LspClient client(program, progress_capabilities(), folders_of(root));
  if (!client.ok() || !wait_end_report(client, "Indexed")) return -1;
  return ms_between(start);
}

inline double reindex_round(LspClient& client, const std::filesystem::path& file) {
  auto start = std::chrono::steady_clock::now();
  client.notify("textDocument/didSave", {{"textDocument", {{"uri", file_uri(file)}}}});
  if (!wait_end_report(client, "Re-indexed")) return -1;
  return ms_between(start);
}

// The run's own HOME, depot and cache; the variables of a Julia
// installation unset.
inline std::filesystem::path isolate_environment() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quelm-bench-index-XXXXXX").string();
  std::filesystem::path dir = ::mkdtemp(pattern.data());
  for (const char* sub : {"home", "depot", "cache"}) std::filesystem::create_directories(dir / sub);
  ::setenv("HOME", (dir / "home").c_str(), 1);
  ::setenv("JULIA_DEPOT_PATH", (dir / "depot").c_str(), 1);
  ::setenv("QUELM_CACHE_HOME", (dir / "cache").c_str(), 1);
  ::setenv("QUELM_LOG", "off", 1);
  for (const char* name : {"JULIA_PROJECT", "JULIA_BINDIR", "XDG_CACHE_HOME"}) ::unsetenv(name);
  return dir;
}

constexpr int MEMBER_COUNT = 20;

// ROOT/Project.toml listing lib/M1 .. lib/M20; Mi includes a copy of the
// layer files and uses M(i-1); each has test/runtests.jl with an included
// test file.
inline std::filesystem::path write_members(const std::filesystem::path& dir, const std::filesystem::path& flux) {
  namespace fs = std::filesystem;
  fs::path root = dir / "members";
  std::string projects;
  std::vector<fs::path> layers;
  for (const fs::directory_entry& entry : fs::directory_iterator(flux / "src/layers")) layers.push_back(entry.path());
  std::sort(layers.begin(), layers.end());
  for (int i = 1; i <= MEMBER_COUNT; ++i) {
    std::string name = "M" + std::to_string(i);
    fs::path member = root / "lib" / name;
    fs::create_directories(member / "src");
    fs::create_directories(member / "test");
    projects += (i > 1 ? ", \"" : "\"") + ("lib/" + name) + "\"";
    std::ofstream(member / "Project.toml") << "name = \"" << name << "\"\n";
    std::ofstream entry(member / "src" / (name + ".jl"));
    entry << "module " << name << "\n";
    if (i > 1) entry << "using M" << i - 1 << "\n";
    for (const fs::path& layer : layers) {
      fs::copy_file(layer, member / "src" / layer.filename(), fs::copy_options::overwrite_existing);
      entry << "include(\"" << layer.filename().string() << "\")\n";
    }
    entry << "end\n";
    std::ofstream(member / "test/runtests.jl") << "using " << name << ", Test\ninclude(\"api.jl\")\n";
    std::ofstream(member / "test/api.jl") << "@test true\n";
  }
  std::ofstream(root / "Project.toml") << "[workspace]\nprojects = [" << projects << "]\n";
  return root;
}

}  // namespace index_figures

// A root of 20 member packages: its cold index beside the sum of their
// harvests (workspace packages are never cached, so every pass is cold).
inline void print_member_figures(const std::string& program, const std::filesystem::path& flux,
                                 const std::filesystem::path& dir) {
  using namespace index_figures;
  std::filesystem::path root = write_members(dir, flux);
  double cold = 1e30;
  for (int round = 0; round < 3; ++round) cold = std::min(cold, index_round(program, root));
  double harvests = 1e30;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= MEMBER_COUNT; ++i) {
      std::string name = "M" + std::to_string(i);
      semantic::PackageSummary summary = env::harvest_package(root / "lib" / name, name);
      if (summary.files.empty()) return;
    }
    harvests = std::min(harvests, ms_between(start));
  }
  std::printf("index-cold-members %.1f ms\nharvest-members %.1f ms\nmembers-vs-harvests %.2fx\n", cold, harvests,
              cold / harvests);
  std::fflush(stdout);
}

inline void print_index_figures(const std::string& program, const std::filesystem::path& flux) {
  using namespace index_figures;
  constexpr int ROUNDS = 5;
  if (!std::filesystem::exists(flux / "src/Flux.jl")) {
    std::printf("skipped index figures: no %s\n", flux.c_str());
    return;
  }
  std::filesystem::path dir = isolate_environment();
  std::printf("index-cold %.1f ms\n", index_round(program, flux));
  double warm = 1e30;
  for (int round = 0; round < ROUNDS; ++round) warm = std::min(warm, index_round(program, flux));
  std::printf("index-warm %.1f ms\n", warm);
  std::fflush(stdout);

  double reindex = 1e30;
  {
    LspClient client(program, progress_capabilities(), folders_of(flux));
    if (client.ok() && wait_end_report(client, "Indexed")) {
      for (int round = 0; round < ROUNDS; ++round)
        reindex = std::min(reindex, reindex_round(client, flux / "src/layers/basic.jl"));
    }
  }
  double harvest = 1e30;
  for (int round = 0; round < ROUNDS; ++round) {
    auto start = std::chrono::steady_clock::now();
    semantic::PackageSummary summary = env::harvest_package(flux, "Flux");
    harvest = std::min(harvest, ms_between(start));
    if (summary.files.empty()) harvest = -1;
  }
  std::printf("reindex-package %.1f ms\nharvest-package %.1f ms\nreindex-vs-harvest %.2fx\n", reindex, harvest,
              reindex / harvest);
  std::fflush(stdout);
  print_member_figures(program, flux, dir);
  std::filesystem::remove_all(dir);
}

}  // namespace quelm::bench
