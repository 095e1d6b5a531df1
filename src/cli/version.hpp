#pragma once

#include <string_view>

namespace quelm::cli {

// The program's version, as `--version` prints it after the name.
std::string_view program_version();

}  // namespace quelm::cli
