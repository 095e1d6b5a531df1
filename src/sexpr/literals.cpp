// Numbers, characters, strings, commands and interpolation.
//
//   1_000    1000                  0b101   0x05
//   'a'      (char 'a')            "a$x"   (string "a" x)
//   r"a"i    (macrocall @r_str (string-r "a") "i")
//   `ls $x`  (cmdstring-r "ls \$x")

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "sexpr/projector.hpp"
#include "syntax/lexer.hpp"
#include "syntax/literal_content.hpp"
#include "syntax/unescape.hpp"

namespace quelm::sexpr {
namespace {

using K = SyntaxKind;

// ----- numbers

std::string without_underscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '_') out += c;
  return out;
}

// Gives -1 for a character that is no hexadecimal digit. Letters count up to 15 whatever the base,
// so the caller still has to compare the result with its own base.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Shifts until nothing is left: 0 has length 0, 1 has length 1 and 7 has length 3.
unsigned bit_length(unsigned value) {
  unsigned bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// Hexadecimal digits for a value of `bits` bits: the width of the smallest
// unsigned type that holds it, 0 above 128 bits.
unsigned hex_width(size_t bits) {
  if (bits <= 8) return 2;
  if (bits <= 16) return 4;
  if (bits <= 32) return 8;
  if (bits <= 64) return 16;
  if (bits <= 128) return 32;
  return 0;
}

// The width of the atom follows from the digits as written, leading zeros included, and not from
// the value: 0x0001 has four digits, so 16 bits, and stays 0x0001. Text that can't be converted
// comes back with only its underscores removed.
std::string based_integer_atom(std::string_view text, unsigned base) {
  std::string plain = without_underscores(text);
  // The first two characters are the base prefix. Text shorter than that yields no digits and is
  // returned as it stands just below.
  std::string digits = without_underscores(text.size() >= 2 ? text.substr(2) : std::string_view());
  size_t n = digits.size();
  if (n == 0) return plain;
  size_t bits = 0;
  // A binary digit is one bit and a hexadecimal digit four. In octal the leading digit counts only
  // the bits it needs: 0o377 has 3 * 2 + 2 = 8 bits and gives 0xff, while 0o400 has 3 * 2 + 3 = 9
  // and gives 0x0100. The max with 0 keeps a -1 for a non-digit from turning into a huge unsigned
  // number.
  if (base == 2)
    bits = n;
  else if (base == 16)
    bits = 4 * n;
  else
    bits = 3 * (n - 1) + bit_length(static_cast<unsigned>(std::max(digit_value(digits[0]), 0)));
  unsigned width = hex_width(bits);
  if (width == 0) return plain;
  // A lone plus would leave no digits after the sign is stripped, and the loop would then report
  // the value 0.
  if (digits == "+" || digits == "-") return plain;
  std::string_view value_digits = digits;
  if (value_digits[0] == '+') value_digits.remove_prefix(1);
  unsigned __int128 value = 0;
  const unsigned __int128 max = ~static_cast<unsigned __int128>(0);
  for (char c : value_digits) {
    int d = digit_value(c);
    // A digit outside the base, such as 9 in octal or a minus sign, gives up on the conversion and
    // keeps the source spelling.
    if (d < 0 || static_cast<unsigned>(d) >= base) return plain;
    // The room is tested before the multiplication, because unsigned arithmetic would wrap around
    // silently. Dividing max - d by the base gives the largest value that can still take this
    // digit.
    if (value > (max - static_cast<unsigned>(d)) / base) return plain;
    value = value * base + static_cast<unsigned>(d);
  }
  std::string hex(width, '0');
  // Fills from the right and stops once the value is used up, so the zeros already in place become
  // the padding: 5 with width 2 gives 05.
  for (size_t i = width; i-- > 0 && value != 0; value >>= 4) hex[i] = "0123456789abcdef"[value & 0xF];
  return "0x" + hex;
}

// ----- characters

std::optional<std::string> control_escape(char32_t c) {
  switch (c) {
    case 0x00: return "\\0";
    case 0x07: return "\\a";
    case 0x08: return "\\b";
    case 0x09: return "\\t";
    case 0x0A: return "\\n";
    case 0x0B: return "\\v";
    case 0x0C: return "\\f";
    case 0x0D: return "\\r";
    case 0x1B: return "\\e";
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return fmt::format("\\x{:02x}", static_cast<uint32_t>(c));
  if (c >= 0x80 && c <= 0x9F) return fmt::format("\\u{:04x}", static_cast<uint32_t>(c));
  return std::nullopt;
}

std::string char_display(char32_t c) {
  // The atom stands between single quotes, so the single quote and the backslash are escaped here,
  // while a double quote or a dollar sign is left alone, unlike in the string atoms.
  if (c == '\'') return "\\'";
  if (c == '\\') return "\\\\";
  if (std::optional<std::string> escape = control_escape(c)) return *escape;
  std::string out;
  utf8::append(out, c);
  return out;
}

// The code point of a surrogate in the three bytes of its UTF-8 pattern,
// which is how Julia's Char holds '\ud800'; none for other bytes.
std::optional<uint32_t> surrogate_code_point(std::string_view bytes) {
  if (bytes.size() != 3) return std::nullopt;
  auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]),
       b2 = static_cast<unsigned char>(bytes[2]);
  // After a lead byte of 0xED, second bytes from 0xA0 on encode surrogates; lower ones belong to
  // ordinary characters up to U+D7FF and are refused here.
  if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || !utf8::is_continuation(b2)) return std::nullopt;
  // The bytes ED A0 80 give 0xD000 | (0x20 << 6) | 0 = 0xD800.
  return 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
}

