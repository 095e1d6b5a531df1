// Names, member accesses, assignment classes, block-macro bodies and
// identifier ends.

#include <algorithm>

#include "common/utf8.hpp"
#include "semantic/builder/green_reads.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::semantic {

using syntax::Expr;
using syntax::SyntaxKind;

// Absent for a node of another kind, and also for a NAME that holds no identifier token.
std::optional<SyntaxToken> name_token(const SyntaxNode& node) {
  if (node.kind() != SyntaxKind::NAME) return std::nullopt;
  return syntax::ident_token(node);
}

std::optional<SyntaxToken> first_name_token(const SyntaxNode& node) {
  auto walk = node.preorder();
  while (walk.advance()) {
    const auto& event = walk.current();
    // The walk reports each node on entering and on leaving; only the entering event is tested.
    if (event.kind != tree::WalkKind::Enter || event.item.kind() != SyntaxKind::NAME) continue;
    if (auto ident = name_token(event.item)) return ident;
    // A NAME without an identifier does not end the search; the walk goes on after it, past
    // everything below it.
    walk.skip_subtree();
  }
  return std::nullopt;
}

std::optional<SyntaxToken> macro_name_ident(const SyntaxNode& macro_name) {
  const tree::GreenNode& green = macro_name.green();
  // Counting down finds the last IDENT first, the same one macro_own_name picks on the green tree.
  // The test runs before the decrement, so a node without children never enters the loop.
  for (uint32_t i = green.child_count(); i-- > 0;) {
    if (green.child_is_token(i) && green.child_kind(i) == syntax::raw_kind(SyntaxKind::IDENT))
      return tree::make_child(macro_name, i).as_token();
  }
  return std::nullopt;
}

namespace {

bool is_green_of_kind(tree::GreenElementRef element, SyntaxKind kind) {
  return element->kind == syntax::raw_kind(kind);
}

// The index of the first direct token of this kind.
std::optional<uint32_t> token_index(const tree::GreenNode& green, SyntaxKind kind) {
  for (uint32_t i = 0; i < green.child_count(); ++i)
    if (green.child_is_token(i) && green.child_kind(i) == syntax::raw_kind(kind)) return i;
  return std::nullopt;
}

// One step of a dotted name: the object before the dot and the name after it.
struct AccessSides {
  // Points into the green tree and owns nothing, so the tree must outlive it.
  const tree::GreenNode* left;
  uint32_t left_offset;
  IdentifierAt right;
};
// Both offsets are the access's own offset plus the child's. With `ab.c` at 10, the left side
// starts at 10 and the name `c` at 13. Absent unless there are two child nodes and the second is a
// NAME with an identifier.
std::optional<AccessSides> access_sides(const tree::GreenNode& access, uint32_t offset) {
  std::optional<uint32_t> left = node_index(access, 0);
  std::optional<uint32_t> right = left ? node_index(access, *left + 1) : std::nullopt;
  if (!right) return std::nullopt;
  std::optional<IdentifierAt> name = name_identifier(*access.child_node(*right), offset + access.child_offset(*right));
  if (!name) return std::nullopt;
  return AccessSides{access.child_node(*left), offset + access.child_offset(*left), *name};
}

}  // namespace

// A `from` at or past the child count gives none, so access_sides may start the search just after
// the left side even when nothing follows it.
std::optional<uint32_t> node_index(const tree::GreenNode& green, uint32_t from) {
  for (uint32_t i = from; i < green.child_count(); ++i)
    if (!green.child_is_token(i)) return i;
  return std::nullopt;
}

std::optional<IdentifierAt> name_identifier(const tree::GreenNode& name, uint32_t offset) {
  if (!is_green_of_kind(&name, SyntaxKind::NAME)) return std::nullopt;
  std::optional<uint32_t> index = token_index(name, SyntaxKind::IDENT);
  if (!index) return std::nullopt;
  const tree::GreenToken& token = *name.child_token(*index);
  // The child's offset is relative to the NAME, so adding `offset` puts the range in the same
  // coordinates as the caller's.
  uint32_t start = offset + name.child_offset(*index);
  return IdentifierAt{token.text(), {start, start + token.text_len}};
}

