#pragma once
// Checks of error paths that need permission bits to hold, also when the
// tests run as root (as CI does), where they would not stop a read.

#include <functional>
#include <string>

#include "common/result.hpp"

namespace quelm::testing {

// The user and group the check runs as when the tests run as root.
constexpr unsigned UNPRIVILEGED_ID = 65534;

// Runs `check` in a child process and gives the text it returned, or a text
// that says how it ended when it threw or crashed. As root the child first
// drops to user and group `UNPRIVILEGED_ID` (nobody), so what the check reads
// must be open to others. The failure says why the child could not be run
// without rights: tests skip on it.
Result<std::string> run_unprivileged(const std::function<std::string()>& check);

}  // namespace quelm::testing
