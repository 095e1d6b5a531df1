// Flags a comparison of `length(x)` against `0` or `1` that asks whether `x`
// is empty:
//
//   length(xs) == 0    # reported, fixed to `isempty(xs)` (unsafe: `xs` may
//                      # define `length` and no `isempty`)
//   0 < length(split(s))  # reported, fixed to `!isempty(split(s))` (safe)
//   length(ps) == 0    # with `ps::Tuple` a parameter: fixed, safe
//   length(xs) == 1    # not reported: another question

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/readability/operand_text.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::Expr;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "length-zero";

constexpr std::array KINDS = {SyntaxKind::BINARY_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"Comparing a length against zero is an emptiness test:",
                "if length(xs) == 0\n    println(\"nothing to do\")\nend\n"},
    RuleExample{"The non-emptiness spellings, including the mirrored ones:",
                "while 0 < length(queue)\n    pop!(queue)\nend\n"},
};

// The operator as it reads with `length` on the left: `0 < length(x)` is
// `length(x) > 0`.
SyntaxKind mirrored(SyntaxKind op) {
  switch (op) {
    case SyntaxKind::LT: return SyntaxKind::GT;
    case SyntaxKind::LE: return SyntaxKind::GE;
    case SyntaxKind::GT: return SyntaxKind::LT;
    case SyntaxKind::GE: return SyntaxKind::LE;
    default: return op;
  }
}

bool is_length_comparison(SyntaxKind op) {
  switch (op) {
    case SyntaxKind::EQ_EQ:
    case SyntaxKind::NOT_EQ:
    case SyntaxKind::LT:
    case SyntaxKind::LE:
    case SyntaxKind::GT:
    case SyntaxKind::GE: return true;
    default: return false;
  }
}

// The digit of a one-character integer literal: `0` and `1`, not `00` or `0x0`.
std::optional<char> single_digit(const std::optional<Expr>& expr) {
  if (!expr) return std::nullopt;
  std::optional<syntax::Literal> literal = expr->as<syntax::Literal>();
  if (!literal) return std::nullopt;
  std::optional<syntax::SyntaxToken> number = syntax::number_token(*literal);
  if (!number || number->kind() != SyntaxKind::INTEGER || number->text().size() != 1) return std::nullopt;
  return number->text()[0];
}

// Whether `length(x) op bound` asks for emptiness (false) or non-emptiness
// (true); none when it asks something else.
std::optional<bool> emptiness_test(SyntaxKind op, char bound) {
  if (bound == '0') {
    if (op == SyntaxKind::EQ_EQ || op == SyntaxKind::LE) return false;
    if (op == SyntaxKind::NOT_EQ || op == SyntaxKind::GT) return true;
  } else if (bound == '1') {
    if (op == SyntaxKind::LT) return false;
    if (op == SyntaxKind::GE) return true;
  }
  return std::nullopt;
}

std::optional<MatchedCall> as_length_call(const Expr& expr) {
  if (!expr.is<syntax::CallExpr>()) return std::nullopt;
  return match_call(expr.syntax(), "length", 1);
}

// Base functions whose result, whatever the arguments, is an array, a
// tuple, a string, a range, a set or a dictionary. Sorted.
constexpr auto COLLECTION_MAKERS = std::to_array<std::string_view>({
    "Array", "Dict",    "Set",   "String",    "Tuple",  "Vector",    "chomp", "chop",    "collect",
    "fill",  "findall", "join",  "lowercase", "lstrip", "ones",      "range", "readdir", "readlines",
    "repr",  "rstrip",  "split", "string",    "strip",  "uppercase", "zeros",
});
static_assert(std::ranges::is_sorted(COLLECTION_MAKERS));

bool makes_collection(const LintContext& context, const SyntaxNode& call) {
  return std::ranges::binary_search(COLLECTION_MAKERS, callee_name(call)) && calls_base_function(context, call);
}

// Base types whose values answer `isempty` as their `length` does: `isempty`
// of an AbstractArray or AbstractDict is defined through `length`. Sorted.
constexpr auto COLLECTION_TYPES = std::to_array<std::string_view>({
    "AbstractArray", "AbstractDict", "AbstractMatrix", "AbstractRange", "AbstractString", "AbstractVector", "Array",
    "BitArray",      "BitMatrix",    "BitVector",      "Dict",          "Matrix",         "NamedTuple",     "Set",
    "String",        "SubString",    "Tuple",          "UnitRange",     "Vector",
});
static_assert(std::ranges::is_sorted(COLLECTION_TYPES));

