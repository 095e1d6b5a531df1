// Flags two suspect iteration specs of a `for` loop:
//
//   for i in 1:length(x)   # with `x[i]` in the loop: use `eachindex(x)`
//       println(x[i])
//   end
//   for i in 3.5           # a bare number: the body runs once
//
// The match is by name (any `length` or `size` call counts), so it fires only
// when the loop variable really indexes the collection. The fix to
// `eachindex`/`axes` is unsafe: it keeps the values only for collections
// whose indices are one-based and dense.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/rewrite.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "index-from-length";

constexpr std::array KINDS = {SyntaxKind::FOR_BINDING};

constexpr std::array EXAMPLES = {
    RuleExample{"`1:length(x)` used to index `x`:", "for i in 1:length(x)\n    println(x[i])\nend\n"},
    RuleExample{"Iterating a bare number loops once:", "for i in 3.5\n    println(i)\nend\n"},
};

enum class Extent : uint8_t { Length, Size };

// The IDENT text of a plain name; empty for anything else.
std::string_view name_text(const std::optional<syntax::Expr>& expr) {
  if (!expr || !expr->is<syntax::Name>()) return {};
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(expr->syntax());
  return ident ? ident->text() : std::string_view();
}

std::optional<Extent> length_or_size_call(const syntax::CallExpr& call) {
  std::string_view callee = name_text(syntax::child_expr(call.syntax()));
  if (callee == "length") return Extent::Length;
  if (callee == "size") return Extent::Size;
  return std::nullopt;
}

// The name the call measures: `x` of `length(x)` and `size(x, 2)`.
std::string_view collection_name(const syntax::CallExpr& call) {
  std::optional<SyntaxNode> args = syntax::child_arg_list(call.syntax());
  if (!args) return {};
  for (const SyntaxNode& child : args->children()) {
    if (child.kind() == SyntaxKind::ARG) return name_text(syntax::child_expr(child));
  }
  return {};
}

// Whether some `collection[...]` in the loop (its bindings and body) uses
// the variable in its indices: `x[i]`, `x[i + 1]` and `x[j, i]` all do.
bool variable_indexes(const SyntaxNode& loop, std::string_view collection, std::string_view variable) {
  for (const SyntaxNode& node : loop.descendants()) {
    if (node.kind() != SyntaxKind::INDEX_EXPR || name_text(syntax::child_expr(node)) != collection) continue;
    std::optional<SyntaxNode> indices = syntax::child_arg_list(node);
    if (!indices) continue;
    for (const SyntaxNode& inner : indices->descendants()) {
      if (inner.kind() == SyntaxKind::NAME && name_text(syntax::Expr::cast(inner)) == variable) return true;
    }
  }
  return false;
}

// The dimension of `size(x, d)` as written, when it fits on one line.
std::optional<std::string_view> size_dimension_text(const CallArguments& args, const LintContext& context) {
  if (args.positional.size() < 2) return std::nullopt;
  syntax::TextRange range = args.positional[1].syntax().range();
  std::string_view text = context.text().substr(range.start, range.length());
  if (text.contains('\n')) return std::nullopt;
  return text;
}

std::string message(Extent extent, std::string_view collection, const std::optional<std::string_view>& dimension) {
  if (extent == Extent::Length) {
    return fmt::format("iterate `eachindex({0})` instead of `1:length({0})`", collection);
  }
  return fmt::format("iterate `axes({0}, {1})` instead of `1:size({0}, {1})`", collection, dimension.value_or("d"));
}

// Replaces `1:length` (or `1:size`, spaces around the colon included) by
// the function that gives the indices; withheld when a comment stands there
// or when that function is not Base's at the loop.
std::optional<Fix> eachindex_fix(const SyntaxNode& range_expr, const syntax::CallExpr& call, Extent extent,
                                 const LintContext& context) {
  std::optional<SyntaxNode> args = syntax::child_arg_list(call.syntax());
  if (!args) return std::nullopt;
  uint32_t start = range_expr.range().start;
  uint32_t end = args->range().start;
  const std::array kept = {rewrite::KeptRange{end, range_expr.range().end}};
  if (rewrite::has_comment_outside(range_expr, kept)) return std::nullopt;
  std::string_view measure = extent == Extent::Length ? "length" : "size";
  std::string_view indices = extent == Extent::Length ? "eachindex" : "axes";
  if (!fix_name_is_base(context, indices, range_expr)) return std::nullopt;
  return Fix{fmt::format("Replace `1:{}` with `{}`", measure, indices), std::string(indices), start, end,
             Applicability::Unsafe};
}

