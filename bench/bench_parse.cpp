// Parser throughput and tree memory. Every input is read first; then, on one
// thread and over several rounds, lexing alone, parsing to the tree and
// parsing plus the s-expression projection are timed over all inputs. Speeds
// are MB/s (10^6 bytes per second) of the best round; tree memory is the heap
// that the finished trees hold per source byte.
//
// Then the command line itself: the quelm binary next to this program run as
// a process with `--quiet parse` on about 100 MB of the inputs joined into one
// file, with its speed and its peak memory (from wait4) against the input.
//
// Then two checks of growth: the inputs joined into one text, parsed against
// the sum of the per-file times (linear cost means a ratio near 1), and the
// parse times of hostile inputs (deep nesting, long chains, huge files).
//
//   build/bench_parse [FILES or FOLDERS...]   (default: every .jl file of the shared corpus)

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "bench_process.hpp"
#include "common/system.hpp"
#include "common/thread.hpp"
#include "sexpr/sexpr.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"

namespace {

using quelm::bench::best_round;
using quelm::bench::large_valid;
using quelm::bench::make_temp_folder;
using quelm::bench::ProcessRun;
using quelm::bench::quelm_binary;
using quelm::bench::run_process;
using quelm::bench::total_bytes;
using quelm::bench::write_whole_file;

volatile size_t sink;  // keeps the measured work from being optimised away

void measure_throughput(const std::vector<std::string>& sources) {
  double bytes = static_cast<double>(total_bytes(sources));
  double lex = best_round([&] {
    size_t n = 0;
    for (const auto& source : sources) n += quelm::syntax::lex(source).size();
    sink = n;
  });
  double parse = best_round([&] {
    size_t n = 0;
    for (const auto& source : sources) n += quelm::syntax::parse_source(source).errors.size();
    sink = n;
  });
  double projection = best_round([&] {
    size_t n = 0;
    for (const auto& source : sources) {
      quelm::syntax::ParseResult result = quelm::syntax::parse_source(source);
      n += quelm::sexpr::to_sexpr(result.root, result.errors).size();
    }
    sink = n;
  });
  std::printf("lex %.1f MB/s\n", bytes / lex / 1e6);
  std::printf("parse %.1f MB/s\n", bytes / parse / 1e6);
  std::printf("parse+sexpr %.1f MB/s\n", bytes / projection / 1e6);
}

// Heap bytes the trees of all inputs hold while alive, per source byte; the
// parser's own buffers are warmed up first so that only trees are counted.
void measure_tree_memory(const std::vector<std::string>& sources) {
  for (const auto& source : sources) sink = quelm::syntax::parse_source(source).errors.size();
  std::vector<quelm::syntax::SyntaxNode> roots;
  roots.reserve(sources.size());
  size_t before = mallinfo2().uordblks;
  for (const auto& source : sources) roots.push_back(quelm::syntax::parse_source(source).root);
  size_t after = mallinfo2().uordblks;
  std::printf("tree-memory %.1fx\n", static_cast<double>(after - before) / static_cast<double>(total_bytes(sources)));
}

// One text made of all inputs against the inputs one by one.
void measure_concatenation(const std::vector<std::string>& sources) {
  std::string joined;
  for (const auto& source : sources) {
    joined += source;
    joined += '\n';
  }
  double separate = best_round([&] {
    size_t n = 0;
    for (const auto& source : sources) n += quelm::syntax::parse_source(source).errors.size();
    sink = n;
  });
  double whole = best_round([&] { sink = quelm::syntax::parse_source(joined).errors.size(); });
  std::printf("concatenated %.2fx of per-file (%.1f ms against %.1f ms)\n", whole / separate, whole * 1e3,
              separate * 1e3);
}

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A single line of about `bytes` bytes: calls and arithmetic joined by `;`.
std::string long_line(size_t bytes) {
  std::string out;
  out.reserve(bytes + 64);
  for (size_t i = 0; out.size() < bytes; ++i) {
    out += 'x';
    out += std::to_string(i % 1000);
    out += " = f(a, b[i] + 2.5) * c; ";
  }
  return out;
}

// `quelm --quiet parse` on one large file: reading, parsing and ending the
// process included, as a user meets it.
void measure_cli_parse(const std::vector<std::string>& sources) {
  std::filesystem::path quelm = quelm_binary();
  if (!std::filesystem::exists(quelm)) {
    std::printf("cli-parse skipped: no %s\n", quelm.c_str());
    return;
  }
  std::string text = large_valid(sources, 100'000'000);
  std::filesystem::path folder = make_temp_folder("bench-cli-parse");
  std::string pattern = (folder / "large.jl").string();
  if (folder.empty() || !write_whole_file(pattern, text)) {
    if (!folder.empty()) std::filesystem::remove_all(folder);
    std::printf("cli-parse skipped: cannot write a temporary file\n");
    return;
  }
  ProcessRun best;
  long peak_kb = 0;
  for (int round = 0; round < 3; ++round) {
    ProcessRun run = run_process(quelm, {"--quiet", "parse", pattern});
    if (!run.ok) break;
    if (!best.ok || run.seconds < best.seconds) best = run;
    peak_kb = std::max(peak_kb, run.peak_kb);
  }
  std::filesystem::remove_all(folder);
  if (!best.ok) {
    std::printf("cli-parse failed\n");
    return;
  }
  double bytes = static_cast<double>(text.size());
  std::printf("cli-parse %.1f MB/s, peak %.1fx (%.0f MB)\n", bytes / best.seconds / 1e6, peak_kb * 1024.0 / bytes,
              bytes / 1e6);
}

struct HostileInput {
  const char* name;
  std::string text;
};

void measure_hostile_inputs(const std::vector<std::string>& sources) {
  constexpr size_t N = 100000;
  std::vector<HostileInput> inputs;
  inputs.push_back({"nested-parens-100000", repeated("(", N).append("x").append(repeated(")", N))});
  inputs.push_back({"nested-brackets-100000", repeated("[", N).append("x").append(repeated("]", N))});
  inputs.push_back({"nested-calls-100000", repeated("f(", N).append("x").append(repeated(")", N))});
  inputs.push_back({"right-assoc-chain-100000", repeated("a = ", N).append("b")});
  inputs.push_back({"power-chain-100000", repeated("a ^ ", N).append("b")});
  inputs.push_back({"left-chain-100000", repeated("a - ", N).append("a")});
  inputs.push_back({"nested-macros-3000", repeated("@m(", 3000).append("x").append(repeated(")", 3000))});
  inputs.push_back({"nested-interpolation-3000", repeated("\"$(", 3000).append("x").append(repeated(")\"", 3000))});
  inputs.push_back({"single-line-10MB", long_line(10'000'000)});
  inputs.push_back({"valid-code-50MB", large_valid(sources, 50'000'000)});
  for (const HostileInput& input : inputs) {
    double parse = best_round([&] { sink = quelm::syntax::parse_source(input.text).errors.size(); }, 1, 0.0);
    double projection = best_round(
        [&] {
          quelm::syntax::ParseResult result = quelm::syntax::parse_source(input.text);
          sink = quelm::sexpr::to_sexpr(result.root, result.errors).size();
        },
        1, 0.0);
    std::printf("%s parse %.1f ms, parse+sexpr %.1f ms\n", input.name, parse * 1e3, projection * 1e3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  quelm::keep_freed_memory();  // as the program does
  auto loaded = quelm::bench::load_inputs(argc, argv, "bench_parse");
  if (!loaded) return 1;
  const std::vector<std::string>& sources = *loaded;
  // Deep trees are projected recursively: run where the program runs, on a large stack.
  quelm::run_with_large_stack([&] {
    measure_throughput(sources);
    measure_tree_memory(sources);
    std::fflush(stdout);
    measure_cli_parse(sources);
    std::fflush(stdout);
    measure_concatenation(sources);
    measure_hostile_inputs(sources);
  });
  return 0;
}
