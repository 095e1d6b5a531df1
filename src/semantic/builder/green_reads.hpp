#pragma once
// Readers of the shapes the visiting pass meets at nearly every node, taken
// straight from the green tree: a name's identifier and a dotted name. They
// answer as the handle-based readers of syntax_readers.hpp do, without making
// a handle for each child they look at.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "semantic/builder/name_table.hpp"
#include "semantic/builder/walk_below.hpp"
#include "semantic/name.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

// An identifier token's text and its range in the file.
struct IdentifierAt {
  std::string_view text;
  syntax::TextRange range;
};

// The first IDENT token of a NAME that starts at `offset`; absent for every
// other kind, as name_token.
std::optional<IdentifierAt> name_identifier(const tree::GreenNode& name, uint32_t offset);

// The index of the node's first child node at or after `from`.
std::optional<uint32_t> node_index(const tree::GreenNode& node, uint32_t from = 0);

// The index of the node's first child node of this kind.
std::optional<uint32_t> node_index_of_kind(const tree::GreenNode& node, syntax::SyntaxKind kind);

// Whether the node is `name = value` with a plain `=`, as is_plain_name_assignment.
bool is_plain_name_assignment(const tree::GreenNode& node);

// Whether the node has a direct token of this kind.
bool has_token_child(const tree::GreenNode& node, syntax::SyntaxKind kind);

// The class of an assignment's operator, as assignment_operator_class of a handle.
AssignmentOperatorClass assignment_operator_class(const tree::GreenNode& assignment);

// Whether the left side of a plain assignment can make it a method
// definition: `f(x) = ...`, `(a ⊕ b)::T = ...`. Other targets (a name, a
// tuple, `a[i]`, `a.b`) only bind or read.
bool may_be_definition_head(const tree::GreenNode& target);

// Whether the node is a member access `a.b`, as is_dot_access.
bool is_dot_access(const tree::GreenNode& node);
inline bool is_dot_access(const WalkedNode& node) { return is_dot_access(node.green()); }

// A dot access made of names only, as dotted_name_path: its segments in
// source order (made through `names` when given), the identifier of the
// leftmost NAME and how many accesses down that NAME is (1 for `a.b`).
struct GreenDottedPath {
  std::vector<Name> segments;
  IdentifierAt head;
  uint32_t depth = 0;
};
std::optional<GreenDottedPath> green_dotted_path(const tree::GreenNode& access, uint32_t offset, NameTable* names);

}  // namespace quelm::semantic
