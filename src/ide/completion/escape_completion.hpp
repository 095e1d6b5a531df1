#pragma once
// Unicode input by escape name: "\alpha" offers α, "\:pizza:" offers 🍕. The
// escape being typed is looked up as a prefix of the names in the two sorted
// tables; the matches come in table order, LaTeX names first.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ide/completion/completion_item.hpp"
#include "ide/completion/escape_tables.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The run of pairs whose names begin with `prefix`: two binary searches.
std::span<const EscapePair> escapes_with_prefix(std::span<const EscapePair> table, std::string_view prefix);

// "`α` U+03B1": the symbol between backticks and its code points.
std::string escape_documentation(std::string_view symbol);

// The items for the escape from `start` (the backslash) to `end` (the
// cursor) of the index's text; each edit replaces the whole escape by its
// symbol, its range taken from `index` in `encoding`.
std::vector<CompletionItem> latex_emoji_completions(const text::LineIndex& index, uint32_t start, uint32_t end,
                                                    text::PositionEncoding encoding);

}  // namespace quelm::ide
