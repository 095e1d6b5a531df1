/*
 * Returns QUELM_VERSION as a view, without building a string.
 */
#include "cli/version.hpp"

namespace quelm::cli {

std::string_view program_version() { return QUELM_VERSION; }

}  // namespace quelm::cli
