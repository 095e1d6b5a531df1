#pragma once
// A parse's projection as the safe mode compares it: its tokens, joined by
// single spaces into the token text, and its canonical tree. Two equal token
// texts mean the same program; otherwise the trees decide, so a tree is built
// only when the texts differ.
//
// Before the tokens are joined, the "-," that marks a trailing comma on a
// list head is dropped: (call-, f a) and (call f a) are one call.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formatter/verify/sexpr_tree.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {

class VerifyProjection {
 public:
  // None when the text holds an (unsupported ...) list, a construct the
  // projection has no form for, or when its tree would hold an overflowing
  // float.
  static std::optional<VerifyProjection> from_text(std::string_view text);

  std::string_view token_text() const { return {token_text_.data(), token_text_.size()}; }
  // Whether the tokens are exactly one s-expression (not unbalanced, say).
  bool is_one_sexpr() const { return is_one_sexpr_; }
  // The canonical tree; none unless the tokens are one s-expression. Its
  // atoms point into this projection.
  std::optional<SExpr> canonical_tree() const;

 private:
  // A vector keeps its buffer when moved, so the views into it stay valid.
  std::vector<char> token_text_;
  // The size of each token, in order: a quarter of a view's size, since
  // both projections are held while the output is compared.
  std::vector<uint32_t> token_sizes_;
  bool is_one_sexpr_ = false;
};

// The projection of a parse, read back.
std::optional<VerifyProjection> project_for_verify(const syntax::ParseResult& parse);

// The same program: equal token texts, or else two trees that do not differ.
bool projections_agree(const VerifyProjection& a, const VerifyProjection& b);

}  // namespace quelm::format
