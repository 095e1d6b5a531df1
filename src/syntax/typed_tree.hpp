#pragma once
// The typed layer over the syntax tree: one wrapper per node kind that code
// inspects, `Expr`, which classifies any node as an expression, the operator
// token wrapper, and the sequences the accessors and their callers walk.
//
// A wrapper holds one node handle and nothing else: copying it copies the
// handle, and it never caches a child or text. A cast is one kind test (for
// `Expr`, one table lookup by kind) and allocates nothing. The wrappers and
// Expr's variants come from the one list in typed_tree.def.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"
#include "tree/walk.hpp"

namespace quelm::syntax {

// Expr's variants in their fixed order, then Other (43), which holds the
// expression kinds without a wrapper of their own (RANGE_EXPR and others).
enum class ExprTag : uint8_t {
#define QUELM_EXPR_WRAPPER(name, kind) name,
#include "syntax/typed_tree.def"
  Other,
};
static_assert(static_cast<int>(ExprTag::QuoteExpr) == 24 && static_cast<int>(ExprTag::WhileExpr) == 25 &&
              static_cast<int>(ExprTag::Other) == 43);

class Expr;

// The shared part of the wrappers over nodes of kind K.
template <class Self, SyntaxKind K>
class NodeWrapper {
 public:
  static constexpr SyntaxKind KIND = K;

  // The wrapper of a node of kind K; absent for any other node.
  static std::optional<Self> cast(SyntaxNode node) {
    if (!node || node.kind() != K) return std::nullopt;
    return Self(std::move(node));
  }
  const SyntaxNode& syntax() const { return node_; }

 protected:
  explicit NodeWrapper(SyntaxNode node) : node_(std::move(node)) {}

 private:
  SyntaxNode node_;
};

// One class per wrapper of typed_tree.def. The expression wrappers carry
// their tag, for Expr::as; Arg and Root are no expressions and have none.
#define QUELM_TYPED_WRAPPER(name, kind)                              \
  class name : public NodeWrapper<name, SyntaxKind::kind> {          \
   private:                                                          \
    friend class NodeWrapper<name, SyntaxKind::kind>;                \
    friend class Expr;                                               \
    explicit name(SyntaxNode node) : NodeWrapper(std::move(node)) {} \
                                                                     \
   public:                                                           \
    QUELM_TYPED_WRAPPER_TAG(name)                                    \
  };
#define QUELM_TYPED_WRAPPER_TAG(name) static constexpr ExprTag TAG = ExprTag::name;
#define QUELM_EXPR_WRAPPER(name, kind) QUELM_TYPED_WRAPPER(name, kind)
#include "syntax/typed_tree.def"
#undef QUELM_TYPED_WRAPPER_TAG
#define QUELM_TYPED_WRAPPER_TAG(name)
#define QUELM_NODE_WRAPPER(name, kind) QUELM_TYPED_WRAPPER(name, kind)
#include "syntax/typed_tree.def"
#undef QUELM_TYPED_WRAPPER_TAG
#undef QUELM_TYPED_WRAPPER

namespace typed_detail {

inline constexpr uint8_t NO_EXPR = UINT8_MAX;

constexpr std::array<uint8_t, SYNTAX_KIND_COUNT> make_expr_tags() {
  std::array<uint8_t, SYNTAX_KIND_COUNT> tags{};
  tags.fill(NO_EXPR);
#define QUELM_EXPR_WRAPPER(name, kind) tags[raw_kind(SyntaxKind::kind)] = static_cast<uint8_t>(ExprTag::name);
#define QUELM_OTHER_EXPR_KIND(kind) tags[raw_kind(SyntaxKind::kind)] = static_cast<uint8_t>(ExprTag::Other);
#include "syntax/typed_tree.def"
  return tags;
}

// By raw kind: the tag of Expr::cast, or NO_EXPR.
inline constexpr std::array<uint8_t, SYNTAX_KIND_COUNT> EXPR_TAGS = make_expr_tags();

}  // namespace typed_detail

// A node classified as an expression: its tag and the node. The tag says
// which wrapper `as` gives; for Other there is only the node.
class Expr {
 public:
  // Absent for a kind that is no expression: ROOT, DOC, ARG, BLOCK,
  // MACRO_DEF, CONST_STMT, the import statements, MACRO_NAME and others, and
  // every token kind.
  static std::optional<Expr> cast(SyntaxNode node) {
    if (!node) return std::nullopt;
    uint8_t tag = expr_tag_of(node.raw_kind());
    if (tag == typed_detail::NO_EXPR) return std::nullopt;
    return Expr(static_cast<ExprTag>(tag), std::move(node));
  }
  // The tag Expr::cast gives a node of this raw kind, or NO_EXPR. A kind of
  // 274 or more is a broken invariant.
  static uint8_t expr_tag_of(tree::RawKind raw) { return typed_detail::EXPR_TAGS[raw_kind(syntax_kind_from_raw(raw))]; }

