// Locations and docstrings of the records a walk makes.

#include "semantic/summary/summary_walker.hpp"
#include "syntax/docstring.hpp"

namespace quelm::semantic::summary {

// Uses the path the context holds at the moment of the call. The include walk swaps that path for
// each file it enters, so a location must be made while its file is still being walked.
SourceLocation location_of(const SummaryContext& context, syntax::TextRange range) {
  return {context.path, range.start, range.end};
}

std::optional<SummaryDocstring> item_docstring(const SummaryContext& context, const SyntaxNode& literal) {
  auto text = syntax::docstring_text(literal);
  if (!text) return std::nullopt;
  return SummaryDocstring{std::move(text->text), location_of(context, literal.range())};
}

DocumentedItem documented_item(const SummaryContext& context, const SyntaxNode& node) {
  syntax::DocstringParts parts = syntax::docstring_parts(node);
  // In a dispatch-only walk only the text is left out. The documented item is still unwrapped
  // below, so the definition under a docstring is found either way.
  auto docstring = [&](const SyntaxNode& literal) {
    return context.dispatch_only ? std::nullopt : item_docstring(context, literal);
  };
  if (const auto* documented = std::get_if<syntax::DocNode>(&parts)) {
    return {documented->documented, docstring(documented->literal)};
  }
  if (const auto* call = std::get_if<syntax::DocMacroCall>(&parts)) {
    return {call->target, docstring(call->literal)};
  }
  // An item without a docstring comes back as the node itself, so callers handle both cases alike.
  return {node, std::nullopt};
}

}  // namespace quelm::semantic::summary
