#pragma once
// The value enumerations of the command line. Each is closed, numbered from 0
// in declaration order, and its value names are its only textual form: on the
// command line, in help, in messages and as the default.

#include <cstdint>
#include <span>
#include <string_view>

#include "cli/args/command_def.hpp"

namespace quelm::cli {

// `--color`.
enum class ColorMode : uint8_t { Auto, Always, Never };
// `lint --output`.
enum class OutputFormat : uint8_t { Pretty, Concise, Json };
// `parse --to`.
enum class ParseOutput : uint8_t { Cst, Sexpr };
// `debug format --checks`.
enum class DebugCheck : uint8_t { Idempotency, Losslessness, All };

// The value names with their help lines, in numeric order.
std::span<const args::PossibleValue> possible_values(ColorMode);
std::span<const args::PossibleValue> possible_values(OutputFormat);
std::span<const args::PossibleValue> possible_values(ParseOutput);
std::span<const args::PossibleValue> possible_values(DebugCheck);

template <class E>
std::string_view value_name(E value) {
  return possible_values(E{})[static_cast<size_t>(value)].name;
}

}  // namespace quelm::cli
