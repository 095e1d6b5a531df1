/*
 * Turns a typed escape into completion items by prefix search in the LaTeX and emoji tables. Both
 * searches compare the backslash too, and all the items share one edit range that covers the whole
 * escape.
 */
#include "ide/completion/escape_completion.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace quelm::ide {
namespace {

CompletionItem escape_item(const EscapePair& pair, const protocol::LspRange& range) {
  return CompletionItem{
      .label = std::string(pair.name),
      .kind = CompletionKind::Text,
      .detail = std::string(pair.symbol),
      .documentation = escape_documentation(pair.symbol),
      .filter_text = std::string(pair.name),
      .text_edit = protocol::TextEdit{range, std::string(pair.symbol)},
      .data = std::nullopt,
  };
}

}  // namespace

std::span<const EscapePair> escapes_with_prefix(std::span<const EscapePair> table, std::string_view prefix) {
  // Needs a table sorted by name. The first search finds the first name not less than the prefix;
  // names that begin with the prefix follow it without a gap, so the second finds where they end.
  auto first = std::ranges::partition_point(table, [&](const EscapePair& pair) { return pair.name < prefix; });
  auto last =
      std::partition_point(first, table.end(), [&](const EscapePair& pair) { return pair.name.starts_with(prefix); });
  return {first, last};
}

std::string escape_documentation(std::string_view symbol) {
  std::string out = fmt::format("`{}`", symbol);
  for (size_t at = 0; at < symbol.size();) {
    utf8::Decoded decoded = utf8::decode(symbol, at);
    // Pads to four hex digits but does not cut longer values: U+03B1, U+1F355.
    fmt::format_to(std::back_inserter(out), " U+{:04X}", static_cast<uint32_t>(decoded.code_point));
    // An undecodable byte advances by one, or the loop would not end.
    at += decoded.length == 0 ? 1 : decoded.length;
  }
  return out;
}

std::vector<CompletionItem> latex_emoji_completions(const text::LineIndex& index, uint32_t start, uint32_t end,
                                                    text::PositionEncoding encoding) {
  // Requires start <= end, with start inside the text.
  std::string_view escape = index.text().substr(start, end - start);
  std::span<const EscapePair> latex = escapes_with_prefix(latex_escapes(), escape);
  std::span<const EscapePair> emoji;
  // A lone backslash searches only the LaTeX table; emoji join from "\:" on.
  if (escape.size() > 1 && escape.starts_with("\\:")) emoji = escapes_with_prefix(emoji_escapes(), escape);
  std::vector<CompletionItem> items;
  if (latex.empty() && emoji.empty()) return items;
  protocol::LspRange range = protocol::lsp_range(index, start, end, encoding);
  items.reserve(latex.size() + emoji.size());
  for (const EscapePair& pair : latex) items.push_back(escape_item(pair, range));
  for (const EscapePair& pair : emoji) items.push_back(escape_item(pair, range));
  return items;
}

}  // namespace quelm::ide
