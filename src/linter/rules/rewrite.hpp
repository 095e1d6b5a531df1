#pragma once
// Pieces that fixes are built from: node texts, the guard against dropping
// a comment, and the turning of regular-expression text into a plain string
// literal.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "syntax/syntax_tree.hpp"

namespace quelm::linter::rules::rewrite {

// A half-open byte range of the file whose text a replacement reuses.
struct KeptRange {
  uint32_t start;
  uint32_t end;
};

// Whether the text holds one of `$ ( ) * + . ? [ \ ] ^ { | }`; any escape
// counts, being a backslash. False for the empty text.
bool has_regex_metacharacter(std::string_view text);

// The text between two double quotes, when it holds no line feed, carriage
// return, double quote, `$` or backslash (so no escaping is needed); else
// none.
std::optional<std::string> as_plain_string_literal(std::string_view text);

// The node's full source text, comments included; none when it holds a line
// feed, so that a one-line message can quote it or fall back.
std::optional<std::string> node_text(const syntax::SyntaxNode& node);

// Whether a rewrite of the node that keeps only the given ranges (ascending,
// each inside the node) could drop a comment: a `#` in any stretch between
// them, also one inside a string there. True as well for ranges out of
// order, overlapping or outside the node. With no ranges the whole node is
// searched.
bool has_comment_outside(const syntax::SyntaxNode& node, std::span<const KeptRange> kept);

}  // namespace quelm::linter::rules::rewrite
