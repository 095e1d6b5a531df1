// Flags a keyword parameter whose literal default cannot be an instance of
// its declared concrete type. Keyword defaults are not converted, so a call
// without the keyword raises a MethodError:
//
//   function scale(xs; y::Int = 1.0)   # reported: `1.0` is a Float64
//       xs .* y
//   end

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/rewrite.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "kwarg-default-mismatch";

// PARAMETERS holds what follows the `;` of an argument list, so a positional default such as
// `f(y::Int = 1.0)` is not examined.
constexpr std::array KINDS = {SyntaxKind::PARAMETERS};

constexpr std::array EXAMPLES = {
    RuleExample{"`y` is declared `Int`, so the `Float64` default never matches it:",
                "function scale(xs; y::Int = 1.0)\n    xs .* y\nend\n"},
    RuleExample{"Julia does not promote here either — the default has to be an `Int8` already:",
                "counter(; start::Int8 = 0) = start\n"},
};

// The concrete types whose instances a literal's spelling can pin down.
constexpr std::array<std::string_view, 19> CHECKED_TYPES = {
    "Int",    "Int8",    "Int16",   "Int32",   "Int64",   "Int128", "UInt", "UInt8",  "UInt16", "UInt32",
    "UInt64", "UInt128", "Float16", "Float32", "Float64", "Bool",   "Char", "String", "Symbol",
};

// Compares the exact spelling, so an abstract type such as `Real` or a user's own type is not
// found and its keyword goes unreported. Finding the name doesn't yet prove that it means Base's
// type; `check_node` asks that separately.
bool is_checked_type(std::string_view name) { return std::ranges::find(CHECKED_TYPES, name) != CHECKED_TYPES.end(); }

// Whether the PARAMETERS node belongs to the head of a method definition:
// `f(; y::Int = 1) = y`, not a call `f(; y = 1)`.
bool in_definition_signature(const SyntaxNode& parameters) {
  // Climbs from the parameters to the argument list and then to the call, testing each parent
  // before its kind is read. A `;` list with other surroundings is left alone.
  SyntaxNode list = parameters.parent();
  if (!list || list.kind() != SyntaxKind::ARG_LIST) return false;
  SyntaxNode call = list.parent();
  return call && call.kind() == SyntaxKind::CALL_EXPR && is_definition_signature(call);
}

// Takes the optional as it comes from the accessors, so a missing side of the `::` and a side that
// is no plain name both end as nullopt. `Vector{Int}` drops out here.
std::optional<syntax::SyntaxToken> name_ident(const std::optional<syntax::Expr>& expr) {
  if (!expr || !expr->is<syntax::Name>()) return std::nullopt;
  return syntax::ident_token(expr->syntax());
}

// The parts of one keyword parameter that the checks and the message need. `type` stays a token
// instead of text because `resolves_to_base` is asked about that very occurrence of the name, and
// `assignment` supplies the range to report.
struct KeywordDefault {
  SyntaxNode assignment;
  syntax::SyntaxToken name;
  syntax::SyntaxToken type;
  syntax::Expr value;
};

// `name::T = value`, with `name` and `T` plain names.
std::optional<KeywordDefault> keyword_default(const SyntaxNode& arg) {
  // A keyword without a default, such as `y::Int`, is no assignment and stops here.
  std::optional<syntax::Expr> expr = syntax::child_expr(arg);
  if (!expr || !expr->is<syntax::AssignmentExpr>()) return std::nullopt;
  const SyntaxNode& assignment = expr->syntax();
  std::optional<syntax::OperatorToken> op = syntax::operator_token(assignment);
  // Only a plain `=` gives a default; an assignment expression with another operator is not taken
  // for one.
  if (!op || op->syntax().kind() != SyntaxKind::EQ) return std::nullopt;
  std::optional<syntax::Expr> target = syntax::child_expr(assignment);
  // An unannotated keyword such as `y = 1.0` declares no type that its default could contradict.
  if (!target || !target->is<syntax::TypeAnnotation>()) return std::nullopt;
  std::optional<syntax::SyntaxToken> name = name_ident(syntax::expr_before_double_colon(target->syntax()));
  std::optional<syntax::SyntaxToken> type = name_ident(syntax::expr_after_double_colon(target->syntax()));
  // The first child expression is the target `y::Int`, so the second is the default.
  std::optional<syntax::Expr> value = syntax::second_child_expr(assignment);
  if (!name || !type || !value) return std::nullopt;
  return KeywordDefault{assignment, *name, *type, *value};
}

