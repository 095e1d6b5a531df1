/*
 * Formats lists of files in parallel jobs and either rewrites them or reports what would change.
 * Each mode goes through check_file_formatting, which reads a file with its stamp, formats the
 * text and compares the two. The old text and the stamp travel with the new text up to
 * replace_formatted, which hands them to the write so that an edit made in between is noticed.
 * Jobs return their outcome in a slot per file, and the callers scan those slots in file order, so
 * the reported failure does not depend on which job ended first, except in the check without
 * `safe`.
 */
#include "cli/format_files.hpp"

#include <fmt/format.h>

#include "cli/full_diff.hpp"
#include "common/file_io.hpp"
#include "common/parallel.hpp"
#include "formatter/format.hpp"
#include "text/path.hpp"

namespace quelm::cli {
namespace {

format::FormatResult format_text(std::string_view text, const format::FormatOptions& options, bool safe) {
  return safe ? format::format_source_safe(text, options) : format::format_source(text, options);
}

std::string read_failure(const std::filesystem::path& path, std::string_view reason) {
  return fmt::format("failed to read {}: {}", text::display_path(path), reason);
}

std::string format_failure(const std::filesystem::path& path, const format::FormatError& error) {
  return fmt::format("failed to format {}: {}", text::display_path(path), format::format_error_message(error));
}

std::string write_failure(const std::filesystem::path& path, std::string_view reason) {
  return fmt::format("failed to write {}: {}", text::display_path(path), reason);
}

// Writes the new text over a file that still holds the text read; the
// failure's text, none when written.
std::optional<std::string> replace_formatted(const std::filesystem::path& path, std::string_view read_text,
                                             const FileStamp& stamp, std::string_view new_text) {
  // There are three outcomes: an error from the write, a file that no longer matches what was
  // read, and success. The first two both become failure texts, so callers need not tell them
  // apart.
  Result<FileReplacement> written = replace_file_text(path, read_text, stamp, new_text);
  if (!written) return write_failure(path, written.error());
  if (*written == FileReplacement::Changed)
    return fmt::format("{} changed while it was being formatted; not written", text::display_path(path));
  return std::nullopt;
}

// The failure of the earliest file, if any.
Result<void> first_failure(std::vector<std::optional<std::string>>& failures) {
  // Slots are in file order, so the earliest file wins even if a later one failed sooner. An empty
  // slot counts as no failure. The text is moved out, which is why the vector is taken by
  // non-const reference.
  for (std::optional<std::string>& failure : failures)
    if (failure) return std::unexpected(std::move(*failure));
  return {};
}

// The outcome of checking one file: unchanged (no value), changed, or failed.
using FileCheck = Expected<std::optional<ChangedFile>, CheckError>;

// Reads, formats and compares one file without writing it. Read and format errors stay separate
// variant alternatives that carry the path, so fmt_check_error can word them later.
FileCheck check_file_formatting(bool safe, const format::FormatOptions& options, const std::filesystem::path& path) {
  Result<StampedText> read = read_stamped_text_file(path);
  if (!read) return std::unexpected(CheckError(CheckReadError{path, std::move(read.error())}));
  format::FormatResult formatted = format_text(read->text, options, safe);
  if (!formatted) return std::unexpected(CheckError(CheckFormatError{path, std::move(formatted.error())}));
  // This is a success that holds an empty optional, not an error; callers have to test the outer
  // result first and the optional second.
  if (*formatted == read->text) return std::nullopt;
  // The old text is moved only after the comparison above, which still needs it. It is kept with
  // the stamp because replace_formatted needs both.
  return ChangedFile{path, std::move(read->text), std::move(*formatted), read->stamp};
}

// Per file, whether an earlier file of the list is the same file under
// another name: two jobs writing one file would each find it changed by the
// other.
std::vector<bool> later_names(std::span<const discovery::InputFile> files) {
  return later_names_of_same_file(files.size(),
                                  [&](size_t i) -> const std::filesystem::path& { return files[i].path; });
}

// Formats one file and rewrites it when its text changes; the failure's text.
std::optional<std::string> format_in_place(const std::filesystem::path& path, const format::FormatOptions& options) {
  // The unsafe formatter is used here; the safe mode goes through format_files_verified and
  // write_formatted_files instead.
  FileCheck check = check_file_formatting(false, options, path);
  if (!check) return fmt_check_error(check.error());
  if (!*check) return std::nullopt;
  return replace_formatted(path, (*check)->old_text, (*check)->stamp, (*check)->new_text);
}

}  // namespace

Result<void> format_files_in_place(std::span<const discovery::InputFile> files, const format::FormatOptions& options) {
  StopFlag stop;
  // Worked out before the jobs start, which then only read it, so they need no lock.
  std::vector<bool> later = later_names(files);
  std::vector<std::optional<std::string>> failures = parallel_map(
      files.size(),
      [&](size_t i) -> std::optional<std::string> {
        // A later name is skipped without being read; its first name does the work.
        if (later[i]) return std::nullopt;
        std::optional<std::string> failure = format_in_place(files[i].path, options);
        // Raised as soon as one file fails, so that jobs not yet started are held back; the
        // failure itself is still returned in this file's slot.
        if (failure) stop.raise();
        return failure;
      },
      &stop);
  return first_failure(failures);
}

std::vector<Result<VerifiedFile>> format_files_verified(std::span<const discovery::InputFile> files,
                                                        const format::FormatOptions& options) {
  std::vector<bool> later = later_names(files);
  return parallel_map(files.size(), [&](size_t i) -> Result<VerifiedFile> {
    const std::filesystem::path& path = files[i].path;
    // Later names are verified too, so an error under such a name still fails the batch; only
    // their new text is withheld below.
    FileCheck check = check_file_formatting(true, options, path);
    if (!check) return failure(fmt_check_error(check.error()));
    // Without a new text, write_formatted_files passes over the entry, so a file listed under two
    // names is written once at most.
    if (!*check || later[i]) return VerifiedFile{path, std::nullopt, {}, {}};
    return VerifiedFile{path, std::move((*check)->new_text), std::move((*check)->old_text), (*check)->stamp};
  });
}

Result<void> write_formatted_files(std::span<const VerifiedFile> files) {
  StopFlag stop;
  std::vector<std::optional<std::string>> failures = parallel_map(
      files.size(),
      [&](size_t i) -> std::optional<std::string> {
        const VerifiedFile& file = files[i];
        // Unchanged files and later names arrive without a new text and count as success.
        if (!file.new_text) return std::nullopt;
        std::optional<std::string> failure = replace_formatted(file.path, file.old_text, file.stamp, *file.new_text);
        if (failure) stop.raise();
        return failure;
      },
      &stop);
  return first_failure(failures);
}

Expected<CheckOutcome, CheckError> format_files_parallel(std::span<const std::filesystem::path> paths,
                                                         const format::FormatOptions& options,
                                                         const discovery::ExcludeFilter& filter, bool safe) {
  // A discovery error ends the check before any file is read and becomes the first alternative of
  // CheckError.
  auto files = discovery::collect_input_files(paths, filter);
  if (!files) return std::unexpected(CheckError(std::move(files.error())));
  // Without the safe mode the first failure recorded ends the check; with it
  // every file is checked and the earliest failing one decides.
  FirstError<CheckError> first_error;
  // A null flag means the jobs are never told to stop, which the safe mode needs to find the
  // earliest failing file.
  const StopFlag* stop = safe ? nullptr : &first_error.stop_flag();
  std::vector<std::optional<FileCheck>> checks = parallel_map(
      files->size(),
      [&](size_t i) -> std::optional<FileCheck> {
        FileCheck check = check_file_formatting(safe, options, (*files)[i].path);
        // The error is copied, not moved, because `check` is still returned into its slot.
        if (!check && !safe) first_error.record(check.error());
        return check;
      },
      stop);
  // Without `safe` a recorded failure is returned here, before the slots are looked at. With
  // `safe` nothing was recorded, and the loop below finds the first failing slot.
  if (std::optional<CheckError> error = first_error.take()) return std::unexpected(std::move(*error));
  CheckOutcome outcome;
  outcome.checked = files->size();
  for (std::optional<FileCheck>& check : checks) {
    if (!check) continue;
    if (!*check) return std::unexpected(std::move(check->error()));
    // Three layers are peeled off: the slot, the result and the optional change. For an unchanged
    // file the innermost one is empty, and the file counts only in `checked`.
    if (**check) outcome.changed.push_back(std::move(***check));
  }
  return outcome;
}

std::string fmt_check_error(const CheckError& error) {
  if (const auto* discovery_error = std::get_if<discovery::DiscoveryError>(&error))
    return discovery::fmt_discovery_error(*discovery_error);
  if (const auto* read_error = std::get_if<CheckReadError>(&error))
    return read_failure(read_error->path, read_error->reason);
  // The last alternative is fetched without a test, so a fourth one added to CheckError needs its
  // own branch above, or std::get throws.
  const auto& format_error = std::get<CheckFormatError>(error);
  return format_failure(format_error.path, format_error.error);
}

std::vector<std::string> collect_check_diffs(std::span<const ChangedFile> changed) {
  // Each job builds its own string and the results keep the order of `changed`, so joining them
  // gives the same report on every run.
  return parallel_map(changed.size(), [&](size_t i) {
    const ChangedFile& file = changed[i];
    return fmt::format("would reformat {}\n", text::display_path(file.path)) +
           render_full_diff(file.old_text, file.new_text);
  });
}

}  // namespace quelm::cli