// The character of a literal's decoded bytes as the atom writes it: a
// surrogate by its code point ('\ud800'), a malformed one byte by byte
// ('\xc0\x80').
std::string character_display(std::string_view bytes) {
  utf8::Decoded decoded = utf8::decode(bytes, 0);
  // The decoder has to consume all the bytes; a shorter length means that they are not one
  // well-formed character, and the two fallbacks below take over.
  if (decoded.length == bytes.size()) return char_display(decoded.code_point);
  if (std::optional<uint32_t> surrogate = surrogate_code_point(bytes)) return fmt::format("\\u{:04x}", *surrogate);
  std::string out;
  for (char byte : bytes) out += fmt::format("\\x{:02x}", static_cast<unsigned char>(byte));
  return out;
}

std::string char_content_atom(std::string_view content, bool unterminated) {
  // The marker for a missing closing quote goes behind the content, inside the char list, so that
  // content and termination errors can show together.
  std::string mark = unterminated ? " (error-t)" : "";
  CharacterContent decoded = decode_character_content(content);
  switch (decoded.verdict.fault) {
    case ContentFault::None: return concat({"(char '", character_display(decoded.bytes), "'", mark, ")"});
    case ContentFault::EmptyCharacter: return "(char (error))";
    case ContentFault::InvalidEscape: return "(char (ErrorInvalidEscapeSequence)" + mark + ")";
    // Leaves the switch for the return below it, which is the only way to reach that return with
    // the faults listed here.
    case ContentFault::CharacterTooLong: break;
  }
  return "(char (ErrorOverLongCharacter)" + mark + ")";
}

// ----- string atoms

