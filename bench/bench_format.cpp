// Formatter throughput. Every input is read first; then, on one thread and
// over several rounds, parsing alone, plain formatting (parse, layout, print)
// and safe formatting (which parses and projects input and output) are timed
// over all inputs. Speeds are MB/s (10^6 bytes per second) of the best round;
// the ratios compare the formatting speeds with the parse speed.
//
//   build/bench_format [FILES or FOLDERS...]   (default: every .jl file of the shared corpus)

#include <cstdio>

#include "bench_inputs.hpp"
#include "common/system.hpp"
#include "common/thread.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"

namespace {

using quelm::bench::best_round;

volatile size_t sink;  // keeps the measured work from being optimised away

constexpr quelm::format::FormatOptions OPTIONS{92, 4, quelm::format::LineEnding::Auto};

// Seconds of the best round of `format` over every input; failures counted.
template <class Format>
double time_formatting(const std::vector<std::string>& sources, Format format, size_t& failures) {
  return best_round([&] {
    size_t n = 0;
    failures = 0;
    for (const auto& source : sources) {
      quelm::format::FormatResult formatted = format(source, OPTIONS);
      if (formatted)
        n += formatted->size();
      else
        ++failures;
    }
    sink = n;
  });
}

void measure(const std::vector<std::string>& sources) {
  double bytes = static_cast<double>(quelm::bench::total_bytes(sources));
  double parse = best_round([&] {
    size_t n = 0;
    for (const auto& source : sources) n += quelm::syntax::parse_source(source).errors.size();
    sink = n;
  });
  size_t plain_failures = 0;
  size_t safe_failures = 0;
  double plain = time_formatting(sources, quelm::format::format_source, plain_failures);
  double safe = time_formatting(sources, quelm::format::format_source_safe, safe_failures);
  std::printf("parse %.1f MB/s\n", bytes / parse / 1e6);
  std::printf("format %.1f MB/s\n", bytes / plain / 1e6);
  std::printf("format-ratio %.2f\n", parse / plain);
  std::printf("format-safe %.1f MB/s\n", bytes / safe / 1e6);
  std::printf("safe-ratio %.2f\n", parse / safe);
  if (plain_failures != 0 || safe_failures != 0)
    std::printf("failures: %zu plain, %zu safe\n", plain_failures, safe_failures);
}

}  // namespace

int main(int argc, char** argv) {
  quelm::keep_freed_memory();  // as the program does
  auto sources = quelm::bench::load_inputs(argc, argv, "bench_format");
  if (!sources) return 1;
  // Deep trees are laid out recursively: run where the program runs, on a large stack.
  quelm::run_with_large_stack([&] { measure(*sources); });
  return 0;
}
