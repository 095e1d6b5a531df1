#pragma once
// The Markdown report of `debug format --report`: a summary, then per
// failure its heading and either the error or where the two texts part, with
// up to 3 lines of context and 40 lines of each side.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/debug_check.hpp"
#include "cli/value_enums.hpp"

namespace quelm::cli {

struct ReportEntry {
  std::string path;  // display form
  CheckFailure failure;
};

// The lines of a text: split at "\n", a "\r" before it dropped, and a last
// line counted when it is not empty ("a\r\nb" and "a\nb\n" are both "a", "b").
std::vector<std::string_view> split_report_lines(std::string_view text);

// The number, from 1, of the first line where the texts differ; one past the
// shorter text's lines when one is a prefix of the other. Texts that differ
// only in "\r\n" against "\n" compare equal line by line.
uint64_t first_differing_line(std::string_view left, std::string_view right);

std::string render_debug_report(DebugCheck checks, uint64_t files_read, const std::vector<ReportEntry>& entries);

}  // namespace quelm::cli
