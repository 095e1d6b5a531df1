#pragma once
// Tree walks both hierarchies share.

#include <cstdint>
#include <optional>

#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

// The node holding the token at the offset: between two tokens the right
// one's; none outside the tree.
std::optional<syntax::SyntaxNode> node_of_token_at(const syntax::SyntaxNode& root, uint32_t offset);

// Among the token at `start` and its ancestors, the node whose range is
// exactly (start, end).
std::optional<syntax::SyntaxNode> node_with_range(const syntax::SyntaxNode& root, uint32_t start, uint32_t end);
// The same from `at`, the node of the token at `start`.
std::optional<syntax::SyntaxNode> node_with_range_above(const syntax::SyntaxNode& at, uint32_t start, uint32_t end);

// `f(x)::Int where T` peels to `f(x)`.
syntax::SyntaxNode peel_signature(syntax::SyntaxNode node);

// The first child node, if any.
std::optional<syntax::SyntaxNode> first_node_child(const syntax::SyntaxNode& node);
std::optional<syntax::SyntaxNode> second_node_child(const syntax::SyntaxNode& node);

// From the last segment of a qualified name `A.B.c` up to the whole name;
// any other node stays as it is.
syntax::SyntaxNode qualified_name_of_last_segment(syntax::SyntaxNode node);

}  // namespace quelm::ide
