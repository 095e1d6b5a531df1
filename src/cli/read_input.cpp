#include "cli/read_input.hpp"

#include <unistd.h>

#include "common/file_io.hpp"
#include "common/system.hpp"

namespace quelm::cli {

Result<std::string> read_input_text(const std::optional<std::filesystem::path>& path) {
  return path ? read_text_file(*path) : read_stdin_text();
}

bool stdin_is_terminal() { return is_terminal(STDIN_FILENO); }

}  // namespace quelm::cli
