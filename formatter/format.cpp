#include "formatter/format.hpp"

#include <utility>

#include "formatter/core/doc.hpp"
#include "formatter/core/printer.hpp"
#include "formatter/rules/context.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {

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
  return std::move(*ended);
}

}  // namespace quelm::format
