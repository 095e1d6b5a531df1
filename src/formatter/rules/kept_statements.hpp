#pragma once
// The statements that hold a syntax error keep their source text exactly:
// formatting must not turn the line the user is typing into other code
// (`g(a,]b)` into `g(a, b)`) or join and move what the parser could not
// place. Everything around them is laid out as usual.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/parse.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// The order of ranges: by start, then by end.
inline bool starts_before(syntax::TextRange a, syntax::TextRange b) {
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

// The ranges of the statements (the child nodes of the file or of a block)
// that hold `errors`, sorted and without repeats: for each error the
// innermost statement containing it, or, at top level, every statement it
// reaches. A statement that runs through the line break and indentation
// before its block's closer (`y = (1 +` before `end`) gives way to the
// statement around that block, so the closer stays where it was typed.
std::vector<syntax::TextRange> statements_holding_errors(const syntax::SyntaxNode& root,
                                                         std::span<const syntax::ParseError> errors);

// Whether `text`, formatted from the tree of `root`, holds the source of each
// of the statements kept as written, `kept`, up to its final blanks, one
// after another (line endings aside: the chosen one applies to the whole
// text).
bool holds_kept_statements(const syntax::SyntaxNode& root, std::span<const syntax::TextRange> kept,
                           std::string_view text);

// Whether `node` stands in a file or a block: a statement.
bool is_statement(const syntax::SyntaxNode& node);

// The node's tokens as written, those that start before `end` only.
Doc source_text_doc(FormatContext& context, const syntax::SyntaxNode& node, uint32_t end = UINT32_MAX);

// The node's last token other than spaces and line breaks; none when it has
// none. What follows it in the node is the lines' own layout to place.
syntax::SyntaxToken last_token_before_final_blanks(const syntax::SyntaxNode& node);

}  // namespace quelm::format