// Whether the parameter's binding is assigned anywhere in its function: a
// parameter's declared type holds for its value on entry only.
bool is_reassigned(const semantic::SemanticModel& model, semantic::BindingId id) {
  const semantic::Scope& scope = model.scopes[model.bindings[id].scope];
  auto first = std::ranges::lower_bound(model.references, scope.start, {}, &semantic::Reference::start);
  for (auto it = first; it != model.references.end() && it->start < scope.end; ++it)
    if (it->binding == id && it->access != semantic::ReferenceAccess::Read) return true;
  return false;
}

// Whether the name is a parameter, never reassigned, that is a splat
// (`xs...`, a tuple) or is declared a Base collection type: `xs::Vector`,
// `nt::NamedTuple{names}`.
bool is_collection_parameter(const LintContext& context, const SyntaxNode& name) {
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(name);
  if (!ident) return false;
  const semantic::Reference* reference = reference_at_range(context, ident->range().start, ident->range().end);
  if (reference == nullptr || !reference->binding) return false;
  const semantic::SemanticModel& model = context.model();
  const semantic::Binding& binding = model.bindings[*reference->binding];
  if (binding.kind != semantic::BindingKind::Parameter && binding.kind != semantic::BindingKind::Keyword) return false;
  if (is_reassigned(model, *reference->binding)) return false;
  syntax::SyntaxElement declared = tree::covering_element(context.root(), {binding.start, binding.end});
  if (!declared.is_token() || declared.kind() != SyntaxKind::IDENT) return false;
  SyntaxNode declared_name = declared.as_token().parent();
  SyntaxNode parent = declared_name.parent();
  if (!parent) return false;
  if (parent.kind() == SyntaxKind::SPLAT_EXPR) return true;
  if (parent.kind() != SyntaxKind::TYPE_ANNOTATION || parent.first_child() != declared_name) return false;
  if (parent.parent() && parent.parent().kind() == SyntaxKind::SPLAT_EXPR) return true;
  std::vector<SyntaxNode> types = semantic::split_type_annotation(parent).types;
  if (types.size() != 1) return false;
  SyntaxNode type = types[0];
  if (type.kind() == SyntaxKind::CURLY_EXPR) type = type.first_child();
  if (!type || type.kind() != SyntaxKind::NAME) return false;
  std::optional<syntax::SyntaxToken> type_name = syntax::ident_token(type);
  return type_name && std::ranges::binary_search(COLLECTION_TYPES, type_name->text()) &&
         resolves_to_base(context, *type_name);
}

// Whether the argument is known to be a Base collection, whose `isempty`
// agrees with its `length`: a literal array, tuple, string or range, a call
// of a Base function that returns one, Base's `ARGS`, or a parameter declared
// one.
// `isempty` falls back to iteration, so for a type that defines `length`
// alone the rewrite throws.
bool is_known_collection(const LintContext& context, const SyntaxNode& argument) {
  switch (argument.kind()) {
    case SyntaxKind::PAREN_EXPR: {
      std::optional<Expr> inner = syntax::child_expr(argument);
      return inner && is_known_collection(context, inner->syntax());
    }
    case SyntaxKind::VECT_EXPR:
    case SyntaxKind::MATRIX_EXPR:
    case SyntaxKind::COMPREHENSION:
    case SyntaxKind::TUPLE_EXPR:
    case SyntaxKind::RANGE_EXPR: return true;
    case SyntaxKind::STRING_LITERAL: return !syntax::child_token(argument, SyntaxKind::STRING_PREFIX);
    case SyntaxKind::BINARY_EXPR: return operator_kind(argument) == SyntaxKind::COLON;
    case SyntaxKind::CALL_EXPR: return makes_collection(context, argument);
    case SyntaxKind::NAME: {
      // Base's `ARGS` is a vector of strings.
      std::optional<syntax::SyntaxToken> ident = syntax::ident_token(argument);
      if (ident && ident->text() == "ARGS") return resolves_to_base(context, *ident);
      return is_collection_parameter(context, argument);
    }
    default: return false;
  }
}

std::optional<Fix> length_zero_fix(const LintContext& context, const SyntaxNode& comparison, const SyntaxNode& argument,
                                   bool negated) {
  if (!fix_name_is_base(context, "isempty", comparison)) return std::nullopt;
  const std::array kept = {rewrite::KeptRange{argument.range().start, argument.range().end}};
  if (rewrite::has_comment_outside(comparison, kept)) return std::nullopt;
  std::string content = fmt::format("{}isempty({})", negated ? "!" : "", source_text(context.text(), argument));
  Applicability applicability = is_known_collection(context, argument) ? Applicability::Safe : Applicability::Unsafe;
  return Fix{"Rewrite as an `isempty` test", std::move(content), comparison.range().start, comparison.range().end,
             applicability};
}

