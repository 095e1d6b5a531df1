#include "formatter/format.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

#include "formatter/core/doc.hpp"
#include "formatter/core/printer.hpp"
#include "formatter/rules/context.hpp"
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

}  // namespace

FormatResult format_source(std::string_view text, const FormatOptions& options) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  return format_tree(parsed.root, options);
}

FormatResult format_tree(const syntax::SyntaxNode& root, const FormatOptions& options) {
  DocArena arena(root.text_len());
  FormatContext context(arena, root);
  Doc doc = format_root(context, root);
  Expected<std::string, OutputTooLarge> printed = print_doc(arena, doc, options, 0);
  if (!printed) return FormatResult(std::unexpect, OutputTooLarge{});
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

}  // namespace quelm::format