std::string quote_raw(std::string_view text) {
  // Escapes only the three characters that mean something inside a quoted atom. Control characters
  // and line breaks are copied unchanged, which is where this differs from quote_decoded.
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// A decoded piece of a plain string as a quoted atom.
std::string quote_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '"' || c == '$' || c == '\\') {
      out += '\\';
      out += c;
      ++i;
      continue;
    }
    // Printable ASCII, nearly all of the text, stands as itself.
    if (c >= 0x20 && c < 0x7F) {
      out += c;
      ++i;
      continue;
    }
    utf8::Decoded decoded = utf8::decode(text, i);
    // A byte that starts no valid character is copied alone. Without the step of one the loop
    // would stay at this position, since the decoded length is 0.
    if (decoded.length == 0) {
      out += c;
      ++i;
      continue;
    }
    // Escapes are chosen by code point and not by byte, so that a two-byte control such as U+0085
    // is recognized too.
    if (std::optional<std::string> escape = control_escape(decoded.code_point))
      out += *escape;
    else
      out.append(text.substr(i, decoded.length));
    i += decoded.length;
  }
  out += '"';
  return out;
}

// A piece of triple-quoted content as a quoted atom: only tabs and line
// breaks are escaped, plus the quoting characters by the raw rules.
std::string quote_triple(std::string_view text, bool raw) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  size_t backslashes = 0;  // plain backslashes right before the position
  for (char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        backslashes = 0;
        continue;
      case '\n':
        out += "\\n";
        backslashes = 0;
        continue;
      case '\r':
        out += "\\r";
        backslashes = 0;
        continue;
      default: break;
    }
    if (raw) {
      if (c == '"' || c == '$' || c == '\\') out += '\\';
      out += c;
      continue;
    }
    // In content that isn't raw a backslash is already part of an escape in the source, so it is
    // copied without doubling and only counted.
    if (c == '\\') {
      out += c;
      ++backslashes;
      continue;
    }
    // A quote after an even run of backslashes is not escaped yet and gets one; after an odd run
    // the source has escaped it already. So a bare quote gains a backslash, and one written with a
    // single backslash before it stays as it is.
    if (c == '"' && backslashes % 2 == 0) out += '\\';
    out += c;
    backslashes = 0;
  }
  out += '"';
  return out;
}

std::string normalize_newlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Both CR LF and a lone CR become one line feed. This has to happen before append_split, which
  // knows only the line feed as a break.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

// ----- triple-quoted content

struct Segment {
  // When set, the text is a finished atom and is passed on untouched: a projected interpolation,
  // or the error that stands for a bare dollar sign. Otherwise it is source text that still has to
  // be dedented and quoted.
  bool interpolation;
  std::string text;
};
using Line = std::vector<Segment>;

// Splits `text` at line feeds: the first piece continues the last line, each
// further piece starts a line of its own.
void append_split(std::vector<Line>& lines, std::string_view text) {
  // Needs at least one line in the vector, since the first piece goes to the last line. The feeds
  // themselves are dropped here and put back by dedented_segments. Text that ends in a feed leaves
  // a last line holding an empty piece.
  size_t start = 0;
  for (;;) {
    size_t feed = text.find('\n', start);
    std::string_view piece = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    lines.back().push_back({false, std::string(piece)});
    if (feed == std::string_view::npos) return;
    lines.emplace_back();
    start = feed + 1;
  }
}

bool is_blank_char(char c) { return c == ' ' || c == '\t'; }

bool line_counts(const Line& line) {
  // An interpolation makes a line count even when only blanks surround it.
  for (const Segment& segment : line) {
    if (segment.interpolation) return true;
    for (char c : segment.text)
      if (!is_blank_char(c)) return true;
  }
  return false;
}

std::string_view line_indent(const Line& line) {
  // Indentation can only stand in the first segment; a line that opens with an interpolation has
  // none. The view returned points into the line, so it is valid only while the line is unchanged.
  if (line.empty() || line[0].interpolation) return {};
  std::string_view text = line[0].text;
  size_t n = 0;
  while (n < text.size() && is_blank_char(text[n])) ++n;
  return text.substr(0, n);
}

