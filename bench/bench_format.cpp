// Formatter throughput. Every input is read first; then, on one thread and
// over several rounds, parsing alone, plain formatting (parse, layout, print)
// and safe formatting (which parses and projects input and output) are timed
// over all inputs. Speeds are MB/s (10^6 bytes per second) of the best round;
// the ratios compare the formatting speeds with the parse speed.
//
// Then the line diff that `format --check` prints: each input against its
// formatting at line width 40 (formatted before timing), in MB/s of old and
// new bytes together, and one line against 10^6 lines, in milliseconds.
//
// Then deep and long inputs, in milliseconds: 1,000 nested `begin` blocks
// (the parser's nesting limit), `a + a + ...` with 100,000 operands (one
// flat node) and `a - a - ...` with 100,000 (a tree as deep as it is long),
// 100,000 nested `begin` blocks (an error at each level past the limit),
// thirty levels of hugged pairs and of hugged splats, and chains of 100,000
// member accesses and of 100,000 member calls; then long lines: a 1 MB
// vector of calls at the widest and at the usual width, and 10 MB of
// statements on one line.
//
// Before all that, while this program holds little (a child's peak counts
// what its parent holds when it forks), the command line's peak memory, as a
// user meets it (the quelm binary beside this program run as a process, the
// peak from wait4): `format
// --check` (which formats as `format` does and writes nothing) on about
// 20 MB of the inputs joined into one file, the same with `--safe`, `format -`
// reading 50 MB on standard input, and a folder of 40 files of 3 MB, with
// `--check` and in place, against the worker count times the peak of its
// largest file alone. Aims: a file's peak at most 25 times its size, the
// folder's within that product.
//
//   build/bench_format [FILES or FOLDERS...]   (default: every .jl file of the shared corpus)

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "bench_process.hpp"
#include "common/system.hpp"
#include "common/thread.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"
#include "text/line_diff.hpp"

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

void measure_line_diff(const std::vector<std::string>& sources) {
  constexpr quelm::format::FormatOptions NARROW{40, 4, quelm::format::LineEnding::Auto};
  std::vector<std::string> formatted;
  double bytes = 0;
  for (const auto& source : sources) {
    quelm::format::FormatResult result = quelm::format::format_source(source, NARROW);
    formatted.push_back(result ? std::move(*result) : source);
    bytes += static_cast<double>(source.size() + formatted.back().size());
  }
  double seconds = best_round([&] {
    size_t n = 0;
    for (size_t i = 0; i < sources.size(); ++i) n += quelm::text::line_diff(sources[i], formatted[i]).ops.size();
    sink = n;
  });
  std::printf("line-diff %.1f MB/s\n", bytes / seconds / 1e6);
}

// The one line occurs four times among the many, never first or last, so no
// common end and no anchor helps: the whole of both texts is compared.
void measure_lopsided_diff() {
  std::string many;
  for (int i = 1; i <= 1'000'000; ++i) {
    if (i % 250'000 == 1000) {
      many += "x = 1\n";
    } else {
      many += 'y';
      many += std::to_string(i);
      many += " = 2\n";
    }
  }
  double lopsided = best_round([&] { sink = quelm::text::line_diff("x = 1\n", many).ops.size(); }, 5, 1.0);
  std::printf("diff-lopsided %.0f ms\n", lopsided * 1e3);
}

// Milliseconds of the best round of formatting one generated text.
double format_milliseconds(const std::string& source, const quelm::format::FormatOptions& options = OPTIONS) {
  return best_round(
             [&] {
               quelm::format::FormatResult formatted = quelm::format::format_source(source, options);
               sink = formatted ? formatted->size() : 0;
             },
             5, 1.0) *
         1e3;
}

