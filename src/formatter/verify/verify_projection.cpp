#include "formatter/verify/verify_projection.hpp"

#include "formatter/verify/canonical_float.hpp"
#include "formatter/verify/canonicalize.hpp"
#include "formatter/verify/projection_tokens.hpp"
#include "sexpr/sexpr.hpp"

namespace quelm::format {

namespace {

// False at a list headed "unsupported"; drops the trailing-comma marks of
// list heads.
bool check_list_heads(std::vector<std::string_view>& tokens) {
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i - 1] != "(") continue;
    std::string_view& head = tokens[i];
    if (head == "unsupported") return false;
    if (head.size() >= 2 && head.ends_with("-,")) head.remove_suffix(2);
  }
  return true;
}

// Whether the tokens read as exactly one s-expression: a single atom, or a
// list whose closing parenthesis is the last token.
bool reads_as_one_sexpr(std::span<const std::string_view> tokens) {
  if (tokens.empty()) return false;
  if (tokens.size() == 1) return tokens[0] != "(" && tokens[0] != ")";
  size_t depth = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "(") {
      ++depth;
    } else if (tokens[i] == ")") {
      if (depth == 0) return false;
      --depth;
    }
    if (depth == 0) return i + 1 == tokens.size();
  }
  return false;
}

// Whether canonicalisation would meet an overflowing float: one outside the
// (var ...) and (char ...) lists, whose elements it leaves as they are. The
// tokens are one s-expression.
bool has_overflowing_float(std::span<const std::string_view> tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "(" && i + 1 < tokens.size() && (tokens[i + 1] == "var" || tokens[i + 1] == "char")) {
      for (size_t depth = 1; depth > 0;) {
        std::string_view token = tokens[++i];
        if (token == "(") ++depth;
        if (token == ")") --depth;
      }
    } else if (canonical_float_atom(tokens[i]).verdict == FloatAtomVerdict::NotFinite) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<VerifyProjection> VerifyProjection::from_text(std::string_view text) {
  std::vector<std::string_view> tokens = tokenize_projection(text);
  if (!check_list_heads(tokens)) return std::nullopt;
  VerifyProjection projection;
  size_t size = tokens.empty() ? 0 : tokens.size() - 1;
  for (std::string_view token : tokens) size += token.size();
  projection.token_text_.reserve(size);
  for (std::string_view token : tokens) {
    if (!projection.token_text_.empty()) projection.token_text_.push_back(' ');
    projection.token_text_.insert(projection.token_text_.end(), token.begin(), token.end());
  }
  // The tokens again, now as views into the joined text.
  const char* at = projection.token_text_.data();
  for (std::string_view& token : tokens) {
    token = std::string_view(at, token.size());
    at += token.size() + 1;
  }
  projection.tokens_ = std::move(tokens);
  projection.is_one_sexpr_ = reads_as_one_sexpr(projection.tokens_);
  if (projection.is_one_sexpr_ && has_overflowing_float(projection.tokens_)) return std::nullopt;
  return projection;
}

std::optional<SExpr> VerifyProjection::canonical_tree() const {
  if (!is_one_sexpr_) return std::nullopt;
  size_t position = 0;
  std::optional<SExpr> tree = parse_sexpr(tokens_, position);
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
