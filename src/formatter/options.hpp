#pragma once
// The options of one formatting call. The formatter keeps no defaults of its
// own: callers fill every field from their settings.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quelm::format {

// The line ending of formatted text.
enum class LineEnding : uint8_t {
  // "\r\n" when the input's first line break is "\r\n", else "\n".
  Auto,
  Lf,
  Crlf,
  // The platform's own ending: "\n" on Linux.
  Native,
};

// The configuration's names of the line endings, in the order of the values.
inline constexpr std::array<std::string_view, 4> LINE_ENDING_NAMES = {"auto", "lf", "crlf", "native"};

// The line ending of an exact, lower-case name; none for any other text.
std::optional<LineEnding> line_ending_from_name(std::string_view name);

struct FormatOptions {
  // Columns, counted in Unicode scalar values.
  uint32_t line_width;
  // Spaces per indentation level.
  uint32_t indent_width;
  LineEnding line_ending;

  friend bool operator==(const FormatOptions&, const FormatOptions&) = default;
};

}  // namespace quelm::format