// Whether the line ends in a line continuation: an odd run of backslashes
// before its line break, in content whose escapes are decoded.
bool ends_in_continuation(const Line& line) {
  if (line.empty() || line.back().interpolation) return false;
  std::string_view text = line.back().text;
  // The line feed has been split off already, so the run is counted from the very end. One
  // backslash continues the line; two are an escaped backslash and do not.
  size_t run = 0;
  while (run < text.size() && text[text.size() - 1 - run] == '\\') ++run;
  return run % 2 == 1;
}

// Whether the text ends in a line feed that a backslash continues.
bool ends_with_continued_break(std::string_view text) {
  if (!text.ends_with('\n')) return false;
  // Here the feed is still in the text, so the count starts at the character before it.
  size_t run = 0;
  while (run + 1 < text.size() && text[text.size() - 2 - run] == '\\') ++run;
  return run % 2 == 1;
}

// The line after a continuation gives no indentation: the continuation
// removes its leading blanks anyway.
std::string common_indent(const std::vector<Line>& lines, bool raw) {
  std::optional<std::string_view> common;
  // The first line follows the opening delimiter directly, so its blanks are content and not
  // indentation.
  for (size_t i = 1; i < lines.size(); ++i) {
    // Blank lines have no say, except the last one: its blanks stand before the closing delimiter
    // and do limit the indentation.
    if (i + 1 != lines.size() && !line_counts(lines[i])) continue;
    if (!raw && ends_in_continuation(lines[i - 1])) continue;
    std::string_view indent = line_indent(lines[i]);
    if (!common) {
      common = indent;
      continue;
    }
    // Shortens the prefix to what both lines share, character by character. A tab and a space do
    // not match, so a line indented by a tab and one indented by spaces have nothing in common.
    size_t n = 0;
    while (n < common->size() && n < indent.size() && (*common)[n] == indent[n]) ++n;
    common = common->substr(0, n);
  }
  return common ? std::string(*common) : std::string();
}

bool all_empty_texts(const Line& line) {
  for (const Segment& segment : line)
    if (segment.interpolation || !segment.text.empty()) return false;
  return true;
}

// The segments of the lines without their common indentation, each line but
// the last ending in a line feed, the blank opening line dropped.
std::vector<Segment> dedented_segments(std::vector<Line> lines, bool raw) {
  // Measured on the untouched lines, before the loop starts erasing blanks from them.
  size_t indent = common_indent(lines, raw).size();
  std::vector<Segment> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    Line& line = lines[i];
    bool last = i + 1 == lines.size();
    // Skipping the line also drops its line break, so a break right after the opening delimiter
    // leaves no trace. A first line that holds blanks is not empty and is kept.
    if (i == 0 && all_empty_texts(line)) continue;
    if (i > 0 && !line.empty() && !line[0].interpolation) {
      std::string& text = line[0].text;
      // Removes at most the common indentation and stops at the first nonblank. Lines that were
      // left out of the calculation may have fewer blanks and simply lose those they have.
      size_t n = 0;
      while (n < indent && n < text.size() && is_blank_char(text[n])) ++n;
      text.erase(0, n);
    }
    if (!last) {
      // The break joins the text before it so that both end up in one atom; after an interpolation
      // it needs a segment of its own.
      if (!line.empty() && !line.back().interpolation)
        line.back().text += '\n';
      else
        line.push_back({false, "\n"});
    }
    for (Segment& segment : line) out.push_back(std::move(segment));
  }
  return out;
}

// Each text segment as written: raw content (prefixed strings, commands),
// and decoded content whose bytes are not UTF-8.
Texts segments_as_written(std::vector<Segment> segments, bool raw) {
  Texts out;
  for (Segment& segment : segments) {
    if (segment.interpolation)
      out.push_back(std::move(segment.text));
    else if (!segment.text.empty())
      out.push_back(quote_triple(segment.text, raw));
  }
  // Content without any segment left still has to give one atom, the empty string.
  if (out.empty()) out.push_back("\"\"");
  return out;
}

