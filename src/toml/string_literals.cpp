/*
 * Turns one quoted TOML string into its text and the offset after it, copying only when it must.
 * read_string_literal picks the form and hands over to a StringReader, which scans byte by byte
 * and keeps in segment_ where the pending plain text begins. A string without escapes comes back
 * as a view of the source. The first escape switches to the scratch buffer: pending text is moved
 * there, the decoded character follows, and a new segment starts after the escape. An error ends
 * the scan at once.
 */
#include "toml/string_literals.hpp"

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace quelm::toml {

namespace {

std::unexpected<Error> fail(std::string message, uint32_t start, uint32_t end) {
  return std::unexpected(Error{std::move(message), Span{start, end}, {}});
}

// Also true for line feed and carriage return, so the scanners test for those first. The unsigned
// parameter matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative and pass for a
// value below 0x20.
bool is_control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

std::unexpected<Error> control_character(unsigned char c, uint32_t at) {
  return fail(fmt::format("control character U+{:04X} is not allowed in a string; escape it", c), at, at + 1);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The reader of one string; `i` walks the source.
class StringReader {
 public:
  StringReader(std::string_view source, uint32_t start, std::string& scratch)
      : src_(source), start_(start), scratch_(scratch) {
    // Clearing ends the life of a text that an earlier call returned from this buffer; the caller
    // has to store it before reading the next string.
    scratch_.clear();
  }

  Expected<StringLiteral, Error> basic();
  Expected<StringLiteral, Error> literal();
  Expected<StringLiteral, Error> multiline(char quote);

 private:
  uint32_t size() const { return static_cast<uint32_t>(src_.size()); }
  unsigned char at(uint32_t i) const { return static_cast<unsigned char>(src_[i]); }

  // Moves the plain text since the last escape into the scratch buffer.
  void flush(uint32_t upto) {
    scratch_.append(src_.substr(segment_, upto - segment_));
    in_scratch_ = true;
  }
  // Closes the last segment. For "a\tb" at offset 0, the escape at 2 flushes a and adds a tab,
  // segment_ becomes 4, and finish(5, 6) appends b. Without an escape the one segment is the whole
  // content and nothing is copied.
  StringLiteral finish(uint32_t content_end, uint32_t end) {
    if (!in_scratch_) return {src_.substr(segment_, content_end - segment_), end, false};
    flush(content_end);
    return {scratch_, end, true};
  }
  std::unexpected<Error> unterminated(std::string_view what) {
    return fail(fmt::format("unterminated {}", what), start_, start_ + 1);
  }

  // Decodes the escape at `i` (a backslash) into the scratch buffer and
  // returns the offset after it.
  Expected<uint32_t, Error> escape(uint32_t i, bool multiline);
  Expected<uint32_t, Error> unicode_escape(uint32_t i, uint32_t digits);
  Expected<uint32_t, Error> line_ending_backslash(uint32_t i);

  std::string_view src_;
  uint32_t start_;
  std::string& scratch_;
  uint32_t segment_ = 0;
  bool in_scratch_ = false;
};

Expected<uint32_t, Error> StringReader::unicode_escape(uint32_t i, uint32_t digits) {
  uint32_t code = 0;
  for (uint32_t k = 0; k < digits; ++k) {
    uint32_t p = i + 2 + k;
    int value = p < size() ? hex_value(src_[p]) : -1;
    if (value < 0) {
      // The range takes in the whole offending character, so it does not end inside a UTF-8
      // sequence; at the end of the source there is none to add.
      uint32_t end = p < size() ? p + utf8::char_length_or_one(src_, p) : p;
      return fail(fmt::format("invalid Unicode escape: `\\{}` needs {} hexadecimal digits", src_[i + 1], digits), i,
                  end);
    }
    code = code * 16 + static_cast<uint32_t>(value);
  }
  uint32_t end = i + 2 + digits;
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return fail(fmt::format("invalid Unicode escape: `{}` is not a Unicode scalar value", src_.substr(i, end - i)), i,
                end);
  utf8::append(scratch_, static_cast<char32_t>(code));
  return end;
}

Expected<uint32_t, Error> StringReader::line_ending_backslash(uint32_t i) {
  uint32_t p = i + 1;
  while (p < size() && (src_[p] == ' ' || src_[p] == '\t')) ++p;
  // Blanks may stand between the backslash and the line break, but a lone carriage return does not
  // count as a break.
  bool at_newline = p < size() && (src_[p] == '\n' || (src_[p] == '\r' && p + 1 < size() && src_[p + 1] == '\n'));
  if (!at_newline) return fail("invalid escape sequence: a backslash must be followed by a line break here", i, p);
  // Drops the line break and all white space and line breaks after it.
  while (p < size()) {
    char c = src_[p];
    if (c == ' ' || c == '\t' || c == '\n') {
      ++p;
    } else if (c == '\r' && p + 1 < size() && src_[p + 1] == '\n') {
      p += 2;
    } else {
      break;
    }
  }
  return p;
}

Expected<uint32_t, Error> StringReader::escape(uint32_t i, bool multiline) {
  // Pending text must go in before the decoded character to keep the order. The caller then moves
  // segment_ to the returned offset, or the escape itself would be copied as text.
  flush(i);
  if (i + 1 >= size()) return unterminated("string");
  char e = src_[i + 1];
  switch (e) {
    case 'b': scratch_.push_back('\b'); return i + 2;
    case 't': scratch_.push_back('\t'); return i + 2;
    case 'n': scratch_.push_back('\n'); return i + 2;
    case 'f': scratch_.push_back('\f'); return i + 2;
    case 'r': scratch_.push_back('\r'); return i + 2;
    case '"': scratch_.push_back('"'); return i + 2;
    case '\\': scratch_.push_back('\\'); return i + 2;
    case 'u': return unicode_escape(i, 4);
    case 'U': return unicode_escape(i, 8);
    default: break;
  }
  if (multiline && (e == ' ' || e == '\t' || e == '\n' || e == '\r')) return line_ending_backslash(i);
  uint32_t end = i + 1 + utf8::char_length_or_one(src_, i + 1);
  if (is_control(static_cast<unsigned char>(e)))
    return fail(fmt::format("invalid escape sequence: backslash before U+{:04X}", e), i, end);
  return fail(fmt::format("invalid escape sequence `{}`", src_.substr(i, end - i)), i, end);
}

Expected<StringLiteral, Error> StringReader::basic() {
  uint32_t i = start_ + 1;
  segment_ = i;
  while (true) {
    if (i >= size()) return unterminated("string");
    unsigned char c = at(i);
    if (c == '"') return finish(i, i + 1);
    if (c == '\\') {
      auto next = escape(i, false);
      if (!next) return std::unexpected(std::move(next.error()));
      i = *next;
      segment_ = i;
      continue;
    }
    // Tested before is_control, which would also match, so that a missing closing quote is
    // reported at the string's start and not as a bad character.
    if (c == '\n' || c == '\r') return unterminated("string");
    if (is_control(c)) return control_character(c, i);
    ++i;
  }
}

Expected<StringLiteral, Error> StringReader::literal() {
  uint32_t i = start_ + 1;
  segment_ = i;
  while (true) {
    if (i >= size()) return unterminated("string");
    unsigned char c = at(i);
    if (c == '\'') return finish(i, i + 1);
    if (c == '\n' || c == '\r') return unterminated("string");
    if (is_control(c)) return control_character(c, i);
    ++i;
  }
}

Expected<StringLiteral, Error> StringReader::multiline(char quote) {
  uint32_t i = start_ + 3;
  if (i < size() && src_[i] == '\n') {
    ++i;
  } else if (i + 1 < size() && src_[i] == '\r' && src_[i + 1] == '\n') {
    i += 2;
  }
  segment_ = i;
  while (true) {
    if (i >= size()) return unterminated("multi-line string");
    unsigned char c = at(i);
    if (c == static_cast<unsigned char>(quote)) {
      uint32_t run = 0;
      while (i + run < size() && src_[i + run] == quote) ++run;
      // One or two quotes are plain content and stay in the segment.
      if (run < 3) {
        i += run;
        continue;
      }
      // Up to two quotes may stand right before the closing three.
      if (run > 5) return fail("too many quotes in a row in a multi-line string; escape them", i + 5, i + run);
      // The last three quotes of the run close the string and the ones before them are content: a
      // run of five at i ends the content at i + 2 and the string at i + 5.
      return finish(i + run - 3, i + run);
    }
    if (c == '\\' && quote == '"') {
      auto next = escape(i, true);
      if (!next) return std::unexpected(std::move(next.error()));
      i = *next;
      segment_ = i;
      continue;
    }
    if (c == '\n') {
      ++i;
      continue;
    }
    if (c == '\r') {
      if (i + 1 < size() && src_[i + 1] == '\n') {
        i += 2;
        continue;
      }
      return fail("a carriage return must be followed by a line feed", i, i + 1);
    }
    if (is_control(c)) return control_character(c, i);
    ++i;
  }
}

}  // namespace

Expected<StringLiteral, Error> read_string_literal(std::string_view source, uint32_t start, bool multiline,
                                                   std::string& scratch) {
  char quote = source[start];
  StringReader reader(source, start, scratch);
  // Near the end of the source substr gives fewer than three bytes, which simply do not match. An
  // empty string "" is not taken for a triple quote unless a third quote follows.
  bool triple = source.substr(start, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''");
  if (triple) {
    if (!multiline) return fail("a key cannot be a multi-line string", start, start + 3);
    return reader.multiline(quote);
  }
  return quote == '"' ? reader.basic() : reader.literal();
}

}  // namespace quelm::toml