// For `y::Int = 1.0` the message names `y`, `Int`, the default `1.0` and its type `Float64`. When
// `node_text` gives no text, the default is left out and only its type is named.
std::string mismatch_message(const KeywordDefault& keyword, LiteralType type) {
  std::optional<std::string> text = rewrite::node_text(keyword.value.syntax());
  // A triple-quoted default spans lines; the message stays on one.
  if (!text) {
    return fmt::format("keyword argument `{}` is declared `::{}`, but its default has type `{}`", keyword.name.text(),
                       keyword.type.text(), literal_type_name(type));
  }
  return fmt::format("keyword argument `{}` is declared `::{}`, but its default `{}` has type `{}`",
                     keyword.name.text(), keyword.type.text(), *text, literal_type_name(type));
}

// Reports a keyword only after every test agrees: the list belongs to a definition, the argument
// has the form `name::T = value`, `T` is a checked type, the literal's type is known and differs
// from `T`, and `T` resolves to Base. Any doubt drops that keyword and moves on to the next, so
// one signature can yield several diagnostics.
class KwargDefaultMismatch final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag a keyword parameter whose literal default cannot be an instance of its declared type, as in "
           "`g(; y::Int = 1.0)`. A keyword's `::T` is not an implicit `convert`: Julia lowers it into a dispatch "
           "constraint on the inner method the default is passed to, so `g()` raises a `MethodError` every time. "
           "The check is exact, like dispatch itself — `y::Float64 = 1` and `y::Int8 = 1` are mismatches too — and "
           "fires only when both sides are certain: a bare, concrete `Core` type that resolves to Base, and a "
           "default whose own spelling pins its type down. Abstract and parametric annotations (`Real`, "
           "`Vector{Int}`), computed defaults, and the literals whose type follows their digit count (`0x01`) are "
           "all left alone.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& parameters = element.as_node();
    // Tested once for the whole list, so the keywords passed in an ordinary call are never looked
    // at one by one.
    if (!in_definition_signature(parameters)) return;
    for (const SyntaxNode& arg : parameters.children()) {
      if (arg.kind() != SyntaxKind::ARG) continue;
      std::optional<KeywordDefault> keyword = keyword_default(arg);
      if (!keyword || !is_checked_type(keyword->type.text())) continue;
      // Absent when the default's spelling doesn't settle its type, as with a computed value like
      // `length(xs)`; such a default is not reported.
      std::optional<LiteralType> type = infer_literal_type(keyword->value);
      if (!type || literal_type_matches_type_name(*type, keyword->type.text())) continue;
      // The name question comes last: it may settle the file's names first.
      if (!resolves_to_base(context, keyword->type)) continue;
      // Covers the whole `y::Int = 1.0`, since either the annotation or the default may be the
      // part to change.
      syntax::TextRange range = keyword->assignment.range();
      Diagnostic diagnostic = Diagnostic::make(ID, range.start, range.end, mismatch_message(*keyword, *type));
      // Explains why the default isn't simply converted; it is text beside the message, not an
      // edit to the source.
      diagnostic.message.suggestion =
          "a keyword's `::T` is a dispatch constraint, not a `convert`, so the default raises a `MethodError`";
      out.push_back(std::move(diagnostic));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> kwarg_default_mismatch_rule() { return std::make_unique<KwargDefaultMismatch>(); }

}  // namespace quelm::linter::rules