Texts dedent_lines(std::vector<Line> lines, bool raw) {
  return segments_as_written(dedented_segments(std::move(lines), raw), raw);
}

// Decoded content: the text of each line (and of the lines that a line
// continuation joins to it) unescaped, one atom per piece; an invalid escape
// marks its text, and bytes that are not UTF-8 leave the content as written.
std::optional<Texts> decoded_triple_items(const std::vector<Segment>& segments) {
  Texts out;
  std::string pending;  // lines that continuations join
  bool invalid_utf8 = false;
  auto decode = [&](std::string_view text) {
    if (text.empty()) return;
    // Without a backslash the text (of a valid source) is its own value.
    if (text.find('\\') == std::string_view::npos) {
      out.push_back(quote_decoded(text));
    } else if (judge_string_content(text).fault == ContentFault::InvalidEscape) {
      out.push_back("(ErrorInvalidEscapeSequence)");
    } else if (auto parts = unescape_string_parts(text)) {
      // One text can yield several parts, each of which becomes its own atom; empty parts are
      // dropped.
      for (const std::string& part : *parts)
        if (!part.empty()) out.push_back(quote_decoded(part));
    } else {
      // Only recorded here. The walk goes on, but its result is thrown away at the end and the
      // caller then writes all segments undecoded.
      invalid_utf8 = true;
    }
  };
  auto flush = [&] {
    decode(pending);
    pending.clear();
  };
  for (const Segment& segment : segments) {
    if (segment.interpolation) {
      // Joined text has to be written out before the interpolation, or the items would change
      // their order.
      flush();
      out.push_back(segment.text);
    } else if (pending.empty() && !ends_with_continued_break(segment.text)) {
      decode(segment.text);
    } else {
      // A continuation removes the break and the leading blanks of the next line, so both lines
      // must be unescaped as one text: a line with "a" and a final backslash, followed by "b",
      // decodes to "ab". Collecting goes on while the joined text still ends in a continued break.
      pending += segment.text;
      if (!ends_with_continued_break(pending)) flush();
    }
  }
  // The last line may still be pending when the segments run out.
  flush();
  if (invalid_utf8) return std::nullopt;
  if (out.empty()) out.push_back("\"\"");
  return out;
}

std::optional<std::string_view> first_token_text(const SyntaxNode& node, K kind) {
  for (const SyntaxElement& child : node.children_with_tokens())
    if (child.is_token() && child.kind() == kind) return child.as_token().text();
  return std::nullopt;
}

std::optional<std::string_view> number_suffix_text(const SyntaxNode& node) {
  for (const SyntaxElement& child : node.children_with_tokens())
    if (child.is_token() && (child.kind() == K::INTEGER || child.kind() == K::FLOAT || child.kind() == K::FLOAT32))
      return child.as_token().text();
  return std::nullopt;
}

bool is_triple(const SyntaxNode& node, K open_kind) {
  // A single delimiter has one character and a triple one three; a node without an opening
  // delimiter counts as not triple.
  std::optional<std::string_view> open = first_token_text(node, open_kind);
  return open && open->size() > 2;
}

std::string cmd_content_text(const SyntaxNode& node) {
  // Interpolations in a command are not projected. Their source text is put back in its place, so
  // the content reads as it was written.
  std::string out;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_token() && child.kind() == K::STRING_CONTENT)
      out += child.as_token().text();
    else if (child.is_node() && child.kind() == K::INTERPOLATION)
      out += child.as_node().text();
  }
  return out;
}

std::vector<Line> cmd_lines(std::string_view text) {
  // Starts with one empty line because append_split continues the last line it finds.
  std::vector<Line> lines(1);
  append_split(lines, text);
  return lines;
}