void measure_deep_inputs() {
  std::string blocks;
  for (int i = 0; i < 1000; ++i) blocks += "begin\n";
  blocks += "x\n";
  for (int i = 0; i < 1000; ++i) blocks += "end\n";
  std::printf("deep-blocks %.1f ms\n", format_milliseconds(blocks));
  std::string sum = "a";
  for (int i = 1; i < 100'000; ++i) sum += " + a";
  sum += "\n";
  std::printf("sum-chain %.1f ms\n", format_milliseconds(sum));
  std::string difference = "a";
  for (int i = 1; i < 100'000; ++i) difference += " - a";
  difference += "\n";
  std::printf("difference-chain %.1f ms\n", format_milliseconds(difference));
  // Past the parser's nesting limit every level is an error of its own:
  // 99,000 errors 1,000 levels deep, each kept as written.
  std::string broken;
  for (int i = 0; i < 100'000; ++i) broken += "begin ";
  broken += "x";
  for (int i = 0; i < 100'000; ++i) broken += " end";
  std::printf("deep-errors-100k %.1f ms\n", format_milliseconds(broken + "\n"));
}

// Hugged lists inside hugged lists: each level's layout holds the next one's
// in both its hugged and its broken form.
void measure_nested_hugs() {
  std::string pairs;
  for (int i = 0; i < 30; ++i) pairs += "f(a => ";
  pairs += "[1, 2]";
  for (int i = 0; i < 30; ++i) pairs += ")";
  std::printf("nested-pairs-30 %.1f ms\n", format_milliseconds(pairs + "\n"));
  std::string splats;
  for (int i = 0; i < 30; ++i) splats += "f(";
  splats += "[1, 2]";
  for (int i = 0; i < 30; ++i) splats += "...)";
  std::printf("nested-splats-30 %.1f ms\n", format_milliseconds(splats + "\n"));
}

void measure_long_chains() {
  std::string dots = "a";
  for (int i = 0; i < 100'000; ++i) dots += ".b";
  std::printf("dot-chain-100k %.1f ms\n", format_milliseconds(dots + "\n"));
  std::string calls = "a";
  for (int i = 0; i < 100'000; ++i) calls += ".b(1)";
  std::printf("call-chain-100k %.1f ms\n", format_milliseconds(calls + "\n"));
}

// One line of 1 MB, `[f(1), f(2), ...]`, at the widest width the command
// line takes (it stays one line) and at the usual one; and 10 MB of
// statements on one line, split at their semicolons.
void measure_long_lines() {
  std::string calls = "[f(0)";
  for (int i = 1; calls.size() < 1'000'000; ++i) calls.append(", f(").append(std::to_string(i)).append(")");
  calls += "]\n";
  constexpr quelm::format::FormatOptions WIDEST{4294967295, 4, quelm::format::LineEnding::Auto};
  std::printf("wide-line-1mb %.1f ms\n", format_milliseconds(calls, WIDEST));
  std::printf("wide-line-1mb-92 %.1f ms\n", format_milliseconds(calls));
  std::string statements;
  for (int i = 0; statements.size() < 10'000'000; ++i)
    statements.append("x").append(std::to_string(i % 1000)).append(" = f(a, b[i] + 2.5) * c; ");
  std::printf("single-line-10mb %.1f ms\n", format_milliseconds(statements + "\n"));
}

constexpr size_t MEGABYTE = 1'000'000;

// Peak memory of `quelm ARGS` in bytes; 0 when the run fails. `format
// --check` ends with status 1 when a file would change.
double peak_bytes(const std::vector<std::string>& args, const std::string& input = {}) {
  std::vector<std::string> words = {"--no-config", "--quiet"};
  words.insert(words.end(), args.begin(), args.end());
  quelm::bench::ProcessRun run = quelm::bench::run_process(quelm::bench::quelm_binary(), words, input, {0, 1});
  return run.ok ? static_cast<double>(run.peak_kb) * 1024.0 : 0.0;
}

void print_file_peak(const char* name, double peak, size_t bytes) {
  if (peak == 0) {
    std::printf("%s failed\n", name);
    return;
  }
  std::printf("%s %.1fx (%.0f MB for %.0f MB)\n", name, peak / static_cast<double>(bytes), peak / MEGABYTE,
              static_cast<double>(bytes) / MEGABYTE);
}

// The peak of formatting a folder against the worker count times the peak
// of its largest file alone.
void print_folder_peak(const char* name, double together, double alone) {
  unsigned workers = quelm::processor_count();
  if (alone == 0 || together == 0) {
    std::printf("%s failed\n", name);
    return;
  }
  std::printf("%s %.0f MB for 40 files of 3 MB: %.2f of %u workers x %.0f MB of its largest file alone\n", name,
              together / MEGABYTE, together / (workers * alone), workers, alone / MEGABYTE);
}

// Writes about `bytes` of the inputs, from the one at `first` on, to `path`;
// the size written, 0 when it cannot. The text is freed before any process
// starts: a child's peak counts what its parent holds when it forks.
size_t write_input(const std::vector<std::string>& sources, const std::filesystem::path& path, size_t bytes,
                   size_t first = 0) {
  std::string text = quelm::bench::large_valid(sources, bytes, first);
  return quelm::bench::write_whole_file(path, text) ? text.size() : 0;
}

// A folder of `count` files of about `bytes` each, from different inputs; the
// path of its largest file, empty when it cannot be written.
std::filesystem::path write_folder(const std::vector<std::string>& sources, const std::filesystem::path& folder,
                                   int count, size_t bytes) {
  std::filesystem::path largest;
  size_t largest_size = 0;
  std::filesystem::create_directory(folder);
  for (int i = 0; i < count; ++i) {
    std::filesystem::path path = folder / ("file" + std::to_string(i) + ".jl");
    size_t size = write_input(sources, path, bytes, static_cast<size_t>(i) * 7);
    if (size == 0) return {};
    if (size > largest_size) {
      largest_size = size;
      largest = path;
    }
  }
  return largest;
}

// Run before anything else, while this process holds little.
void measure_memory(const std::vector<std::string>& sources) {
  if (!std::filesystem::exists(quelm::bench::quelm_binary())) {
    std::printf("format-peak skipped: no %s\n", quelm::bench::quelm_binary().c_str());
    return;
  }
  std::filesystem::path folder = quelm::bench::make_temp_folder("bench-format-memory");
  std::filesystem::path large_path = folder / "large.jl";
  std::filesystem::path stream_path = folder / "stream.jl";
  size_t large = 0;
  size_t stream = 0;
  std::filesystem::path largest;
  if (!folder.empty() && (large = write_input(sources, large_path, 20 * MEGABYTE)) != 0 &&
      (stream = write_input(sources, stream_path, 50 * MEGABYTE)) != 0)
    largest = write_folder(sources, folder / "files", 40, 3 * MEGABYTE);
  if (largest.empty()) {
    if (!folder.empty()) std::filesystem::remove_all(folder);
    std::printf("format-peak skipped: cannot write temporary files\n");
    return;
  }
  print_file_peak("format-peak", peak_bytes({"format", "--check", large_path}), large);
  print_file_peak("format-safe-peak", peak_bytes({"format", "--check", "--safe", large_path}), large);
  print_file_peak("format-stdin-peak", peak_bytes({"format", "-"}, stream_path), stream);
  // `--check` first, which leaves the files as they are; then in place,
  // the largest file alone on a copy of it.
  print_folder_peak("folder-check-peak", peak_bytes({"format", "--check", folder / "files"}),
                    peak_bytes({"format", "--check", largest}));
  std::filesystem::path copy = folder / "largest.jl";
  std::error_code error;
  std::filesystem::copy_file(largest, copy, error);
  double together = peak_bytes({"format", folder / "files"});
  print_folder_peak("folder-peak", together, error ? 0.0 : peak_bytes({"format", copy}));
  std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  auto sources = quelm::bench::load_inputs(argc, argv, "bench_format");
  if (!sources) return 1;
  // First, so that the large texts it writes go back to the system at once.
  measure_memory(*sources);
  quelm::keep_freed_memory();  // as the program does
  // Deep trees are laid out recursively: run where the program runs, on a large stack.
  quelm::run_with_large_stack([&] {
    measure(*sources);
    measure_line_diff(*sources);
    measure_lopsided_diff();
    measure_deep_inputs();
    measure_nested_hugs();
    measure_long_chains();
    measure_long_lines();
  });
  return 0;
}
