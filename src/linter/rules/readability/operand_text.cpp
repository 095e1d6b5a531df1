#include "linter/rules/readability/operand_text.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::Expr;
using syntax::ExprTag;
using syntax::SyntaxKind;

// The variants that bind as tightly as a call: atoms, brackets, calls,
// indexing and `{}`.
bool is_atomic(ExprTag tag) {
  switch (tag) {
    case ExprTag::Literal:
    case ExprTag::StringLiteral:
    case ExprTag::CmdLiteral:
    case ExprTag::NonstandardIdentifier:
    case ExprTag::Name:
    case ExprTag::ParenExpr:
    case ExprTag::TupleExpr:
    case ExprTag::VectExpr:
    case ExprTag::MatrixExpr:
    case ExprTag::Comprehension:
    case ExprTag::CallExpr:
    case ExprTag::IndexExpr:
    case ExprTag::DotCallExpr:
    case ExprTag::CurlyExpr:
    case ExprTag::Braces: return true;
    default: return false;
  }
}

// Field access `a.b`, which binds tighter than any prefix operator.
bool is_field_access(const Expr& operand) {
  if (!operand.is<syntax::BinaryExpr>()) return false;
  std::optional<syntax::OperatorToken> op = syntax::operator_token(operand.syntax());
  return op && op->syntax().text() == ".";
}

std::string parenthesized(std::string_view text) { return fmt::format("({})", text); }

// The infix operators that bind at least as tightly as `&&`, so that
// `a + 1 && b` and `a && b && c` need no parentheses.
constexpr auto TIGHTER_THAN_OR = std::to_array<std::string_view>({
    "+",   "-",  "*",  "/",   "\\",  "//",   "^",    "%",  "==",  "!=", "===", "!==", "<",   "<=",  ">",  ">=",  "&&",
    ":",   "::", "<:", ">:",  "<<",  ">>",   ">>>",  ".",  "..",  "&",  "|>",  "|",   ".+",  ".-",  ".*", "./",  ".\\",
    ".//", ".^", ".%", ".==", ".!=", ".===", ".!==", ".<", ".<=", ".>", ".>=", ".<:", ".>:", ".&&", "in", "isa",
});

// The first token of the binary form that is no whitespace, line break or
// line comment: its operator, unless a block comment stands before it.
bool binary_binds_tighter_than_or(const syntax::SyntaxNode& binary) {
  for (const syntax::SyntaxElement& element : binary.children_with_tokens()) {
    if (!element.is_token()) continue;
    SyntaxKind kind = element.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE || kind == SyntaxKind::COMMENT) continue;
    return std::ranges::find(TIGHTER_THAN_OR, element.as_token().text()) != TIGHTER_THAN_OR.end();
  }
  return false;
}

bool bare_beside_and(const Expr& operand) {
  if (is_atomic(operand.tag())) return true;
  switch (operand.tag()) {
    case ExprTag::Interpolation:
    case ExprTag::UnaryExpr:
    case ExprTag::WhereExpr:
    case ExprTag::TypeAnnotation: return true;
    case ExprTag::BinaryExpr: return binary_binds_tighter_than_or(operand.syntax());
    case ExprTag::Other: {
      SyntaxKind kind = operand.syntax().kind();
      return kind == SyntaxKind::RANGE_EXPR || kind == SyntaxKind::COMPARISON_EXPR || kind == SyntaxKind::POSTFIX_EXPR;
    }
    default: return false;
  }
}

}  // namespace

std::string_view source_text(std::string_view file_text, const syntax::SyntaxNode& node) {
  syntax::TextRange range = node.range();
  return file_text.substr(range.start, range.end - range.start);
}

std::string negated_operand_text(const Expr& operand, std::string_view text) {
  bool bare = is_atomic(operand.tag()) || is_field_access(operand);
  return bare ? fmt::format("!{}", text) : fmt::format("!({})", text);
}

bool stands_bare_beside_isa(const Expr& operand) {
  return is_atomic(operand.tag()) || operand.is<syntax::UnaryExpr>() || is_field_access(operand);
}

std::string isa_operand_text(const Expr& operand, std::string_view text) {
  return stands_bare_beside_isa(operand) ? std::string(text) : parenthesized(text);
}

std::string and_operand_text(const Expr& operand, std::string_view text) {
  return bare_beside_and(operand) ? std::string(text) : parenthesized(text);
}

}  // namespace quelm::linter::rules