// The content around each `$` that starts no interpolation ("cost $5" gives
// "cost " and "5"), the `$` left out.
std::vector<std::string_view> split_at_bare_dollars(std::string_view content) {
  std::vector<std::string_view> pieces;
  if (content.find('$') == std::string_view::npos) {
    pieces.push_back(content);
    return pieces;
  }
  size_t start = 0;
  for (size_t at = find_bare_dollar(content); at != std::string_view::npos; at = find_bare_dollar(content, at + 1)) {
    pieces.push_back(content.substr(start, at - start));
    start = at + 1;
  }
  // The rest is added even when empty, so there is one piece more than there are bare dollars:
  // "$5" gives "" and "5". The callers rely on this when they put an error before each piece but
  // the first.
  pieces.push_back(content.substr(start));
  return pieces;
}

// The items of a single-quoted string without prefix.
Texts plain_string_items(Projector& p, const SyntaxNode& n) {
  // Interpolations are projected once, also when the fallback walks again.
  std::vector<std::string> interpolations;
  Texts items;
  bool invalid_utf8 = false;
  for (const SyntaxElement& child : n.children_with_tokens()) {
    if (child.is_node() && child.kind() == K::INTERPOLATION) {
      interpolations.push_back(p.interpolation_content(child.as_node(), true));
      // Kept in two places: the items may be discarded below, the projected text is used again.
      items.push_back(interpolations.back());
      continue;
    }
    if (!child.is_token() || child.kind() != K::STRING_CONTENT) continue;
    std::vector<std::string_view> pieces = split_at_bare_dollars(child.as_token().text());
    for (size_t i = 0; i < pieces.size() && !invalid_utf8; ++i) {
      if (i > 0) items.push_back("(error)");
      std::string_view content = pieces[i];
      if (judge_string_content(content).fault == ContentFault::InvalidEscape) {
        // Only this piece is replaced by the error; the pieces and interpolations around it keep
        // their own items.
        items.push_back("(ErrorInvalidEscapeSequence)");
        continue;
      }
      auto parts = unescape_string_parts(content);
      if (!parts) {
        invalid_utf8 = true;
        break;
      }
      for (const std::string& part : *parts)
        if (!part.empty()) items.push_back(quote_decoded(part));
    }
    // The break above leaves just the loop over the pieces. This one ends the walk, since the
    // whole string is now written in another way.
    if (invalid_utf8) break;
  }
  if (invalid_utf8) {
    // Starts over so that decoded and undecoded pieces are not mixed in one string. The pieces are
    // now put between quotes exactly as they stand in the source.
    items.clear();
    size_t next = 0;
    for (const SyntaxElement& child : n.children_with_tokens()) {
      if (child.is_token() && child.kind() == K::STRING_CONTENT) {
        std::vector<std::string_view> pieces = split_at_bare_dollars(child.as_token().text());
        for (size_t i = 0; i < pieces.size(); ++i) {
          if (i > 0) items.push_back("(error)");
          if (!pieces[i].empty()) items.push_back(concat({"\"", pieces[i], "\""}));
        }
      } else if (child.is_node() && child.kind() == K::INTERPOLATION) {
        // The first walk may have stopped before this interpolation, in which case it is projected
        // now. Both walks visit the children in the same order, so the index finds the matching
        // text.
        if (next == interpolations.size()) interpolations.push_back(p.interpolation_content(child.as_node(), true));
        items.push_back(interpolations[next++]);
      }
    }
  }
  if (items.empty()) items.push_back("\"\"");
  return items;
}

