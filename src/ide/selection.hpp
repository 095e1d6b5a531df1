#pragma once
// Expanding selections: for each position the chain of ever larger byte
// ranges an editor walks through, from the token under the cursor up to the
// whole document; inside a docstring the chain starts in its markup, inside
// Julia code of a docstring's fenced block in that code.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

// Innermost first; each entry strictly contains the one before it.
using RangeChain = std::vector<syntax::TextRange>;

// From the token at the offset up to the root.
RangeChain range_chain(const syntax::SyntaxNode& root, uint32_t offset);

// One chain per byte offset, in the offsets' order.
std::vector<RangeChain> selection_chains(const syntax::SyntaxNode& root,
                                         std::span<const semantic::DocstringEntry> docstrings,
                                         std::span<const uint32_t> offsets);
std::vector<RangeChain> selection_chains_in_text(std::string_view text, std::span<const uint32_t> offsets);

}  // namespace quelm::ide
