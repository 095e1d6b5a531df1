#pragma once
// The input of the roads that read one text: a named file or standard input.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace quelm::cli {

// The whole text of the file, or of standard input when `path` is absent, as
// UTF-8. The failure is the read error's own text ("No such file or
// directory", "invalid UTF-8 at byte 12"), without the path: callers name it.
// A file that is neither a regular file nor a folder (a device, a FIFO) is
// refused unread with "not a file or directory".
Result<std::string> read_input_text(const std::optional<std::filesystem::path>& path);

// Whether standard input is a terminal; a missing or failing handle is not.
bool stdin_is_terminal();

}  // namespace quelm::cli