bool has_token_child(const tree::GreenNode& node, SyntaxKind kind) { return token_index(node, kind).has_value(); }

// Only a direct DOT counts: `a + b.c` is a BINARY_EXPR too, but its dot belongs to the nested
// access.
bool is_dot_access(const tree::GreenNode& node) {
  return is_green_of_kind(&node, SyntaxKind::BINARY_EXPR) && token_index(node, SyntaxKind::DOT).has_value();
}

bool is_dot_access(const SyntaxNode& node) { return is_dot_access(node.green()); }

// The path is checked and measured first, then its segments are written
// from the right, so the list is allocated once at its size.
std::optional<GreenDottedPath> green_dotted_path(const tree::GreenNode& access, uint32_t offset, NameTable* names) {
  if (!is_dot_access(access)) return std::nullopt;
  GreenDottedPath path;
  const tree::GreenNode* node = &access;
  // Goes down the left sides, counting accesses. For `a.b.c` the first step sees `a.b` on the left
  // and the second sees `a`, so depth ends at 2 with `a` as the head.
  for (;;) {
    std::optional<AccessSides> sides = access_sides(*node, offset);
    if (!sides) return std::nullopt;
    ++path.depth;
    if (is_dot_access(*sides->left)) {
      node = sides->left;
      offset = sides->left_offset;
      continue;
    }
    // The leftmost part must be a NAME. With a call there, as in `f().b`, the whole path is absent
    // rather than cut short.
    std::optional<IdentifierAt> head = name_identifier(*sides->left, sides->left_offset);
    if (!head) return std::nullopt;
    path.head = *head;
    break;
  }
  // Each access adds one name to the head's, so two accesses make three segments.
  path.segments.resize(path.depth + 1);
  auto name = [names](std::string_view text) { return names ? names->name(text) : Name(text); };
  path.segments[0] = name(path.head.text);
  node = &access;
  for (uint32_t i = path.depth; i > 0; --i) {
    // This repeats the steps the first loop has already checked, so the result is used without a
    // test. The offset may be 0 because only the text is read. For `a.b.c`, `c` goes to index 2,
    // then `b` to index 1.
    std::optional<AccessSides> sides = access_sides(*node, 0);
    path.segments[i] = name(sides->right.text);
    node = sides->left;
  }
  return path;
}

std::optional<DottedNamePath> dotted_name_path(const SyntaxNode& node) {
  std::optional<GreenDottedPath> path = green_dotted_path(node.green(), node.offset(), nullptr);
  if (!path) return std::nullopt;
  SyntaxNode head = node;
  // Each access keeps its left side as its first child node, so `depth` steps down end at the
  // head's NAME.
  for (uint32_t i = 0; i < path->depth; ++i) head = head.first_child();
  return DottedNamePath{std::move(path->segments), std::move(head)};
}

namespace {

// Compares raw values with both ends included, so it relies on the order in which SyntaxKind lists
// its kinds. A kind placed inside one of the ranges used below takes on that range's class.
constexpr bool kind_within(SyntaxKind kind, SyntaxKind first, SyntaxKind last) {
  return syntax::raw_kind(first) <= syntax::raw_kind(kind) && syntax::raw_kind(kind) <= syntax::raw_kind(last);
}

// The class of one token, or none for a token that is no assignment operator.
std::optional<AssignmentOperatorClass> operator_class(SyntaxKind kind) {
  if (kind == SyntaxKind::EQ || kind == SyntaxKind::COLON_EQ || kind == SyntaxKind::UNICODE_ASSIGN_OP)
    return AssignmentOperatorClass::Plain;
  if (kind_within(kind, SyntaxKind::PLUS_EQ, SyntaxKind::XOR_EQ)) return AssignmentOperatorClass::Updating;
  // `.=` is grouped with the dotted updating operators, so `x .= y` does not pass
  // is_plain_name_assignment.
  if (kind == SyntaxKind::DOT_EQ || kind_within(kind, SyntaxKind::DOT_PLUS_EQ, SyntaxKind::DOT_XOR_EQ))
    return AssignmentOperatorClass::DottedUpdating;
  return std::nullopt;
}

}  // namespace

