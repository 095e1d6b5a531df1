/*
 * Times read jobs on the calling thread and counts the edits that formatting answers, printing
 * each figure as a line on stdout. print_edit_figures runs the three measurements in turn. The two
 * timed ones build a job around an open document and hand it, with a clone of a database, to
 * run_read_job, which discards the answer, so only durations are kept. They alternate the two
 * sides they compare, one round each, and reduce the samples with EditTimes::at. The edit count
 * uses no database or job: it formats a file, strips the indentation of one function, formats
 * again and counts the edits between the two texts.
 */
#pragma once
// bench_lsp's figures of formatting edits and code actions, read jobs run in
// process on one thread as a read worker runs them:
//
//   format-db-vs-text X.XXx  a formatting job on Operations.jl with the
//                            database holding its text and its tree already
//                            parsed, over the same job formatting a fresh
//                            parse of the text; p50 of each (aim: at most 0.7)
//   edits-per-format N       the median number of edits answered for a
//                            formatted corpus file with one function's
//                            indentation removed (aim 1)
//   code-actions-p95 X ms    the code actions of Operations.jl's whole range,
//                            with its ratio to lint_document_text of that file
//                            (aim: at most 1.2x)

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_inputs.hpp"
#include "db/database.hpp"
#include "db/parse_queries.hpp"
#include "formatter/format.hpp"
#include "ide/diagnostics/document_lint.hpp"
#include "ide/format_edits.hpp"
#include "server/documents/config_state.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::bench {

struct EditTimes {
  std::vector<double> ms;

  // Sorts the samples in place, so the order of the rounds is lost after the first call. The index
  // is the quantile times the count, rounded down and held to the last sample: 21 samples at 0.5
  // give index 10, the exact median, and 40 at 0.95 give index 38, the second slowest. There must
  // be at least one sample.
  double at(double quantile) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(quantile * static_cast<double>(ms.size())))];
  }
};

// Samples stay in the order of the rounds; callers that interleave two measurements pass 1 and
// take `ms[0]`.
template <class Run>
EditTimes time_rounds(int rounds, Run&& run) {
  EditTimes times;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    run();
    times.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return times;
}

// Runs one job of the kind made by `make` against `snapshot` and takes its
// answer off the channel.
template <class Make>
void run_read_job(db::DbSnapshot snapshot, Channel<server::OutboundMessage>& outbound, Make&& make) {
  // `make` is called here, inside the caller's timed region, so building the job counts towards
  // its time on both sides of a comparison.
  server::execute_read_job(std::move(snapshot), make(), text::PositionEncoding::Utf16);
  (void)outbound.receiver.try_recv();
}

// Every job carries the request id 1, since the answers are dropped without being matched to a
// request.
inline server::jobs::OnDocument bench_document(Channel<server::OutboundMessage>& outbound,
                                               const std::filesystem::path& path,
                                               const std::shared_ptr<const server::OpenDocument>& document) {
  return server::jobs::OnDocument{server::Responder(protocol::RequestId{int64_t{1}}, outbound.sender), path, document};
}

inline double format_db_vs_text(const std::filesystem::path& path, const std::string& text) {
  constexpr int ROUNDS = 21;
  const format::FormatOptions options{92, 4, format::LineEnding::Auto};
  auto channel = make_channel<server::OutboundMessage>();
  auto document = std::make_shared<const server::OpenDocument>(text);
  auto make = [&] { return server::jobs::Formatting{bench_document(channel, path, document), options}; };
  db::AnalysisDatabase stored;
  // The text is stored and its tree requested before the first timed round, so that no sample pays
  // for that parse.
  db::SourceFile file = stored.set_file_text(path, std::make_shared<const std::string>(text));
  (void)db::parsed_document(stored, file);
  // This one is never given the file, which leaves the job only the text of the open document.
  db::AnalysisDatabase empty;
  // Alternated, so that the machine's load weighs on both alike.
  EditTimes from_tree, from_text;
  for (int round = 0; round < ROUNDS; ++round) {
    from_tree.ms.push_back(time_rounds(1, [&] { run_read_job(stored.clone("bench"), channel, make); }).ms[0]);
    // The clone is timed here as in the line above, so its cost falls on both sides of the ratio.
    from_text.ms.push_back(time_rounds(1, [&] { run_read_job(empty.clone("bench"), channel, make); }).ms[0]);
  }
  return from_tree.at(0.5) / from_text.at(0.5);
}

// The lines [first, last] of the middle multi-line function whose body is
// indented, as the Node client's check picks it; none when there is none.
inline std::optional<std::pair<size_t, size_t>> middle_function(const std::vector<std::string_view>& lines) {
  std::vector<std::pair<size_t, size_t>> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || !line.substr(indent).starts_with("function")) continue;
    // Skips the 8 letters of "function"; a letter, digit or underscore next means a longer
    // identifier such as `functional`, while `function(` passes.
    std::string_view after = line.substr(indent + 8);
    if (!after.empty() && (std::isalnum(static_cast<unsigned char>(after[0])) || after[0] == '_')) continue;
    // A definition closed on its own line has no body lines to strip.
    if (line.ends_with("end")) continue;
    // The closing line must match exactly, with the same indent and nothing after `end`, so the
    // deeper `end` of a nested block is passed over. This relies on the evenly indented text the
    // formatter gives.
    std::string end_line = std::string(indent, ' ') + "end";
    auto last = std::find(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end(), end_line);
    if (last == lines.end()) continue;
    size_t j = static_cast<size_t>(last - lines.begin());
    bool indented_body =
        std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, last, [](std::string_view body) {
          return !body.empty() && (body[0] == ' ' || body[0] == '\t') &&
                 body.find_first_not_of(" \t") != std::string_view::npos;
        });
    if (j > i + 1 && indented_body) found.emplace_back(i, j);
  }
  if (found.empty()) return std::nullopt;
  // With an even number of candidates this is the later of the middle two: of 4, index 2.
  return found[found.size() / 2];
}

