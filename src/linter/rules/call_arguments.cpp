/*
 * Reads syntax nodes into plain facts about calls and literals that rules can compare.
 * collect_call_arguments sorts the children of an argument list into positional and keyword
 * arguments and raises an incomplete flag for what it cannot place, so callers have to check the
 * flags before relying on a count. infer_literal_type works from the elements of one expression
 * and yields nothing for forms it does not know. The two range tests compare source offsets with
 * the ranges in the facts they are handed.
 */
#include "linter/rules/call_arguments.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "linter/dynamic_code_facts.hpp"
#include "syntax/accessors.hpp"
#include "syntax/kinds.hpp"

namespace quelm::linter::rules {

namespace {

using syntax::Expr;
using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::SyntaxToken;

// `k = v` before or after the semicolon, and `k =` without a value.
void collect_keyword_argument(CallArguments& arguments, const SyntaxNode& keyword) {
  std::optional<SyntaxNode> name = syntax::child_name(keyword);
  std::optional<SyntaxToken> ident = name ? syntax::ident_token(*name) : std::nullopt;
  if (keyword.kind() != SyntaxKind::KEYWORD_ARG || !ident) {
    arguments.keywords_incomplete = true;
    return;
  }
  arguments.keywords.push_back({*ident, syntax::second_child_expr(keyword)});
}

// After the semicolon a bare name passes itself: `f(; x)` is `f(; x = x)`.
void collect_parameters(CallArguments& arguments, const SyntaxNode& parameters) {
  for (const SyntaxNode& child : parameters.children()) {
    if (child.kind() == SyntaxKind::KEYWORD_ARG) {
      collect_keyword_argument(arguments, child);
      continue;
    }
    std::optional<Expr> value = child.kind() == SyntaxKind::ARG ? syntax::child_expr(child) : std::nullopt;
    std::optional<SyntaxToken> ident =
        value && value->is<syntax::Name>() ? syntax::ident_token(value->syntax()) : std::nullopt;
    // Only a plain name can stand for itself here. A splat such as `f(; opts...)` may pass
    // keywords of any name, so it marks the list as incomplete.
    if (ident)
      arguments.keywords.push_back({*ident, std::nullopt});
    else
      arguments.keywords_incomplete = true;
  }
}

void collect_positional(CallArguments& arguments, const SyntaxNode& arg) {
  std::optional<Expr> value = syntax::child_expr(arg);
  if (!value || value->is<syntax::SplatExpr>())
    arguments.positional_incomplete = true;
  else
    arguments.positional.push_back(std::move(*value));
}

// `sum(x for x in xs)` may stand without an argument list: the generator
// after the callee is the one argument.
void collect_bare_generator(CallArguments& arguments, const SyntaxNode& call) {
  SyntaxNode callee = call.first_child();
  if (callee) {
    // The search starts after the callee, so a generator in callee position is not mistaken for
    // the argument.
    for (SyntaxNode child = callee.next_sibling(); child; child = child.next_sibling()) {
      if (child.kind() != SyntaxKind::GENERATOR) continue;
      arguments.positional.push_back(*Expr::cast(child));
      return;
    }
  }
  arguments.positional_incomplete = true;
}

}  // namespace

CallArguments collect_call_arguments(const SyntaxNode& call, const std::optional<SyntaxNode>& arg_list) {
  CallArguments arguments;
  SyntaxNode parent = call.parent();
  // Set before the early return so that a bare generator call carries it too. The extra function
  // argument is not added to `positional`, which leaves callers to allow for it.
  arguments.has_do_block = parent && parent.kind() == SyntaxKind::DO_EXPR;
  if (!arg_list) {
    collect_bare_generator(arguments, call);
    return arguments;
  }
  // For `f(a, k = 1, b...; c)` this yields positional a and keywords k and c, with
  // positional_incomplete set by the splat.
  for (const SyntaxNode& child : arg_list->children()) {
    switch (child.kind()) {
      case SyntaxKind::ARG: collect_positional(arguments, child); break;
      case SyntaxKind::GENERATOR: arguments.positional.push_back(*Expr::cast(child)); break;
      case SyntaxKind::KEYWORD_ARG: collect_keyword_argument(arguments, child); break;
      case SyntaxKind::PARAMETERS: collect_parameters(arguments, child); break;
      default: arguments.positional_incomplete = true; break;
    }
  }
  return arguments;
}

namespace {

constexpr uint64_t INT_MAX_MAGNITUDE = 9223372036854775807ull;

// Underscores are digit separators: `1_000`. Anything beyond what a negative
// Int can hold is no Int, so the reading stops there.
std::optional<uint64_t> decimal_magnitude(std::string_view text) {
  uint64_t value = 0;
  bool any_digit = false;
  for (char c : text) {
    if (c == '_') continue;
    // A letter ends the reading, so text such as `0x1f` stops at the x and has no decimal
    // magnitude.
    if (c < '0' || c > '9') return std::nullopt;
    any_digit = true;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > INT_MAX_MAGNITUDE + 1) return std::nullopt;
  }
  if (!any_digit) return std::nullopt;
  return value;
}

std::optional<LiteralType> literal_token_type(const SyntaxToken& token, bool negative) {
  switch (token.kind()) {
    case SyntaxKind::INTEGER: {
      std::optional<uint64_t> magnitude = decimal_magnitude(token.text());
      // 9223372036854775808 is one past the largest Int, so it counts only after a minus;
      // 9223372036854775807 is accepted with either sign.
      if (!magnitude || *magnitude > INT_MAX_MAGNITUDE + (negative ? 1 : 0)) return std::nullopt;
      return LiteralType::Int;
    }
    case SyntaxKind::FLOAT: return LiteralType::Float64;
    case SyntaxKind::FLOAT32: return LiteralType::Float32;
    case SyntaxKind::TRUE_KW:
    case SyntaxKind::FALSE_KW: return LiteralType::Bool;
    case SyntaxKind::CHAR: return LiteralType::Char;
    default: return std::nullopt;
  }
}

// One token, perhaps after a sign; blanks and line comments between them do
// not count.
std::optional<LiteralType> plain_literal_type(const SyntaxNode& literal) {
  std::optional<SyntaxToken> taken;
  bool first = true;
  bool negative = false;
  for (const auto& element : literal.children_with_tokens()) {
    if (element.is_node()) continue;
    const SyntaxToken& token = element.as_token();
    SyntaxKind kind = token.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::COMMENT) continue;
    if (taken) return std::nullopt;
    // Only the first token that counts can be a sign. In `-5` the minus sets `negative` and 5 is
    // taken; a second sign would itself be taken, and the number after it would then end the
    // reading with no type.
    bool sign = first && (kind == SyntaxKind::PLUS || kind == SyntaxKind::MINUS);
    first = false;
    if (sign)
      negative = kind == SyntaxKind::MINUS;
    else
      taken = token;
  }
  if (!taken) return std::nullopt;
  return literal_token_type(*taken, negative);
}

