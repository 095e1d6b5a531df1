/*
 * Small text checks and builders for rewrites, in which each function gives up when its result
 * could go wrong: a string that would need escaping, a quote spanning lines, a lost comment. They
 * read a copy of the node's text and leave the tree alone.
 */
#include "linter/rules/rewrite.hpp"

#include <cstring>

namespace quelm::linter::rules::rewrite {

namespace {

// memchr scans many bytes at a time and answers as a byte loop would.
bool holds_byte(std::string_view text, char byte) {
  // An empty view may hold a null pointer, which memchr must not get even with length zero.
  return !text.empty() && std::memchr(text.data(), byte, text.size()) != nullptr;
}

}  // namespace

bool has_regex_metacharacter(std::string_view text) {
  return text.find_first_of("$()*+.?[\\]^{|}") != std::string_view::npos;
}

std::optional<std::string> as_plain_string_literal(std::string_view text) {
  if (text.find_first_of("\n\r\"$\\") != std::string_view::npos) return std::nullopt;
  std::string literal;
  literal.reserve(text.size() + 2);
  literal += '"';
  literal += text;
  literal += '"';
  return literal;
}

std::optional<std::string> node_text(const syntax::SyntaxNode& node) {
  std::string text = node.text();
  if (holds_byte(text, '\n')) return std::nullopt;
  return text;
}

bool has_comment_outside(const syntax::SyntaxNode& node, std::span<const KeptRange> kept) {
  syntax::TextRange range = node.range();
  std::string text = node.text();
  auto dropped = [&](uint32_t from, uint32_t to) {
    // Offsets count from the file's start but the text from the node's: for a node at 100, the
    // stretch 110..115 is substr(10, 5).
    return holds_byte(std::string_view(text).substr(from - range.start, to - from), '#');
  };
  uint32_t cursor = range.start;
  for (const KeptRange& piece : kept) {
    // Tested before the subtraction in `dropped`, which would wrap for a range that runs
    // backwards.
    if (piece.start < cursor || piece.end > range.end || piece.start > piece.end) return true;
    if (dropped(cursor, piece.start)) return true;
    cursor = piece.end;
  }
  return dropped(cursor, range.end);
}

}  // namespace quelm::linter::rules::rewrite
