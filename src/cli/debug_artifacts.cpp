/*
 * Writes the texts of one file's check report into the dump folder, first those of the passes,
 * then both sides of each failure, and stops at the first error. `write_debug_artifacts` uses its
 * `name` as given, so the caller has to run the display path through `sanitize_artifact_name`
 * first: with "a/b.jl" the files would belong in a subfolder "a" that is not created here.
 */
#include "cli/debug_artifacts.hpp"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "common/utf8.hpp"
#include "text/path.hpp"

namespace quelm::cli {
namespace {

// Plain ranges instead of `isalnum` keep the answer independent of the locale; the bytes of a
// multi-byte character fail all of them.
bool keeps(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool has_failure(const FileCheckReport& report, FailureKind kind) {
  return std::any_of(report.failures.begin(), report.failures.end(),
                     [&](const CheckFailure& failure) { return failure.kind == kind; });
}

// Writes "{name}.{suffix}" in the dump folder.
struct ArtifactWriter {
  // Both members only refer to the caller's data, so a writer must not outlive the call that made
  // it.
  const std::filesystem::path& dump_dir;
  std::string_view name;

  Result<void> write(std::string_view suffix, std::string_view text) const {
    std::string file_name = fmt::format("{}.{}", name, suffix);
    Result<void> written = write_file_atomic(dump_dir / file_name, text);
    // Names the file without its folder.
    if (!written) return failure("{}: {}", text::display_path(file_name), written.error());
    return {};
  }
};

Result<void> write_passes(const ArtifactWriter& out, const FileCheckReport& report, bool dump_passes) {
  if (report.losslessness && (dump_passes || has_failure(report, FailureKind::Losslessness))) {
    if (auto written = out.write("losslessness.input.txt", report.losslessness->input); !written) return written;
    if (auto written = out.write("losslessness.parsed.txt", report.losslessness->parsed); !written) return written;
  }
  // A format-error is not an Idempotency failure, and it arises before this pass is stored, so
  // such a file gets no idempotency files even with `dump_passes`. When the second formatting
  // failed, the "twice" file is written empty.
  if (report.idempotency && (dump_passes || has_failure(report, FailureKind::Idempotency))) {
    if (auto written = out.write("idempotency.input.txt", report.idempotency->input); !written) return written;
    if (auto written = out.write("idempotency.once.txt", report.idempotency->once); !written) return written;
    if (auto written = out.write("idempotency.twice.txt", report.idempotency->twice); !written) return written;
  }
  return {};
}

}  // namespace

std::string sanitize_artifact_name(std::string_view display) {
  std::string name;
  name.reserve(display.size());
  for (char c : display) {
    if (keeps(c))
      name += c;
    else if (!utf8::is_continuation(static_cast<unsigned char>(c)))
      name += '_';
  }
  return name;
}

Result<void> write_debug_artifacts(const std::filesystem::path& dump_dir, std::string_view name,
                                   const FileCheckReport& report, bool dump_passes) {
  std::error_code ec;
  // A folder that already exists is no error, so several files can be dumped into the same one in
  // turn.
  std::filesystem::create_directories(dump_dir, ec);
  if (ec) return failure(ec.message());
  ArtifactWriter out{dump_dir, name};
  if (auto written = write_passes(out, report, dump_passes); !written) return written;
  for (const CheckFailure& failure : report.failures) {
    std::string_view kind = failure_kind_name(failure.kind);
    if (auto written = out.write(fmt::format("{}.left.txt", kind), failure.left); !written) return written;
    // Written even when the side is empty: a format-error in "a.jl" leaves an empty
    // "a.jl.format-error.right.txt".
    if (auto written = out.write(fmt::format("{}.right.txt", kind), failure.right); !written) return written;
  }
  return {};
}

}  // namespace quelm::cli