bool is_plain_string(const SyntaxNode& string) {
  for (const auto& element : string.children_with_tokens()) {
    SyntaxKind kind = element.kind();
    if (kind == SyntaxKind::STRING_PREFIX || kind == SyntaxKind::STRING_SUFFIX || kind == SyntaxKind::INTERPOLATION)
      return false;
  }
  return true;
}

}  // namespace

std::optional<LiteralType> infer_literal_type(const Expr& expr) {
  switch (expr.tag()) {
    case syntax::ExprTag::Literal: return plain_literal_type(expr.syntax());
    case syntax::ExprTag::StringLiteral:
      return is_plain_string(expr.syntax()) ? std::optional(LiteralType::String) : std::nullopt;
    case syntax::ExprTag::QuoteSym: {
      // `:x` is a Symbol, while a larger quoted expression such as `:(a + b)` is not.
      std::optional<Expr> quoted = syntax::child_expr(expr.syntax());
      return quoted && quoted->is<syntax::Name>() ? std::optional(LiteralType::Symbol) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::string_view literal_type_name(LiteralType type) {
  // The enum value is the index, so the names must stay in the order of LiteralType.
  static constexpr std::array<std::string_view, 7> NAMES = {"Int",  "Float64", "Float32", "Bool",
                                                            "Char", "String",  "Symbol"};
  return NAMES[static_cast<size_t>(type)];
}

bool literal_type_matches_type_name(LiteralType type, std::string_view written) {
  if (type == LiteralType::Int && (written == "Int64" || written == "Int32")) return true;
  return written == literal_type_name(type);
}

bool range_lists_cover(const DynamicCodeFacts& facts, uint32_t start, uint32_t end) {
  // Relies on covering_starts being ascending. The entry before `after` is the last one that
  // starts at or before `start`, and its reach has to take in the ranges before it: with 10..50
  // and 20..30, a query for 35..40 lands on the entry for 20 and is covered only if that reach is
  // 50.
  auto after = std::ranges::upper_bound(facts.covering_starts, start);
  if (after == facts.covering_starts.begin()) return false;
  return facts.covering_reach[after - facts.covering_starts.begin() - 1] >= end;
}

bool quoted_ranges_cover(const DynamicCodeFacts& facts, uint32_t start, uint32_t end) {
  // Ends are inclusive, so a range equal to a quoted one is covered; with no quoted ranges the
  // answer is false.
  return std::ranges::any_of(facts.quoted, [&](syntax::TextRange r) { return r.start <= start && end <= r.end; });
}

}  // namespace quelm::linter::rules
