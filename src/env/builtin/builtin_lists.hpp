#pragma once
// The built-in name lists of Base and Core, generated from the shared data
// by scripts/gen_builtin_lists.py.

#include <string_view>

namespace quelm::env::builtin {

std::string_view base_list();
std::string_view core_list();

}  // namespace quelm::env::builtin
