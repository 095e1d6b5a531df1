#pragma once
// Errors are values: a step returns its result or one human-readable message.
// Messages name their context first, e.g. "failed to read a.jl: No such file or directory".

#include <expected>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace quelm {

template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> failure(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

template <class... Args>
std::unexpected<std::string> failure(fmt::format_string<Args...> format, Args&&... args) {
  return std::unexpected<std::string>(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace quelm
