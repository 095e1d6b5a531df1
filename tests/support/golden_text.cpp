/*
 * Chooses and decodes the two forms in which a case file holds a text. write_text tries the plain
 * form first and turns to the escaped one when some line would be unclear, would read as a marker,
 * or could not be read back exactly. read_plain and read_escaped_line undo the two forms, with the
 * role deciding how newlines relate to plain lines. shows_every_byte is the shared test of what
 * may stand plain, used both when writing and when a file is read.
 */
#include "golden_text.hpp"

#include <optional>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "syntax/debug_form.hpp"

namespace quelm::testing::golden {
namespace {

// Gives one line more than there are newlines: `a\n` becomes `a` and an empty line, and an empty
// text becomes one empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A character a reader sees as itself: printable ASCII, and the non-ASCII
// characters the tree dump shows unescaped. Not: controls, spaces other than
// the blank, format characters, marks that join the character before them.
bool shows_itself(std::string_view text, size_t at, uint32_t length) {
  auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return byte >= 0x20 && byte < 0x7F;
  std::string_view character = text.substr(at, length);
  // Relies on the debug form: a character that comes back unchanged between the quotes needed no
  // escape there.
  return length > 0 && syntax::quote_token_text(character) == fmt::format("\"{}\"", character);
}

// Gives nullopt when the text needs the escaped form. An empty text is zero lines, which
// read_plain turns back into an empty text in both roles.
std::optional<std::vector<std::string>> plain_lines(std::string_view text, TextRole role) {
  if (text.empty()) return std::vector<std::string>{};
  if (role == TextRole::Output) {
    // Reading a plain output ends each line with a newline, so an output without a final one
    // cannot be plain. The one removed here is added again on reading.
    if (text.back() != '\n') return std::nullopt;
    text.remove_suffix(1);
  }
  std::vector<std::string> lines;
  for (std::string_view line : split_lines(text)) {
    if (!shows_every_byte(line) || looks_like_marker(line)) return std::nullopt;
    lines.emplace_back(line);
  }
  // A blank line at the end would read as the gap before the next marker;
  // one at the start is legal but easily misread.
  if (lines.front().empty() || lines.back().empty()) return std::nullopt;
  return lines;
}

// The order of the tests matters: a byte that does not decode has length 0 and must be caught
// first, and a backslash must be doubled before shows_itself accepts it as printable ASCII.
void append_escaped(std::string& line, std::string_view text, size_t at, uint32_t length) {
  char c = text[at];
  if (length == 0) {
    fmt::format_to(std::back_inserter(line), "\\x{:02x}", static_cast<unsigned char>(c));
  } else if (c == '\\') {
    line += "\\\\";
  } else if (c == '\n') {
    line += "\\n";
  } else if (c == '\r') {
    line += "\\r";
  } else if (c == '\t') {
    line += "\\t";
  } else if (c == ' ' && at + 1 == text.size()) {
    line += "\\x20";
  } else if (shows_itself(text, at, length)) {
    line.append(text.substr(at, length));
  } else {
    fmt::format_to(std::back_inserter(line), "\\u{{{:x}}}", static_cast<uint32_t>(utf8::decode(text, at).code_point));
  }
}

// A new line starts after every newline of the text.
std::vector<std::string> escaped_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < text.size();) {
    if (i == 0 || text[i - 1] == '\n') lines.emplace_back();
    uint32_t length = utf8::decode(text, i).length;
    append_escaped(lines.back(), text, i, length);
    // An undecodable byte has length 0; stepping by 1 keeps the loop moving.
    i += length == 0 ? 1 : length;
  }
  // Escaping the first character is enough to hide a marker: `---` becomes `\x2d--`, which decodes
  // to the same text.
  for (std::string& line : lines)
    if (looks_like_marker(line)) line = fmt::format("\\x{:02x}", line[0]) + line.substr(1);
  return lines;
}

std::optional<uint32_t> hex_value(std::string_view digits) {
  // Six digits reach at most 0xFFFFFF, so the value cannot overflow; callers check their own
  // narrower ranges.
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

// Decodes the escape at `line[at]` (a backslash) into `out`; returns its length.
Result<size_t> decode_escape(std::string_view line, size_t at, std::string& out) {
  // The NUL stands for a backslash with nothing after it.
  char kind = at + 1 < line.size() ? line[at + 1] : '\0';
  switch (kind) {
    case '\\': out += '\\'; return 2;
    case 'n': out += '\n'; return 2;
    case 'r': out += '\r'; return 2;
    case 't': out += '\t'; return 2;
    case 'x':
      // substr may return fewer than two digits, so the length is checked as well: `\x4` at the
      // end of a line fails instead of giving the byte 4.
      if (auto byte = hex_value(line.substr(at + 2, 2)); byte && at + 4 <= line.size()) {
        out += static_cast<char>(*byte);
        return 4;
      }
      return failure("`\\x` needs two hexadecimal digits");
    case 'u': {
      size_t close = line.find('}', at);
      std::optional<uint32_t> code = line.substr(at + 2, 1) == "{" && close != std::string_view::npos
                                         ? hex_value(line.substr(at + 3, close - at - 3))
                                         : std::nullopt;
      // Surrogates, 0xD800 to 0xDFFF, are not scalar values and have no UTF-8 form.
      if (!code || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF))
        return failure("`\\u` needs a Unicode scalar value in hexadecimal, as in \\u{{a0}}");
      utf8::append(out, static_cast<char32_t>(*code));
      return close - at + 1;
    }
    case '\0': return failure("a `\\` ends the line; write `\\\\` for a backslash");
    default: return failure("unknown escape `\\{}`", kind);
  }
}

}  // namespace

// Lines `a` and `b` give `a\nb` as a source but `a\nb\n` as an output.
std::string read_plain(const std::vector<std::string_view>& lines, TextRole role) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && role == TextRole::Source) text += '\n';
    text += lines[i];
    if (role == TextRole::Output) text += '\n';
  }
  return text;
}

// Adds no newline at the end; a line break in the file means nothing in this form.
Result<std::string> read_escaped_line(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (line[i] != '\\') {
      out += line[i++];
      continue;
    }
    Result<size_t> length = decode_escape(line, i, out);
    if (!length) return std::unexpected(length.error());
    i += *length;
  }
  return out;
}

// The role matters only for the plain form, as escaped lines spell out their newlines.
WrittenText write_text(std::string_view text, TextRole role) {
  if (std::optional<std::vector<std::string>> lines = plain_lines(text, role)) return {false, std::move(*lines)};
  return {true, escaped_lines(text)};
}

std::string visible_line(std::string_view line) {
  if (shows_every_byte(line)) return std::string(line);
  std::string out;
  // Joins the pieces so that the result stays on one line even if the input holds a newline.
  for (const std::string& piece : escaped_lines(line)) out += piece;
  return out;
}

bool shows_every_byte(std::string_view line) {
  // Checked apart from the loop, because shows_itself accepts a blank, which is fine anywhere but
  // at the end.
  if (!line.empty() && line.back() == ' ') return false;
  for (size_t i = 0; i < line.size();) {
    uint32_t length = utf8::decode(line, i).length;
    if (length == 0 || !shows_itself(line, i, length)) return false;
    i += length;
  }
  return true;
}

// Deliberately broader than read_marker, so the writer also escapes lines that would be rejected
// as malformed markers.
bool looks_like_marker(std::string_view line) { return line.starts_with("===") || line.starts_with("---"); }

}  // namespace quelm::testing::golden