// The items of triple-quoted string content, indentation removed. A `$`
// that starts no interpolation stands as "(error)" in its place.
Texts triple_string_lines(Projector& p, const SyntaxNode& n, bool raw) {
  std::vector<Line> lines(1);
  for (const SyntaxElement& child : n.children_with_tokens()) {
    if (child.is_token() && child.kind() == K::STRING_CONTENT) {
      std::string_view text = child.as_token().text();
      if (raw) {
        append_split(lines, normalize_newlines(unescape_raw_content(text)));
        continue;
      }
      std::vector<std::string_view> pieces = split_at_bare_dollars(text);
      for (size_t i = 0; i < pieces.size(); ++i) {
        // Entered as an interpolation so that it is not quoted later, counts as content when
        // indentation is measured, and keeps the blanks behind it from being taken for
        // indentation.
        if (i > 0) lines.back().push_back({true, "(error)"});
        append_split(lines, normalize_newlines(pieces[i]));
      }
    } else if (child.is_node() && child.kind() == K::INTERPOLATION) {
      lines.back().push_back({true, p.interpolation_content(child.as_node(), true)});
    }
  }
  // Dedenting comes before unescaping, so a tab or line break written as an escape neither counts
  // as indentation nor splits a line.
  std::vector<Segment> segments = dedented_segments(std::move(lines), raw);
  if (!raw)
    if (std::optional<Texts> decoded = decoded_triple_items(segments)) return std::move(*decoded);
  return segments_as_written(std::move(segments), raw);
}

}  // namespace

// ----- numbers and characters

std::string Projector::literal(const SyntaxNode& n) {
  // Checked before the tokens are looked at, so an overflowing float with a sign gives just the
  // error, without a minus in front.
  if (errors.starts_at(ParseErrorKind::FloatOverflow, n.offset())) return "(ErrorNumericOverflow)";
  std::optional<SyntaxToken> first, second;
  size_t count = 0;
  for (const SyntaxElement& child : n.children_with_tokens()) {
    if (!child.is_token()) continue;
    if (count == 0) first = child.as_token();
    if (count == 1) second = child.as_token();
    ++count;
  }
  if (count == 0) return unsupported(K::LITERAL);
  auto atom = [this](const SyntaxToken& token) -> std::string {
    std::string_view text = token.text();
    switch (token.kind()) {
      case K::INTEGER: return without_underscores(text);
      case K::BIN_INT: return based_integer_atom(text, 2);
      case K::OCT_INT: return based_integer_atom(text, 8);
      case K::HEX_INT: return based_integer_atom(text, 16);
      case K::CHAR: return char_atom(token);
      case K::ERROR_INVALID_NUMBER: return "(ErrorInvalidNumericConstant)";
      case K::ERROR_HEX_FLOAT_NO_P: return "(ErrorHexFloatMustContainP)";
      case K::ERROR_IDENTIFIER_START: return "(ErrorIdentifierStart)";
      case K::ERROR_UNKNOWN_CHAR: return "(ErrorUnknownCharacter)";
      case K::FLOAT:
      case K::FLOAT32: return float_text_as_read(text);
      case K::TRUE_KW: return "true";
      case K::FALSE_KW: return "false";
      default: return std::string(text);
    }
  };
  // Two tokens are a sign and a number. Both the ASCII minus and U+2212 are written as "-"; any
  // other first token is dropped, so +1 gives 1. The sign stays outside the converted number:
  // -0b101 gives -0x05.
  if (count == 2) {
    std::string_view sign = first->text();
    if (sign == "-" || sign == "\u2212") return concat({"-", atom(*second)});
    return atom(*second);
  }
  return atom(*first);
}

std::string Projector::char_atom(const SyntaxToken& token) {
  std::string_view t = token.text();
  bool unterminated = errors.zero_width(ParseErrorKind::UnterminatedLiteral, token.offset());
  std::string_view content;
  if (unterminated) {
    // With nothing behind the opening quote there is no content to judge, so the plain error is
    // given instead of an empty character.
    if (t.empty() || t == "'") return "(char (error))";
    content = t.starts_with('\'') ? t.substr(1) : t;
  } else {
    std::optional<std::string_view> closed = closed_character_content(t);
    if (!closed) return "(char (error))";
    content = *closed;
  }
  return char_content_atom(content, unterminated);
}

// ----- strings and commands

