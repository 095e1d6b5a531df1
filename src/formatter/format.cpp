#include "formatter/format.hpp"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "formatter/core/doc.hpp"
#include "formatter/core/parse_memory.hpp"
#include "formatter/core/printer.hpp"
#include "formatter/rules/context.hpp"
#include "formatter/rules/kept_statements.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// A byte-order mark that starts the text is whitespace to the parser, and
// the layout drops whitespace at a file's start; an editor that wrote it
// expects it kept.
bool starts_with_byte_order_mark(const syntax::SyntaxNode& root) {
  syntax::SyntaxToken first = root.first_token();
  return first && first.text().starts_with(BYTE_ORDER_MARK);
}

// In a text that ends inside a literal or comment left open, what the layout
// writes after the last token lands inside it: the line break and
// indentation before the closer of a list that is not there (`(;#⏎"`).
void drop_blanks_after_last_token(std::string& printed, const syntax::SyntaxNode& root) {
  syntax::SyntaxToken last = root.last_token();
  if (!last || !final_line_break_changes_parse(root)) return;
  while (!printed.ends_with(last.text()) && (printed.ends_with(' ') || printed.ends_with('\n'))) printed.pop_back();
}

// The passes a text with syntax errors gets, after its first, to settle.
constexpr int SETTLING_PASSES = 3;

// A text with syntax errors may parse otherwise once laid out (what a layout
// writes after a construct left open can land inside it), so its formatted
// text is formatted again until it stays the same: formatting the output
// once more then changes nothing. A text that does not settle within a few
// passes is kept as written, which formats to itself the same way. So is
// one whose later passes lose a statement the first kept as written: read
// anew, what they find broken may be other statements (laid out, the
// statement before may read on into it).
FormatResult settle(std::string_view text, const syntax::SyntaxNode& root, std::span<const syntax::TextRange> kept,
                    std::string formatted, const FormatOptions& options) {
  if (formatted == text) return formatted;
  for (int pass = 0; pass < SETTLING_PASSES; ++pass) {
    syntax::ParseResult parsed = syntax::parse_source(formatted);
    FormatResult again = format_tree(parsed.root, options, parsed.errors);
    if (!again) return again;
    if (*again == formatted)
      return pass == 0 || holds_kept_statements(root, kept, *again) ? std::move(again) : std::string(text);
    formatted = std::move(*again);
  }
  return std::string(text);
}

// The memos of the layout are dropped before the printer starts, so that
// they and the printer's tables are never held at once.
Doc layout_root(DocArena& arena, const syntax::SyntaxNode& root, std::vector<syntax::TextRange> kept) {
  FormatContext context(arena, root);
  context.keep_as_written(std::move(kept));
  return format_root(context, root);
}

FormatResult layout_tree(const syntax::SyntaxNode& root, const FormatOptions& options,
                         std::vector<syntax::TextRange> kept);

}  // namespace

FormatResult format_source(std::string_view text, const FormatOptions& options) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  return_parse_memory(text);
  return format_parsed(text, parsed, options);
}

FormatResult format_parsed(std::string_view text, const syntax::ParseResult& parsed, const FormatOptions& options) {
  if (parsed.errors.empty()) return layout_tree(parsed.root, options, {});
  std::vector<syntax::TextRange> kept = statements_holding_errors(parsed.root, parsed.errors);
  FormatResult formatted = layout_tree(parsed.root, options, kept);
  if (!formatted) return formatted;
  return settle(text, parsed.root, kept, std::move(*formatted), options);
}

FormatResult format_tree(const syntax::SyntaxNode& root, const FormatOptions& options,
                         std::span<const syntax::ParseError> errors) {
  std::vector<syntax::TextRange> kept;
  if (!errors.empty()) kept = statements_holding_errors(root, errors);
  return layout_tree(root, options, std::move(kept));
}

namespace {

FormatResult layout_tree(const syntax::SyntaxNode& root, const FormatOptions& options,
                         std::vector<syntax::TextRange> kept) {
  DocArena arena(root.text_len());
  Doc doc = layout_root(arena, root, std::move(kept));
  Expected<std::string, OutputTooLarge> printed = print_doc(arena, doc, options, 0);
  if (!printed) return FormatResult(std::unexpect, OutputTooLarge{});
  drop_blanks_after_last_token(*printed, root);
  Expected<std::string, OutputTooLarge> ended =
      apply_line_ending(std::move(*printed), chosen_line_ending(options.line_ending, root));
  if (!ended) return FormatResult(std::unexpect, OutputTooLarge{});
  if (starts_with_byte_order_mark(root) && !ended->starts_with(BYTE_ORDER_MARK)) {
    // No 32-bit offset reaches a text of 4 GiB.
    if (ended->size() + BYTE_ORDER_MARK.size() >= (uint64_t{1} << 32))
      return FormatResult(std::unexpect, OutputTooLarge{});
    ended->insert(0, BYTE_ORDER_MARK);
  }
  return std::move(*ended);
}

}  // namespace

}  // namespace quelm::format
