#pragma once
// `format` on discovered files, as parallel jobs: in place, the `--safe`
// batch (every file verified before any is written) and the `--check` mode
// (nothing written; what would change is reported). A file is written only
// when its text changes, through a temporary file renamed over it, so no
// reader ever sees a partial file, and only while it still holds the text
// read: an edit saved meanwhile is kept, and the file reported.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/file_io.hpp"
#include "common/result.hpp"
#include "discovery/discovery_error.hpp"
#include "discovery/exclude_filter.hpp"
#include "discovery/input_files.hpp"
#include "formatter/format_error.hpp"
#include "formatter/options.hpp"

namespace quelm::cli {

// Formats and rewrites every changed file; a file named twice (hard links)
// is formatted under its first name only. The first failure stops the jobs
// not yet started; of the failures, that of the earliest file is the result
// (files rewritten before it stay rewritten).
Result<void> format_files_in_place(std::span<const discovery::InputFile> files, const format::FormatOptions& options);

// A file that passed the safe mode: its new text, none when it is unchanged,
// and the text read with the file's stamp, kept when it changes.
struct VerifiedFile {
  std::filesystem::path path;
  std::optional<std::string> new_text;
  std::string old_text;
  FileStamp stamp;
};

// Verifies every file (no early stop); one result per file, in file order.
// A later name of a file already listed is left unchanged.
std::vector<Result<VerifiedFile>> format_files_verified(std::span<const discovery::InputFile> files,
                                                        const format::FormatOptions& options);

// Writes the files with a new text; the earliest failure is the result.
Result<void> write_formatted_files(std::span<const VerifiedFile> files);

// A file `--check` found that would change.
struct ChangedFile {
  std::filesystem::path path;
  std::string old_text;
  std::string new_text;
  FileStamp stamp;  // the file's at the read
};

struct CheckOutcome {
  std::vector<ChangedFile> changed;  // in discovery order
  size_t checked = 0;
};

struct CheckReadError {
  std::filesystem::path path;
  std::string reason;
};
struct CheckFormatError {
  std::filesystem::path path;
  format::FormatError error;
};
using CheckError = std::variant<discovery::DiscoveryError, CheckReadError, CheckFormatError>;

// Discovers the files and checks each: without `safe` the first failure
// recorded stops the check; with it every file is checked and the earliest
// failing file's failure is the result.
Expected<CheckOutcome, CheckError> format_files_parallel(std::span<const std::filesystem::path> paths,
                                                         const format::FormatOptions& options,
                                                         const discovery::ExcludeFilter& filter, bool safe);

std::string fmt_check_error(const CheckError& error);

// One "would reformat {}" entry with its diff text per changed file, in order,
// computed in parallel.
std::vector<std::string> collect_check_diffs(std::span<const ChangedFile> changed);

}  // namespace quelm::cli
