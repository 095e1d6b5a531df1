/*
 * Runs the losslessness and idempotency checks on a text and collects the texts compared and the
 * failures in a report. `debug_check_files` reads each file in a parallel job and passes its text
 * to `debug_check_file`, which rebuilds the text from its tree, formats it twice, or does both.
 * Jobs share only their inputs and build their own results, so no locking is needed here.
 */
#include "cli/debug_check.hpp"

#include <utility>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "common/parallel.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"
#include "text/path.hpp"

namespace quelm::cli {
namespace {

void add_failure(FileCheckReport& report, FailureKind kind, std::string left, std::string right = {}) {
  report.failures.push_back(CheckFailure{std::move(left), std::move(right), kind});
}

// "[{start}..{end}]: {message}" of the first error.
std::string first_error_text(const std::vector<syntax::ParseError>& errors) {
  // The caller must have seen that `errors` is not empty; `front()` on an empty vector is
  // undefined.
  const syntax::ParseError& first = errors.front();
  return fmt::format("[{}..{}]: {}", first.start, first.end, first.message);
}

// Formats the input, then the formatted text again. The trees come from
// parse_source and go to format_tree, which is what format_source does, so
// each text is parsed once.
void check_idempotency(std::string_view text, const format::FormatOptions& options, FileCheckReport& report) {
  syntax::ParseResult input = syntax::parse_source(text);
  if (!input.errors.empty())
    return add_failure(report, FailureKind::FormatError,
                       fmt::format("input has {} parse diagnostic(s); first at {}", input.errors.size(),
                                   first_error_text(input.errors)));
  format::FormatResult once = format::format_tree(input.root, options);
  if (!once) return add_failure(report, FailureKind::FormatError, format::format_error_message(once.error()));
  // Stored before the second pass starts, so a failure there still leaves `input` and `once` in
  // the report. `*once` is copied because it is parsed next. `pass` refers into the report and
  // stays valid while failures are added, as those go into a separate vector.
  IdempotencyPass& pass = report.idempotency.emplace(IdempotencyPass{std::string(text), *once, {}});

  syntax::ParseResult reparsed = syntax::parse_source(*once);
  if (!reparsed.errors.empty())
    return add_failure(report, FailureKind::Idempotency, std::move(*once),
                       "formatted output does not reparse cleanly: " + first_error_text(reparsed.errors));
  format::FormatResult twice = format::format_tree(reparsed.root, options);
  if (!twice)
    return add_failure(report, FailureKind::Idempotency, std::move(*once),
                       "second pass failed to format: " + format::format_error_message(twice.error()));
  pass.twice = std::move(*twice);
  // Reached only when both passes succeeded. With "x\n" from the first and "x\n\n" from the
  // second, the failure holds the two texts as left and right.
  if (pass.twice != pass.once) add_failure(report, FailureKind::Idempotency, pass.once, pass.twice);
}

}  // namespace

std::string_view failure_kind_name(FailureKind kind) {
  switch (kind) {
    case FailureKind::Losslessness: return "losslessness";
    case FailureKind::Idempotency: return "idempotency";
    case FailureKind::FormatError: return "format-error";
  }
  // Reached only by a value outside the enumerators; without it the function would end with no
  // return value.
  return "format-error";
}

FileCheckReport debug_check_file(std::string_view text, const format::FormatOptions& options, DebugCheck checks) {
  FileCheckReport report;
  // `Idempotency` skips this block, `Losslessness` returns at its end, and any other value runs
  // both checks. A losslessness failure does not stop the idempotency check.
  if (checks != DebugCheck::Idempotency) {
    std::string rebuilt = syntax::parse_and_reconstruct(text);
    // `rebuilt` is copied into the failure here because the next statement moves it into the pass.
    if (rebuilt != text) add_failure(report, FailureKind::Losslessness, std::string(text), rebuilt);
    report.losslessness = LosslessnessPass{std::string(text), std::move(rebuilt)};
    if (checks == DebugCheck::Losslessness) return report;
  }
  check_idempotency(text, options, report);
  return report;
}

std::vector<DebugFileResult> debug_check_files(std::span<const discovery::InputFile> files,
                                               const format::FormatOptions& options, DebugCheck checks) {
  return parallel_map(files.size(), [&](size_t index) {
    DebugFileResult result{text::display_path(files[index].path), {}};
    Result<std::string> text = read_text_file(files[index].path);
    // A read error takes the place of the report in this file's result, so the other files are
    // still checked.
    if (text)
      result.outcome = debug_check_file(*text, options, checks);
    else
      result.outcome = failure("quelm: cannot read {}: {}", result.display, text.error());
    return result;
  });
}

}  // namespace quelm::cli