class LengthZero final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a comparison of `length(x)` against `0` or `1` that asks whether `x` is empty. A length is a "
           "non-negative integer, so `length(x) == 0`, `length(x) <= 0`, and `length(x) < 1` all spell "
           "`isempty(x)`, while `length(x) != 0`, `length(x) > 0`, and `length(x) >= 1` spell `!isempty(x)`; each "
           "mirrored spelling with the literal first (`0 < length(x)`) collapses the same way. `isempty` is the "
           "test collections actually implement, and it need not count what it throws away.\n"
           "\n"
           "The already-deliberate `===`, the broadcast `.==` / `.<`, and a comparison chain are left alone, as "
           "are the bounds that ask a different question (`length(x) == 1`) or none at all (`length(x) >= 0`, "
           "which is always true). The callee must be confirmed to be Base's `length`, so a local shadow, a "
           "qualified `Base.length`, or a file whose imports cannot be resolved reports nothing.\n"
           "\n"
           "The rule reports a fix replacing the comparison with `isempty(x)` or `!isempty(x)`, reusing the "
           "argument's own source text. It is safe only when `x` is known to be a Base collection: a literal array, "
           "tuple, string or range, the result of a Base function that returns one (`collect`, `split`, "
           "`readdir`, ...), Base's `ARGS`, or a parameter the function never reassigns that is a splat (`xs...`) or "
           "is declared "
           "a Base collection type (`ps::Tuple`, `v::Vector{Int}`, `d::AbstractDict`, ...). Otherwise it is unsafe: "
           "`isempty` is not defined through `length`, so a type that "
           "defines `length` but neither `isempty` nor `iterate` makes the rewrite throw a `MethodError`. The fix "
           "is withheld — the finding still stands — when the file's `isempty` is not Base's, or when a comment "
           "sits in the rewritten span outside the argument. Inside a method of `isempty` itself "
           "(`Base.isempty(d::D) = length(d) == 0`, how a type answers `isempty`) nothing is reported: the rewrite "
           "would make the method call itself.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::SafeOrUnsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& comparison = element.as_node();
    std::optional<SyntaxKind> op = operator_kind(comparison);
    if (!op || !is_length_comparison(*op)) return;
    std::optional<Expr> left = syntax::child_expr(comparison);
    std::optional<Expr> right = syntax::second_child_expr(comparison);
    if (!left || !right) return;
    // The literal is looked at first: it is the cheaper test. A literal on
    // the right leaves `length` only the left side, and the other way round.
    SyntaxKind written = *op;
    std::optional<char> bound = single_digit(right);
    std::optional<MatchedCall> length;
    const Expr* bound_expr = &*right;
    if (bound) {
      length = as_length_call(*left);
    } else if ((bound = single_digit(left))) {
      length = as_length_call(*right);
      written = mirrored(written);
      bound_expr = &*left;
    }
    if (!bound || !length) return;
    std::optional<bool> negated = emptiness_test(written, *bound);
    if (!negated) return;
    if (!calls_base_function(context, length->call.syntax())) return;
    // `Base.isempty(d::D) = length(d) == 0` is how a type answers `isempty`.
    if (inside_method_of(comparison, "isempty")) return;
    const SyntaxNode& argument = length->positional[0].syntax();
    std::optional<std::string> argument_text = rewrite::node_text(argument);
    std::string_view bound_text = source_text(context.text(), bound_expr->syntax());
    std::string_view bang = *negated ? "!" : "";
    std::string body =
        argument_text ? fmt::format("test `{0}isempty({1})` instead of comparing `length({1})` to `{2}`", bang,
                                    *argument_text, bound_text)
                      : fmt::format("test `{0}isempty` instead of comparing a `length` to `{1}`", bang, bound_text);
    Diagnostic diagnostic = Diagnostic::make(ID, comparison.range().start, comparison.range().end, std::move(body));
    if (std::optional<Fix> fix = length_zero_fix(context, comparison, argument, *negated)) {
      diagnostic.fixes.push_back(std::move(*fix));
    }
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

std::unique_ptr<const Rule> length_zero_rule() { return std::make_unique<LengthZero>(); }

}  // namespace quelm::linter::rules