void check_binding(const SyntaxNode& binding, const LintContext& context, Diagnostics& out) {
  std::optional<syntax::Expr> iterable = syntax::second_child_expr(binding);
  if (!iterable) return;
  syntax::TextRange range = iterable->syntax().range();
  if (std::optional<syntax::Literal> literal = iterable->as<syntax::Literal>()) {
    if (syntax::number_token(*literal)) {
      out.push_back(Diagnostic::make(ID, range.start, range.end,
                                     "iterating a numeric literal runs the loop body once; did you mean a range?"));
    }
    return;
  }
  std::string_view variable = name_text(syntax::child_expr(binding));
  if (variable.empty() || !iterable->is<syntax::BinaryExpr>()) return;
  const SyntaxNode& range_expr = iterable->syntax();
  std::optional<syntax::OperatorToken> op = syntax::operator_token(range_expr);
  if (!op || op->syntax().kind() != SyntaxKind::COLON) return;
  // Exactly `1`: `01`, `1.0` and `0x1` are other texts.
  std::optional<syntax::Expr> first = syntax::child_expr(range_expr);
  std::optional<syntax::Literal> one = first ? first->as<syntax::Literal>() : std::nullopt;
  std::optional<syntax::SyntaxToken> number = one ? syntax::number_token(*one) : std::nullopt;
  if (!number || number->text() != "1") return;
  std::optional<syntax::Expr> last = syntax::second_child_expr(range_expr);
  std::optional<syntax::CallExpr> call = last ? last->as<syntax::CallExpr>() : std::nullopt;
  if (!call) return;
  std::optional<Extent> extent = length_or_size_call(*call);
  if (!extent) return;
  std::string_view collection = collection_name(*call);
  if (collection.empty() || !variable_indexes(binding.parent(), collection, variable)) return;
  // Inside `eachindex`'s own method the advice would make it call itself.
  if (inside_method_of(binding, *extent == Extent::Length ? "eachindex" : "axes")) return;

  CallArguments args = collect_call_arguments(call->syntax(), syntax::child_arg_list(call->syntax()));
  size_t wanted = *extent == Extent::Length ? 1 : 2;
  bool fixable = args.positional.size() == wanted && args.keywords.empty() && !args.positional_incomplete &&
                 !args.keywords_incomplete && !args.has_do_block;
  std::optional<std::string_view> dimension;
  if (fixable && *extent == Extent::Size) dimension = size_dimension_text(args, context);
  Diagnostic diagnostic = Diagnostic::make(ID, range.start, range.end, message(*extent, collection, dimension));
  if (fixable) {
    if (std::optional<Fix> fix = eachindex_fix(range_expr, *call, *extent, context)) {
      diagnostic.fixes.push_back(std::move(*fix));
    }
  }
  out.push_back(std::move(diagnostic));
}

class IndexFromLength final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag two suspect `for`-loop iteration specs. First, `for i in 1:length(x)` (or `1:size(x, d)`) where "
           "the loop variable then indexes `x`: prefer `eachindex(x)` (or `axes(x, d)`), which stays correct for "
           "collections whose indices are not one-based. The match is name-based — any `length`/`size` call counts "
           "— and, lacking type information to exempt collections that really are one-based like `Vector`, the "
           "rule is opinionated, so it only fires when the loop variable actually indexes the collection. The "
           "first shape carries an unsafe fix rewriting the `1:length`/`1:size` prefix to `eachindex`/`axes`: the "
           "rewrite is only value-equivalent when the collection's indices are one-based and dense, which cannot "
           "be proven without type information, so it needs `--unsafe-fixes`. Inside a method of `eachindex` (or "
           "`axes`) itself the first shape is not reported: the advice would make it call itself. Second, "
           "`for i in 3.5`: iterating a bare numeric literal runs the loop body once and is almost always a "
           "mistaken range; no fix, since the intended range is unknowable.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::Unsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (element.is_node()) check_binding(element.as_node(), context, out);
  }
};

}  // namespace

std::unique_ptr<const Rule> index_from_length_rule() { return std::make_unique<IndexFromLength>(); }

}  // namespace quelm::linter::rules
