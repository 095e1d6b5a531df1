#pragma once
// The checks of `debug format` on one text, and on many files at once:
// - losslessness: the tokens of the text's tree give the text back byte for
//   byte;
// - idempotency: the formatted text parses without errors and formatting it
//   again changes nothing.
// A check never fails: what goes wrong is a CheckFailure in the report.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/value_enums.hpp"
#include "common/result.hpp"
#include "discovery/input_files.hpp"
#include "formatter/options.hpp"

namespace quelm::cli {

enum class FailureKind : uint8_t { Losslessness, Idempotency, FormatError };

// "losslessness", "idempotency" or "format-error", as log lines, report
// headings and artefact names write it.
std::string_view failure_kind_name(FailureKind kind);

// What was compared, or for a `format-error` the error's text in `left` and
// nothing in `right`.
struct CheckFailure {
  std::string left;
  std::string right;
  FailureKind kind = FailureKind::Losslessness;
};

struct LosslessnessPass {
  std::string input;
  std::string parsed;  // the text rebuilt from the tree
};

struct IdempotencyPass {
  std::string input;
  std::string once;
  std::string twice;  // empty when the second pass could not run or failed
};

struct FileCheckReport {
  // A losslessness failure first, then at most one of the idempotency side.
  std::vector<CheckFailure> failures;
  // Present when the losslessness check ran.
  std::optional<LosslessnessPass> losslessness;
  // Present when the first formatting succeeded on an input without errors.
  std::optional<IdempotencyPass> idempotency;
};

struct DebugFileResult {
  std::string display;  // the path as messages show it
  // The checks' report, or "quelm: cannot read {}: {}".
  Result<FileCheckReport> outcome;
};

FileCheckReport debug_check_file(std::string_view text, const format::FormatOptions& options, DebugCheck checks);

// Reads and checks every file on the pool; the results are in file order.
std::vector<DebugFileResult> debug_check_files(std::span<const discovery::InputFile> files,
                                               const format::FormatOptions& options, DebugCheck checks);

}  // namespace quelm::cli