// The lines are views into `text`, which must outlive them. The piece after the last newline is
// always added, even when empty: "a\n" gives "a" and "", so joining with newlines restores the
// text exactly.
inline std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

inline std::string mangle_lines(const std::vector<std::string_view>& lines, std::pair<size_t, size_t> span) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // Both ends of the span are included, so the header and its `end` lose their indent too. On a
    // blank line the search gives npos, and the minimum then removes the whole line instead of
    // running past it.
    if (i >= span.first && i <= span.second) line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
    out += line;
    if (i + 1 < lines.size()) out += '\n';
  }
  return out;
}

// A file that can't be read or formatted, or has no suitable function, is left out of the median;
// -1 means that no file counted.
inline double edits_per_format(const std::vector<std::filesystem::path>& paths) {
  const format::FormatOptions options{92, 4, format::LineEnding::Auto};
  std::vector<size_t> counts;
  for (const std::filesystem::path& path : paths) {
    std::string source;
    if (!read_file(path, source)) continue;
    format::FormatResult formatted = format::format_source(source, options);
    if (!formatted) continue;
    // Starting from formatted text keeps the stripped function as the one difference put in before
    // the second formatting. The views point into `formatted`, which has to stay alive until
    // `mangled` is built.
    std::vector<std::string_view> lines = split_lines(*formatted);
    std::optional<std::pair<size_t, size_t>> span = middle_function(lines);
    if (!span) continue;
    std::string mangled = mangle_lines(lines, *span);
    format::FormatResult again = format::format_source(mangled, options);
    if (!again) continue;
    // The index is built over the mangled text because the edits are positions in it, leading to
    // `again`.
    text::LineIndex index(mangled);
    counts.push_back(ide::format_document_edits(index, std::move(*again), text::PositionEncoding::Utf16).size());
  }
  if (counts.empty()) return -1;
  std::sort(counts.begin(), counts.end());
  return static_cast<double>(counts[counts.size() / 2]);
}

struct CodeActionTimes {
  double actions_p95 = -1;
  double lint_p95 = -1;
};

inline CodeActionTimes code_action_times(const std::filesystem::path& path, const std::string& text) {
  constexpr int ROUNDS = 40;
  // The shared pointer keeps the lint settings alive after the temporary ConfigState is gone.
  std::shared_ptr<const server::LintConfig> lint = server::ConfigState().default_config()->lint;
  auto channel = make_channel<server::OutboundMessage>();
  auto document = std::make_shared<const server::OpenDocument>(text);
  uint32_t lines = static_cast<uint32_t>(document->index().line_count());
  // Positions count lines from zero, so `{lines, 0}` lies past the last line and the range takes
  // in the whole document.
  auto make = [&] {
    return server::jobs::CodeActions{bench_document(channel, path, document), "file://" + path.string(),
                                     protocol::LspRange{{0, 0}, {lines, 0}}, lint};
  };
  db::AnalysisDatabase database;
  CodeActionTimes times;
  // Summing the findings gives the lint result a use, so the timed call can't be dropped as dead
  // work.
  size_t sink = 0;
  EditTimes linted, actions;
  for (int round = 0; round < ROUNDS; ++round) {
    linted.ms.push_back(time_rounds(1, [&] { sink += ide::lint_document_text(text, *lint, path).size(); }).ms[0]);
    actions.ms.push_back(time_rounds(1, [&] { run_read_job(database.clone("bench"), channel, make); }).ms[0]);
  }
  times.lint_p95 = linted.at(0.95);
  times.actions_p95 = actions.at(0.95);
  if (sink == 0) std::printf("(no findings)\n");
  return times;
}

// The ratio divides one p95 by the other; it is not the p95 of the ratios of single rounds.
inline void print_code_action_figures(const std::filesystem::path& largest, const std::string& text) {
  CodeActionTimes actions = code_action_times(largest, text);
  std::printf("code-actions-p95 %.1f ms (%.2fx lint)\n", actions.actions_p95, actions.actions_p95 / actions.lint_p95);
  std::fflush(stdout);
}

// `text` must be the contents of `largest`, as the jobs pair the two; `paths` serves only the edit
// count.
inline void print_edit_figures(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& largest,
                               const std::string& text) {
  std::printf("format-db-vs-text %.2fx\n", format_db_vs_text(largest, text));
  std::printf("edits-per-format %.0f\n", edits_per_format(paths));
  print_code_action_figures(largest, text);
}

}  // namespace quelm::bench
