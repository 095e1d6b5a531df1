#pragma once
// Whole-line folding ranges of a Julia document: block constructs, runs of
// import statements, runs of full-line comments and block comments, and the
// markup and Julia code inside docstrings, mapped back into the file.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

enum class FoldingKind : uint8_t { None, Comment, Imports, Region };

struct FoldingRange {
  uint32_t start_line = 0;
  uint32_t end_line = 0;
  FoldingKind kind = FoldingKind::None;
  friend bool operator==(const FoldingRange&, const FoldingRange&) = default;
};

// The tree, import and comment ranges; also used for code inside docstrings.
std::vector<FoldingRange> syntax_folding_ranges(const syntax::SyntaxNode& root, std::string_view text);
// The syntax ranges, then those of every docstring in the model's order.
std::vector<FoldingRange> folding_ranges(const syntax::SyntaxNode& root,
                                         std::span<const semantic::DocstringEntry> docstrings, std::string_view text);
std::vector<FoldingRange> folding_ranges_in_text(std::string_view text);

}  // namespace quelm::ide
