#pragma once
// The files `debug format --dump-dir` writes for triage: per checked file,
// the texts of its passes and the two sides of each failure, under names
// made from the file's display path ("src/util/io.jl" gives
// "src_util_io.jl.idempotency.once.txt").

#include <filesystem>
#include <string>
#include <string_view>

#include "cli/debug_check.hpp"
#include "common/result.hpp"

namespace quelm::cli {

// The display path with every character other than an ASCII letter, digit,
// "-", "." or "_" replaced by one "_" ("é" is one "_", not two).
std::string sanitize_artifact_name(std::string_view display);

// Creates `dump_dir` with its parents, then writes the pass files of a check
// that failed (of every check that ran, with `dump_passes`) and the left and
// right files of every failure. The first error ends it; the files written
// before stay.
Result<void> write_debug_artifacts(const std::filesystem::path& dump_dir, std::string_view name,
                                   const FileCheckReport& report, bool dump_passes);

}  // namespace quelm::cli
