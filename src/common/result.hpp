#pragma once
// Errors are values: a step returns its result or one human-readable message.
// Messages name their context first, e.g. "failed to read a.jl: No such file or directory".

#include <expected>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace quelm {

// std::expected that is [[nodiscard]]: a caller that drops a returned
// error value gets a warning (an error in our builds). Every function that
// can fail returns one of these.
template <class T, class E>
class [[nodiscard]] Expected : public std::expected<T, E> {
 public:
  using Base = std::expected<T, E>;
  using Base::Base;
  Expected() = default;
  Expected(const Base& other) : Base(other) {}
  Expected(Base&& other) : Base(std::move(other)) {}
};

template <class T>
using Result = Expected<T, std::string>;

inline std::unexpected<std::string> failure(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

template <class... Args>
std::unexpected<std::string> failure(fmt::format_string<Args...> format, Args&&... args) {
  return std::unexpected<std::string>(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace quelm
