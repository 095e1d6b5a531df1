#pragma once
// The texts of a case file's sections, in their two written forms (see
// golden.hpp): plain lines, and escaped lines for texts whose bytes plain
// lines cannot carry exactly or visibly.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace quelm::testing::golden {

// A source is its lines joined by newlines; an output is its lines, each
// ended by a newline (what a program prints line by line).
enum class TextRole { Source, Output };

// The lines of a written text, without their line breaks, and their form.
struct WrittenText {
  bool escaped = false;
  std::vector<std::string> lines;
};

// The text that plain lines stand for.
std::string read_plain(const std::vector<std::string_view>& lines, TextRole role);

// What one escaped line stands for. The text of escaped lines is their
// decoded contents put together, so every newline in it is a written `\n`.
Result<std::string> read_escaped_line(std::string_view line);

// The lines to write for a text: plain when they give it back and every line
// shows each of its bytes, escaped otherwise.
WrittenText write_text(std::string_view text, TextRole role);

// One line as a reader should see it in a message: as it is when it shows
// every byte, else in the escaped form.
std::string visible_line(std::string_view line);

// Whether a line shows each of its bytes to a reader: visible characters
// only, and no blank at its end (editors drop those, and diffs hide them).
bool shows_every_byte(std::string_view line);

// Whether a line would be read as a case header or section marker.
bool looks_like_marker(std::string_view line);

}  // namespace quelm::testing::golden
