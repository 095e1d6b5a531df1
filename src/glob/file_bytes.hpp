#pragma once
// Whole-file reads of ignore and configuration files, which git reads as
// bytes: no UTF-8 check.

#include <optional>
#include <string>

#include "common/result.hpp"

namespace quelm::glob {

// The file's bytes; none when there is no such file (or it is a folder); a
// failure with "failed to read {path}: {reason}" when it exists but cannot be
// read.
Result<std::optional<std::string>> read_file_if_present(const std::string& path);

}  // namespace quelm::glob
