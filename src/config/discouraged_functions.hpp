#pragma once
// The discouraged-function rule's built-in deny-list: function name to the
// advice shown with each report. It is also the default of the `functions`
// setting, which replaces it when configured.

#include <map>
#include <string>

namespace quelm::config {

// Ordered by the bytes of the names.
using DiscouragedFunctionTable = std::map<std::string, std::string>;

// Built once, on first use (safe under concurrent first use), and shared
// read-only for the life of the process; callers that need a table of their
// own copy it.
const DiscouragedFunctionTable& builtin_discouraged_functions();

}  // namespace quelm::config
