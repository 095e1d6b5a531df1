// Line comments ("# ...") and nested block comments ("#= ... =#").

#include <cstring>

#include "syntax/lexer/lexer_state.hpp"

namespace quelm::syntax {
namespace lexing {
namespace {

struct BlockCommentScan {
  uint32_t end;
  bool closed;
};

// Scans a block comment whose "#=" starts at `start`. Nesting is a counter,
// never recursion: "=#" (tested first, at a "=") closes a level and "#="
// opens one, each pair consumed whole, so "#==#" is complete.
BlockCommentScan scan_block_comment(const unsigned char* data, uint32_t size, uint32_t start) {
  uint32_t depth = 1;
  uint32_t i = start + 2;
  while (i + 1 < size) {
    unsigned char b = data[i];
    if (b == '=' && data[i + 1] == '#') {
      i += 2;
      if (--depth == 0) return {i, true};
    } else if (b == '#' && data[i + 1] == '=') {
      i += 2;
      ++depth;
    } else {
      ++i;
    }
  }
  return {size, false};
}

}  // namespace

void lex_line_comment(Lexer& lx) {
  // The line's end is found with memchr; a carriage return before it ends
  // the comment as well.
  const unsigned char* from = lx.data + lx.pos + 1;
  size_t rest = lx.size - (lx.pos + 1);
  const void* newline = std::memchr(from, '\n', rest);
  size_t length = newline ? static_cast<size_t>(static_cast<const unsigned char*>(newline) - from) : rest;
  if (const void* cr = std::memchr(from, '\r', length))
    length = static_cast<size_t>(static_cast<const unsigned char*>(cr) - from);
  lx.emit(lx.pos + 1 + static_cast<uint32_t>(length), TokenKind::COMMENT);
}

void lex_block_comment(Lexer& lx) {
  lx.emit(scan_block_comment(lx.data, lx.size, lx.pos).end, TokenKind::BLOCK_COMMENT);
}

}  // namespace lexing

bool block_comment_is_closed(std::string_view comment_text) {
  if (comment_text.size() < 4 || !comment_text.starts_with("#=")) return false;
  auto scan = lexing::scan_block_comment(reinterpret_cast<const unsigned char*>(comment_text.data()),
                                         static_cast<uint32_t>(comment_text.size()), 0);
  return scan.closed && scan.end == comment_text.size();
}

}  // namespace quelm::syntax
