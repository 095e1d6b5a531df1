#pragma once
// Statement sequences: the lines of a file or of a block body, laid out one
// statement per line with their comments and blank lines.

#include <optional>
#include <span>
#include <vector>

#include "formatter/core/comments.hpp"
#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// How a statement reaches out to the statements after it once the ";"
// between them is gone.
enum class OpenEnd : uint8_t {
  None,
  // A plain string literal (`"a"`, not `raw"a"`): the docstring of a
  // statement on its line or the next.
  PlainString,
  // A trailing comma (`l,`) or a bare colon (`x = :`): the next statement,
  // across any blank and comment lines, would be the tuple's next item or
  // the quoted expression.
  Continued,
};

// One source line of a statement sequence.
struct StatementLine {
  DocList docs;
  std::optional<CommentText> comment;
  // The smallest source range holding the line's statements, its recorded
  // semicolon and its comment; none while the line has none of them.
  std::optional<syntax::TextRange> range;
  // The last statement is followed by ";" (recorded only at top level).
  bool trailing_semicolon = false;
  // What the last statement would take in if the ";" after it went.
  OpenEnd open_end = OpenEnd::None;
  // A ";" stands after the last statement, or anywhere on a line without one.
  bool semicolon = false;

  bool empty() const { return docs.empty() && !comment; }
};

// The first and the last non-empty line of a sequence.
struct LineSpan {
  size_t first = 0;
  size_t last = 0;
};

// The layout of `node` without the blanks it ends with when the node's last
// token is trivia. The statements that take every token up to a terminator
// (`return x  # c`, `using A  # c`) and constructs cut short (`f(x` and a line
// break) end with trivia; whoever writes what follows them (a comment after
// one space, " end", the line break) drops it, or every pass would add to it.
Doc without_trailing_trivia(DocArena& arena, const syntax::SyntaxNode& node, Doc doc);

// Whether the node ends with blanks after a line comment, which its layout
// keeps: a construct left open (`[a b  # c` and a line break) takes in the
// line break that ends the text.
bool ends_after_line_comment(const syntax::SyntaxNode& node);

// None when every line is empty.
std::optional<LineSpan> non_empty_span(std::span<const StatementLine> lines);

// The lines of a ROOT or BLOCK node; none when a child cannot be placed (two
// comments on a line, a statement after a comment or after another
// statement without ";", a token other than trivia).
std::optional<std::vector<StatementLine>> collect_items(FormatContext& context, const syntax::SyntaxNode& node);

// Adds the children of `node` to `lines`; false when one cannot be placed.
bool collect_lines(FormatContext& context, const syntax::SyntaxNode& node, std::vector<StatementLine>& lines,
                   bool& on_line, bool in_toplevel_semicolon);

// Appends the layout of lines[first..last] (both non-empty): a HardLine
// before each statement and comment line, one LiteralLine for each run of
// empty lines between them.
void push_line_layout(FormatContext& context, std::span<const StatementLine> lines, size_t first, size_t last,
                      DocList& out);

// The body of a block, starting with a line break (to be indented by the
// caller), or with the comment that ends the opener's line when only a
// comment stands there; none when the lines were refused or are all empty.
std::optional<Doc> format_block_body(FormatContext& context, const syntax::SyntaxNode& block);

// Whether every direct child is WHITESPACE, NEWLINE or SEMICOLON.
bool block_is_blank(const syntax::SyntaxNode& node);

// Appends Indent(body), HardLine and "end", or " end" for a blank block;
// false, appending nothing, when the body was refused.
bool push_block_and_end(FormatContext& context, DocList& list, const syntax::SyntaxNode& block);

}  // namespace quelm::format
