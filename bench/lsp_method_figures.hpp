#pragma once
// bench_lsp's figures of a function with methods all over a package: a
// package made for the run of 400 files, each with a struct and a method of
// one function, a sub-module adding ten more under the package's name and
// one adding ten after `import ..Big: shared`, as the workspace; requests to `quelm lsp` from one file, once the index
// is in, 100 rounds taking turns:
//
//   methods-hover-p95 X ms      hover of the function (420 methods, 10 shown)
//   methods-type-hover-p95 X ms hover of a struct of another file
//   methods-def-p95 X ms        definition of the function (420 places)
//   methods-signature-p95 X ms  signature help inside a call of it
//
// `bench_lsp --methods [QUELM]` prints these alone, for the given binary.
// They change HOME as the index figures do.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lsp_client.hpp"
#include "lsp_index_figures.hpp"

namespace quelm::bench {

namespace method_figures {

constexpr int FILES = 400;
constexpr int ROUNDS = 100;
// The file the requests come from, and its lines: line 4 is
// `use200(t) = shared(T199(1), t) + 1`.
constexpr int FROM = 200;

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

inline std::filesystem::path write_package(const std::filesystem::path& dir) {
  std::filesystem::path root = dir / "Big";
  write_text(root / "Project.toml", "name = \"Big\"\nuuid = \"00000000-0000-4000-8000-0000000000b1\"\n");
  std::string entry = "module Big\nabstract type Shape{T} end\n\"The shared function.\"\nfunction shared end\n";
  for (int i = 0; i < FILES; ++i) {
    entry += "include(\"part" + std::to_string(i) + ".jl\")\n";
    std::string n = std::to_string(i);
    std::string before = std::to_string(i == 0 ? 0 : i - 1);
    write_text(root / "src" / ("part" + n + ".jl"),
               "\"Part " + n + ".\"\nstruct T" + n + "{S<:Real} <: Shape{S}\n    x::S\nend\nuse" + n +
                   "(t) = shared(T" + before + "(1), t) + 1\nshared(t::T" + n + ", y::Real) = t.x + y\n");
  }
  entry += "include(\"Sub.jl\")\ninclude(\"Imp.jl\")\nend\n";
  write_text(root / "src/Big.jl", entry);
  std::string sub = "module Sub\n";
  for (int i = 0; i < 10; ++i) sub += "Big.shared(t::Val{" + std::to_string(i) + "}, y) = y\n";
  write_text(root / "src/Sub.jl", sub + "end\n");
  std::string imp = "module Imp\nimport ..Big: shared\n";
  for (int i = 0; i < 10; ++i) imp += "shared(t::Val{" + std::to_string(i + 10) + "}, y) = y\n";
  write_text(root / "src/Imp.jl", imp + "end\n");
  return root;
}

inline double p95_of(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

}  // namespace method_figures

inline void print_method_figures(const std::string& program) {
  using namespace method_figures;
  std::filesystem::path dir = index_figures::isolate_environment();
  std::filesystem::path root = write_package(dir);
  std::vector<std::vector<double>> times(4);
  bool answered = false;
  {
    LspClient client(program, index_figures::progress_capabilities(), index_figures::folders_of(root));
    std::filesystem::path file = root / "src" / ("part" + std::to_string(FROM) + ".jl");
    std::string text;
    if (client.ok() && index_figures::wait_end_report(client, "Indexed") && read_file(file, text)) {
      std::string uri = index_figures::file_uri(file);
      client.open(uri, text, 1);
      answered = client.wait_publish(uri, 1).has_value();
      // On `shared`, on `T199`, on `shared` again, and after `shared(`.
      const std::pair<const char*, int> asks[] = {{"textDocument/hover", 15},
                                                  {"textDocument/hover", 21},
                                                  {"textDocument/definition", 15},
                                                  {"textDocument/signatureHelp", 22}};
      int64_t id = 700'000;
      for (int round = 0; round < ROUNDS && answered; ++round) {
        for (size_t i = 0; i < std::size(asks); ++i) {
          auto start = std::chrono::steady_clock::now();
          client.request(
              ++id, asks[i].first,
              {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 4}, {"character", asks[i].second}}}});
          std::optional<nlohmann::json> response = client.wait_response(id);
          if (!response || (*response)["result"].is_null()) answered = false;
          times[i].push_back(index_figures::ms_between(start));
        }
      }
    }
  }
  std::filesystem::remove_all(dir);
  if (!answered) {
    std::printf("methods figures: a request went unanswered\n");
    return;
  }
  std::printf("methods-hover-p95 %.2f ms (%d files, 420 methods)\n", p95_of(times[0]), FILES + 3);
  std::printf("methods-type-hover-p95 %.2f ms\n", p95_of(times[1]));
  std::printf("methods-def-p95 %.2f ms\n", p95_of(times[2]));
  std::printf("methods-signature-p95 %.2f ms\n", p95_of(times[3]));
  std::fflush(stdout);
}

}  // namespace quelm::bench
