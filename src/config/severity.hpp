#pragma once
// The severity of a lint diagnostic, most severe first.

#include <array>
#include <cstdint>
#include <string_view>

namespace quelm::config {

enum class Severity : uint8_t { Error, Warning, Info, Hint };

// The names by which the configuration writes a severity, in the order of
// the values.
inline constexpr std::array<std::string_view, 4> SEVERITY_NAMES = {"error", "warning", "info", "hint"};

}  // namespace quelm::config
