#pragma once
// bench_lsp's figures of a monorepo root (bench/monorepo_workspace.hpp: a
// root package and members under `lib/`, each with sources, a sub-module and
// test scripts that use several members), the root as the workspace of
// `quelm lsp`, requests from `lib/Mem02` once the index is in, each right
// after its file's didOpen:
//
//   monorepo-def-cold X ms      the first definition: `traitof` in
//                               src/part0.jl, every method of the workspace
//                               (aim: under 300 ms at 30 members)
//   monorepo-refs-cold X ms     the first references of it, in a server of
//                               its own (aim: under 300 ms)
//   monorepo-def-p95 X ms       then definition and references of 30
//   monorepo-refs-p95 X ms      names of the member's test scripts (aim:
//                               under 20 ms)
//   monorepo-def-cold-3 X ms    the first requests with 3 members, and the
//   monorepo-refs-cold-3 X ms   ratio 30/3 (aim: under 15)
//
// Each cold figure is the median of three servers. `bench_lsp --monorepo
// [QUELM]` prints these alone, for that binary. They change HOME as the
// index figures do.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lsp_client.hpp"
#include "lsp_index_figures.hpp"
#include "monorepo_workspace.hpp"

namespace quelm::bench {

namespace monorepo_figures {

constexpr int COLD_ROUNDS = 3;
constexpr size_t NAMES = 30;

struct Position {
  int line = 0;
  int character = 0;
};

// A cursor on the second character of the name that starts at `at`.
inline Position position_of(const std::string& text, size_t at) {
  size_t line_start = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
  line_start = line_start == std::string::npos ? 0 : line_start + 1;
  return {static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')),
          static_cast<int>(at - line_start + 1)};
}

// The calls `x<c> = NAME(` of the member's test scripts.
inline std::vector<std::pair<std::filesystem::path, Position>> named_calls(const std::filesystem::path& member) {
  std::vector<std::pair<std::filesystem::path, Position>> calls;
  for (const char* script : {"test/runtests.jl", "test/t1.jl"}) {
    std::string text;
    if (!read_file(member / script, text)) continue;
    for (size_t at = text.find("\nx"); at != std::string::npos && calls.size() < NAMES; at = text.find("\nx", at + 1))
      calls.push_back({member / script, position_of(text, text.find("= ", at) + 2)});
  }
  return calls;
}

struct Session {
  LspClient client;
  int64_t id = 900'000;
  bool ok = true;

  Session(const std::string& program, const std::filesystem::path& root)
      : client(program, index_figures::progress_capabilities(), index_figures::folders_of(root)) {
    ok = client.ok() && index_figures::wait_end_report(client, "Indexed");
  }

  // Without waiting for its diagnostics: the request that follows is the
  // first to ask.
  bool open(const std::filesystem::path& file) {
    std::string text;
    if (!ok || !read_file(file, text)) return ok = false;
    client.open(index_figures::file_uri(file), text, 1);
    return true;
  }

  // The request's time; -1 when it went unanswered or answered nothing.
  double ask(const char* method, const std::filesystem::path& file, Position at) {
    if (!ok) return -1;
    nlohmann::json params = {{"textDocument", {{"uri", index_figures::file_uri(file)}}},
                             {"position", {{"line", at.line}, {"character", at.character}}}};
    if (std::string_view(method) == "textDocument/references") params["context"] = {{"includeDeclaration", true}};
    auto start = std::chrono::steady_clock::now();
    client.request(++id, method, std::move(params));
    std::optional<nlohmann::json> response = client.wait_response(id);
    double elapsed = index_figures::ms_between(start);
    const nlohmann::json& result = response ? (*response)["result"] : nlohmann::json();
    if (!(result.is_object() || (result.is_array() && !result.empty()))) return ok = false, -1;
    return elapsed;
  }
};

inline double median(std::vector<double> times) {
  if (std::ranges::any_of(times, [](double t) { return t < 0; })) return -1;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

inline double p95(std::vector<double> times) {
  if (times.empty() || std::ranges::any_of(times, [](double t) { return t < 0; })) return -1;
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

struct Figures {
  double def_cold = -1;
  double refs_cold = -1;
  double def_p95 = -1;
  double refs_p95 = -1;
};

// The trait function's use in `run2(x) = ... + traitof(T2)`.
inline Position trait_use(const std::filesystem::path& file) {
  std::string text;
  if (!read_file(file, text)) return {};
  return position_of(text, text.find("traitof(T2)"));
}

inline Figures measure(const std::string& program, const std::filesystem::path& dir, int members, bool names) {
  std::filesystem::path root = dir / fmt::format("Mono{}", members);
  monorepo::write_monorepo(root, members);
  std::filesystem::path member = root / "lib/Mem02";
  std::filesystem::path file = member / "src/part0.jl";
  Position trait = trait_use(file);
  std::vector<double> def, refs;
  Figures figures;
  for (int round = 0; round < COLD_ROUNDS; ++round) {
    for (bool definition : {true, false}) {
      const char* method = definition ? "textDocument/definition" : "textDocument/references";
      Session session(program, root);
      double first = session.open(file) ? session.ask(method, file, trait) : -1;
      (definition ? def : refs).push_back(first);
      // The names afterwards, once, in the first definition's server.
      if (!names || round > 0 || !definition) continue;
      std::vector<double> def_names, refs_names;
      std::vector<std::pair<std::filesystem::path, Position>> calls = named_calls(member);
      for (const char* script : {"test/runtests.jl", "test/t1.jl"}) session.open(member / script);
      for (const auto& [script, at] : calls) {
        def_names.push_back(session.ask("textDocument/definition", script, at));
        refs_names.push_back(session.ask("textDocument/references", script, at));
      }
      figures.def_p95 = def_names.size() == NAMES ? p95(def_names) : -1;
      figures.refs_p95 = refs_names.size() == NAMES ? p95(refs_names) : -1;
    }
  }
  figures.def_cold = median(def);
  figures.refs_cold = median(refs);
  return figures;
}

}  // namespace monorepo_figures

inline void print_monorepo_figures(const std::string& program) {
  using namespace monorepo_figures;
  std::filesystem::path dir = index_figures::isolate_environment();
  Figures large = measure(program, dir, 30, true);
  Figures small = measure(program, dir, 3, false);
  std::filesystem::remove_all(dir);
  std::printf("monorepo-def-cold %.1f ms (30 members)\n", large.def_cold);
  std::printf("monorepo-refs-cold %.1f ms\n", large.refs_cold);
  std::printf("monorepo-def-p95 %.2f ms (%zu names)\n", large.def_p95, NAMES);
  std::printf("monorepo-refs-p95 %.2f ms\n", large.refs_p95);
  std::printf("monorepo-def-cold-3 %.1f ms (%.1fx)\n", small.def_cold, large.def_cold / small.def_cold);
  std::printf("monorepo-refs-cold-3 %.1f ms (%.1fx)\n", small.refs_cold, large.refs_cold / small.refs_cold);
  std::fflush(stdout);
}

}  // namespace quelm::bench