std::string Projector::string_literal(const SyntaxNode& n) {
  std::optional<std::string_view> prefix = first_token_text(n, K::STRING_PREFIX);
  bool triple = is_triple(n, K::STRING_DELIM_OPEN);
  if (!prefix) {
    if (triple) return sexpr_list("string-s", annotate_unterminated(n, triple_string_lines(*this, n, false)));
    return sexpr_list("string", annotate_unterminated(n, plain_string_items(*this, n)));
  }
  // With a prefix the content is treated as raw: escapes are not decoded and interpolations are
  // not projected, since the macro is to receive the text.
  std::string body =
      triple
          ? sexpr_list("string-s-r", annotate_unterminated(n, triple_string_lines(*this, n, true)))
          : sexpr_list("string-r", annotate_unterminated(n, {quote_raw(unescape_raw_content(string_content_text(n)))}));
  Texts items{concat({"@", *prefix, "_str"}), std::move(body)};
  // A word suffix becomes a quoted string argument and a numeric one a bare number. The word is
  // looked for first.
  if (std::optional<std::string_view> suffix = first_token_text(n, K::STRING_SUFFIX))
    items.push_back(quote_raw(*suffix));
  else if (std::optional<std::string_view> number = number_suffix_text(n))
    items.push_back(float_text_as_read(*number));
  return sexpr_list("macrocall", std::move(items));
}

std::string Projector::cmd_literal(const SyntaxNode& n) {
  std::string content = cmd_content_text(n);
  std::string body =
      is_triple(n, K::CMD_DELIM_OPEN)
          ? sexpr_list("cmdstring-s-r",
                       annotate_unterminated(n, dedent_lines(cmd_lines(normalize_newlines(content)), true)))
          : sexpr_list("cmdstring-r", annotate_unterminated(n, {quote_raw(content)}));
  std::optional<std::string_view> prefix = first_token_text(n, K::STRING_PREFIX);
  if (!prefix) return body;
  Texts items{concat({"@", *prefix, "_cmd"}), std::move(body)};
  if (std::optional<std::string_view> suffix = first_token_text(n, K::STRING_SUFFIX)) {
    // A suffix token that begins with a digit stands for a number and is written without quotes.
    bool digit = !suffix->empty() && (*suffix)[0] >= '0' && (*suffix)[0] <= '9';
    items.push_back(digit ? std::string(*suffix) : quote_raw(*suffix));
  } else if (std::optional<std::string_view> number = number_suffix_text(n)) {
    items.push_back(float_text_as_read(*number));
  }
  return sexpr_list("macrocall", std::move(items));
}

// ----- interpolation

std::string Projector::interpolation(const SyntaxNode& n) {
  std::string content = interpolation_content(n, false);
  if (!content.empty()) return concat({"($ ", content, ")"});
  // Without content the parenthesis tells the two cases apart: "$()" keeps an empty list, a lone
  // "$" is written as the bare sign.
  for (const SyntaxElement& child : n.children_with_tokens())
    if (child.is_token() && child.kind() == K::LPAREN) return "($ )";
  return "$";
}

std::string Projector::interpolation_content(const SyntaxNode& n, bool error_mode) {
  if (SyntaxNode inner = n.first_child()) {
    // Inside strings, parentheses that hold a tuple, a block or a generator are no valid
    // interpolation, so their parts are listed under an error. Outside strings the same nodes are
    // projected normally.
    if (error_mode) {
      switch (inner.kind()) {
        case K::TUPLE_EXPR: return sexpr_list("error", argument_list_items(inner));
        case K::PAREN_BLOCK: return sexpr_list("error", paren_block_items(inner));
        case K::GENERATOR: return sexpr_list("error", {generator(inner)});
        default: break;
      }
    }
    return node(inner);
  }
  for (const SyntaxElement& child : n.children_with_tokens())
    if (child.is_token() && child.kind() == K::IDENT) return normalize_identifier(child.as_token().text());
  // Empty text tells interpolation() that nothing followed the dollar sign.
  return {};
}

}  // namespace quelm::sexpr
