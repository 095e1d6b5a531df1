#pragma once
// bench_lsp's figures of typing in a package file, the corpus's Pkg folder as
// the workspace (so each lint reads the file's includers and included files
// as `quelm lint` of the folder does):
//
//   package-edit-p95 X ms     letters typed into and taken out of a comment
//                             at the end of src/Pkg.jl (whose includes reach
//                             the whole package) and src/Operations.jl (the
//                             largest file), each edit to its publish
//   package-edit-vs-lint X ms the worse of the two p95s over `quelm lint
//                             FILE`'s lint of its file in process, best round,
//                             as a difference (aim: at most 20)
//
// They change HOME as the index figures do.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "config/settings.hpp"
#include "discovery/input_files.hpp"
#include "linter/lint_files.hpp"
#include "lsp_client.hpp"
#include "lsp_index_figures.hpp"

namespace quelm::bench {

namespace package_edit_figures {

constexpr int LINT_ROUNDS = 5;
constexpr int EDIT_PAIRS = 40;

// `quelm lint FILE` with the default settings, best round.
inline double command_line_lint(const std::filesystem::path& file) {
  config::Settings settings;
  discovery::ExcludeFilter filter;
  linter::ProjectContext project;
  double best = 1e30;
  for (int round = 0; round < LINT_ROUNDS; ++round) {
    auto start = std::chrono::steady_clock::now();
    auto outcome = linter::lint_files({std::span(&file, 1), &settings, &filter, std::nullopt, &project});
    if (!outcome) return -1;
    best = std::min(best, index_figures::ms_between(start));
  }
  return best;
}

// A comment line appended, then a letter typed into it and taken out again,
// each edit waited for to its publish; the p95 of the edits.
inline double typing_p95(LspClient& client, const std::filesystem::path& file) {
  std::string text;
  if (!read_file(file, text)) return -1;
  std::string uri = index_figures::file_uri(file);
  client.open(uri, text, 1);
  if (!client.wait_publish(uri, 1)) return -1;
  int64_t line = std::count(text.begin(), text.end(), '\n');
  auto change = [&](int version, int64_t character, bool insert) {
    nlohmann::json range = {{"start", {{"line", line}, {"character", character}}},
                            {"end", {{"line", line}, {"character", insert ? character : character + 1}}}};
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", version}}},
                   {"contentChanges", nlohmann::json::array({{{"range", range}, {"text", insert ? "q" : ""}}})}});
    return client.wait_publish(uri, version).has_value();
  };
  // The last line ends with a newline: the comment goes on the empty line after it.
  nlohmann::json start = {{"line", line}, {"character", 0}};
  client.notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", uri}, {"version", 2}}},
       {"contentChanges", nlohmann::json::array({{{"range", {{"start", start}, {"end", start}}}, {"text", "# "}}})}});
  if (!client.wait_publish(uri, 2)) return -1;
  std::vector<double> times;
  int version = 2;
  for (int pair = 0; pair < EDIT_PAIRS; ++pair) {
    for (bool insert : {true, false}) {
      auto begun = std::chrono::steady_clock::now();
      if (!change(++version, 2, insert)) return -1;
      times.push_back(index_figures::ms_between(begun));
    }
  }
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

}  // namespace package_edit_figures

inline void print_package_edit_figures(const std::string& program, const std::filesystem::path& pkg) {
  using namespace package_edit_figures;
  const std::filesystem::path files[] = {pkg / "src/Pkg.jl", pkg / "src/Operations.jl"};
  if (!std::filesystem::exists(files[0]) || !std::filesystem::exists(files[1])) {
    std::printf("skipped package edit figures: no %s\n", pkg.c_str());
    return;
  }
  std::filesystem::path dir = index_figures::isolate_environment();
  double p95 = -1;
  double over = -1e30;
  {
    LspClient client(program, index_figures::progress_capabilities(), index_figures::folders_of(pkg));
    if (client.ok() && index_figures::wait_end_report(client, "Indexed")) {
      for (const std::filesystem::path& file : files) {
        double edit = typing_p95(client, file);
        double lint = command_line_lint(file);
        if (edit < 0 || lint < 0) {
          p95 = -1;
          break;
        }
        p95 = std::max(p95, edit);
        over = std::max(over, edit - lint);
      }
    }
  }
  std::printf("package-edit-p95 %.1f ms\npackage-edit-vs-lint %.1f ms\n", p95, p95 < 0 ? -1.0 : over);
  std::fflush(stdout);
  std::filesystem::remove_all(dir);
}

}  // namespace quelm::bench