AssignmentOperatorClass assignment_operator_class(const SyntaxNode& node) {
  return assignment_operator_class(node.green());
}

// The first direct token that is an assignment operator decides. Plain is also the answer when
// there is none, so it does not prove that the node is an assignment.
AssignmentOperatorClass assignment_operator_class(const tree::GreenNode& green) {
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    if (!green.child_is_token(i)) continue;
    if (auto found = operator_class(syntax::syntax_kind_from_raw(green.child_kind(i)))) return *found;
  }
  return AssignmentOperatorClass::Plain;
}

bool is_plain_name_assignment(const SyntaxNode& node) { return is_plain_name_assignment(node.green()); }

bool is_plain_name_assignment(const tree::GreenNode& node) {
  // The kind is tested first because assignment_operator_class answers Plain for a node without
  // any assignment operator.
  if (!is_green_of_kind(&node, SyntaxKind::ASSIGNMENT_EXPR)) return false;
  if (assignment_operator_class(node) != AssignmentOperatorClass::Plain) return false;
  std::optional<uint32_t> target = node_index(node);
  return target && node.child_kind(*target) == syntax::raw_kind(SyntaxKind::NAME);
}

std::optional<uint32_t> node_index_of_kind(const tree::GreenNode& node, SyntaxKind kind) {
  for (uint32_t i = 0; i < node.child_count(); ++i)
    if (!node.child_is_token(i) && node.child_kind(i) == syntax::raw_kind(kind)) return i;
  return std::nullopt;
}

namespace {

// A macro call's arguments: the expression of each ARG of its argument list
// (`@m(a, b)`), or else its own child expressions (`@m a b`).
std::vector<Expr> macro_arguments(const SyntaxNode& call) {
  std::vector<Expr> arguments;
  if (std::optional<SyntaxNode> list = syntax::child_arg_list(call)) {
    for (const SyntaxNode& arg : syntax::arg_children(*list))
      if (std::optional<Expr> expr = syntax::child_expr(arg)) arguments.push_back(std::move(*expr));
    // Once there is an argument list, the call's other children are not looked at, even if the
    // list is empty.
    return arguments;
  }
  for (const SyntaxNode& child : call.children())
    if (std::optional<Expr> expr = Expr::cast(child)) arguments.push_back(std::move(*expr));
  return arguments;
}

// The kinds accepted as a macro's body; a call ending in any other expression has no body for
// split_macro_body.
bool is_block_body(const Expr& expr) {
  return expr.is<syntax::CallExpr>() || expr.is<syntax::BeginExpr>() || expr.is<syntax::ForExpr>() ||
         expr.is<syntax::LetExpr>();
}

}  // namespace

std::optional<MacroBody> split_macro_body(const SyntaxNode& call) {
  std::vector<Expr> arguments = macro_arguments(call);
  // The emptiness test must come first, since back() needs at least one element.
  if (arguments.empty() || !is_block_body(arguments.back())) return std::nullopt;
  // The body is moved out before pop_back destroys its slot, leaving just the arguments before it.
  // A call with a string and then a `begin` block gives the string as argument and the block as
  // body.
  Expr body = std::move(arguments.back());
  arguments.pop_back();
  return MacroBody{std::move(arguments), std::move(body)};
}

// Returns the offset just past the identifier. The character at `position` is taken whatever it
// is, and only those after it are tested: in "ab+c", position 0 gives 2 and position 2 gives 4. A
// position at or past the end gives the text's size.
uint32_t identifier_end(std::string_view text, uint32_t position) {
  auto size = static_cast<uint32_t>(text.size());
  if (position >= size) return size;
  uint32_t end = position + utf8::char_length_or_one(text, position);
  while (end < size) {
    utf8::Decoded next = utf8::decode(text, end);
    // A zero length has to stop the loop, since `end` would not move on.
    if (next.length == 0 || !syntax::is_identifier_char(next.code_point)) break;
    end += next.length;
  }
  // Keeps the result inside the text should the first character's length reach past its end.
  return std::min(end, size);
}

}  // namespace quelm::semantic
