#include "formatter/verify/verify_projection.hpp"

#include "formatter/verify/canonical_float.hpp"
#include "formatter/verify/canonicalize.hpp"
#include "formatter/verify/projection_tokens.hpp"
#include "sexpr/sexpr.hpp"

namespace quelm::format {

namespace {

// Whether the tokens, seen one by one, read as exactly one s-expression: a
// single atom, or a list whose closing parenthesis is the last token.
class OneSexprCheck {
 public:
  void see(std::string_view token) {
    ++count_;
    if (decided_) return;
    if (token == "(") {
      ++depth_;
    } else if (token == ")") {
      if (depth_ == 0) {
        decided_ = true;
        return;
      }
      --depth_;
    }
    if (depth_ == 0) {
      decided_ = true;
      closed_at_ = count_;
    }
  }
  bool one_sexpr() const { return closed_at_ != 0 && closed_at_ == count_; }

 private:
  size_t count_ = 0;
  size_t depth_ = 0;
  bool decided_ = false;
  // The count of tokens when the first s-expression closed; 0 when none did.
  size_t closed_at_ = 0;
};

// Whether canonicalisation would meet an overflowing float, seen token by
// token: one outside the (var ...) and (char ...) lists, whose elements it
// leaves as they are. Meaningful when the tokens are one s-expression.
class OverflowCheck {
 public:
  void see(std::string_view token) {
    std::string_view previous = previous_;
    previous_ = token;
    if (skip_depth_ > 0) {
      if (token == "(") ++skip_depth_;
      if (token == ")") --skip_depth_;
      return;
    }
    if (previous == "(" && (token == "var" || token == "char")) {
      skip_depth_ = 1;
      return;
    }
    if (canonical_float_atom(token).verdict == FloatAtomVerdict::NotFinite) overflows_ = true;
  }
  bool overflows() const { return overflows_; }

 private:
  std::string_view previous_;
  size_t skip_depth_ = 0;
  bool overflows_ = false;
};

}  // namespace

// One pass over the tokens, with no list of them: a projection has about a
// token per three bytes, and a view of each would cost five times the text.
std::optional<VerifyProjection> VerifyProjection::from_text(std::string_view text) {
  VerifyProjection projection;
  // Room for the text with a space around every parenthesis; it stays
  // address space until used.
  projection.token_text_.reserve(text.size() + text.size() / 2 + 16);
  projection.token_sizes_.reserve(text.size() / 3 + 16);
  OneSexprCheck one_sexpr;
  OverflowCheck overflow;
  ProjectionTokenizer tokenizer(text);
  std::string_view previous;
  for (std::string_view token; tokenizer.next(token);) {
    bool is_head = previous == "(";
    previous = token;
    if (is_head) {
      // A construct the projection has no form for.
      if (token == "unsupported") return std::nullopt;
      // The mark of a trailing comma.
      if (token.size() >= 2 && token.ends_with("-,")) token.remove_suffix(2);
    }
    if (!projection.token_text_.empty()) projection.token_text_.push_back(' ');
    projection.token_text_.insert(projection.token_text_.end(), token.begin(), token.end());
    projection.token_sizes_.push_back(static_cast<uint32_t>(token.size()));
    one_sexpr.see(token);
    overflow.see(token);
  }
  projection.is_one_sexpr_ = one_sexpr.one_sexpr();
  if (projection.is_one_sexpr_ && overflow.overflows()) return std::nullopt;
  return projection;
}

std::optional<SExpr> VerifyProjection::canonical_tree() const {
  if (!is_one_sexpr_) return std::nullopt;
  // The tokens again, read off the token text by their sizes.
  const char* at = token_text_.data();
  auto size = token_sizes_.begin();
  std::optional<SExpr> tree = parse_sexpr(
      [&](std::string_view& token) {
        if (size == token_sizes_.end()) return false;
        token = std::string_view(at, *size);
        at += *size++ + 1;
        return true;
      },
      token_sizes_.size());
  if (!tree) return std::nullopt;
  return canonicalize_sexpr(std::move(*tree), true);
}

std::optional<VerifyProjection> project_for_verify(const syntax::ParseResult& parse) {
  return VerifyProjection::from_text(sexpr::to_sexpr(parse.root, parse.errors));
}

bool projections_agree(const VerifyProjection& a, const VerifyProjection& b) {
  if (a.token_text() == b.token_text()) return true;
  std::optional<SExpr> left = a.canonical_tree();
  std::optional<SExpr> right = b.canonical_tree();
  return left && right && !sexpr_differs(*left, *right);
}

}  // namespace quelm::format