  ExprTag tag() const { return tag_; }
  const SyntaxNode& syntax() const { return node_; }

  template <class Wrapper>
  bool is() const {
    return tag_ == Wrapper::TAG;
  }
  // The variant's wrapper when the tag is Wrapper's: `expr.as<Name>()`.
  template <class Wrapper>
  std::optional<Wrapper> as() const {
    if (tag_ != Wrapper::TAG) return std::nullopt;
    return Wrapper(node_);
  }

 private:
  Expr(ExprTag tag, SyntaxNode node) : node_(std::move(node)), tag_(tag) {}
  SyntaxNode node_;
  ExprTag tag_;
};

// A token whose kind is an operator: `+`, `.`, `..`, `|>`, `.+=`, `≤` (as
// UNICODE_OP) and the like, but not `...`, `?`, the transpose `'` or any
// punctuation.
class OperatorToken {
 public:
  static constexpr bool accepts(SyntaxKind kind) {
    auto within = [kind](SyntaxKind first, SyntaxKind last) {
      return raw_kind(first) <= raw_kind(kind) && raw_kind(kind) <= raw_kind(last);
    };
    return within(SyntaxKind::EQ, SyntaxKind::DOT_DOT) || within(SyntaxKind::PIPE_GT, SyntaxKind::TILDE) ||
           within(SyntaxKind::DOT_PLUS, SyntaxKind::DOT_XOR_EQ) ||
           within(SyntaxKind::UNICODE_ASSIGN_OP, SyntaxKind::UNICODE_OP);
  }
  static_assert(raw_kind(SyntaxKind::EQ) == 142 && raw_kind(SyntaxKind::DOT_DOT) == 200 &&
                raw_kind(SyntaxKind::PIPE_GT) == 202 && raw_kind(SyntaxKind::TILDE) == 207 &&
                raw_kind(SyntaxKind::DOT_PLUS) == 210 && raw_kind(SyntaxKind::DOT_XOR_EQ) == 259 &&
                raw_kind(SyntaxKind::UNICODE_ASSIGN_OP) == 270 && raw_kind(SyntaxKind::UNICODE_OP) == 272);

  static std::optional<OperatorToken> cast(SyntaxToken token) {
    if (!token || !accepts(token.kind())) return std::nullopt;
    return OperatorToken(std::move(token));
  }
  const SyntaxToken& syntax() const { return token_; }

 private:
  explicit OperatorToken(SyntaxToken token) : token_(std::move(token)) {}
  SyntaxToken token_;
};

// ----- sequences over the children (see tree/walk.hpp for the others)

using SyntaxChildNodesOfKind = tree::BasicChildNodesOfKind<SyntaxNode>;
using SyntaxChildElements = tree::BasicChildElements<SyntaxElement>;

inline SyntaxChildNodesOfKind children_of_kind(const SyntaxNode& node, SyntaxKind kind) {
  return SyntaxChildNodesOfKind(node, raw_kind(kind));
}
// The arguments of a call or an argument list; `next()` steps to the next one.
inline SyntaxChildNodesOfKind arg_children(const SyntaxNode& node) { return children_of_kind(node, SyntaxKind::ARG); }
inline SyntaxChildNodesOfKind name_children(const SyntaxNode& node) { return children_of_kind(node, SyntaxKind::NAME); }

// Advances the sequence up to its next DOT token and tells whether there was
// one. Of `node.children_with_tokens()`, fresh: whether the node has a direct
// DOT token (`a.b`, not `f(a.b)`).
inline bool has_dot_token(SyntaxChildElements& elements) {
  return tree::advance_to_token(elements, raw_kind(SyntaxKind::DOT));
}

// The node and its following sibling nodes: tree::node_and_following_siblings.
using tree::node_and_following_siblings;

}  // namespace quelm::syntax
