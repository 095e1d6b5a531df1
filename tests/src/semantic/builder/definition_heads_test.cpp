/*
 * Runs the readers that take definition heads apart over small pieces of source and compares what
 * they find with expected text. The readers return different types, so a small function for each
 * turns its answer into one line, with `-` for a part that is absent; that lets a single table
 * cover them all. A second test uses a hand-built tree for a `where` that lacks its operand.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "reader_snippets.hpp"
#include "semantic/syntax_readers.hpp"
#include "support/synthetic_tree.hpp"

namespace quelm::semantic {
namespace {

using testing::check_readers;
using testing::ReaderCase;
using testing::spelled;

// Each reader's answer in one line, for the table below.
std::string annotation(const SyntaxNode& node) {
  // A bare `::Int`, as in an unnamed parameter, has no expression but still lists its type.
  TypeAnnotationParts parts = split_type_annotation(node);
  return "expr " + spelled(parts.expr) + " types " + spelled(parts.types);
}
// Return types and `where` clauses are looked through, so `f(x)::Int where T` is a call. A
// broadcast `f.(x)` or a field of a result, `f(x).y`, is not.
std::string call_signature(const SyntaxNode& node) { return is_call_signature(node) ? "call" : "no call"; }
// Clauses come outermost first: `g(x) where T where S` gives [S, T]. A return type is split off
// only when a call stands before the `::`, so `x::Int` stays whole as the core.
std::string signature(const SyntaxNode& node) {
  SplitSignature split = split_signature(node);
  return "where " + spelled(split.where_clauses) + " core " + spelled(split.core) + " returns " +
         spelled(split.return_type);
}
// Looks through `where`, but not through a return type around a parenthesized operator expression.
std::string defined_operator(const SyntaxNode& node) {
  std::optional<syntax::OperatorToken> token = operator_definition_token(node);
  return token ? spelled(token->syntax()) : "-";
}
// Unlike the signature check, this does not look through a return type: `f(x)::Int` gives none.
// Parentheses are accepted around an operator, as in `(+)(a, b)`, but not around a plain name.
std::string callee(const SyntaxNode& node) { return spelled(callee_name_token(node)); }
// Follows the left side through dots, type parameters and `<:`, but a call ends the search without
// a name.
std::string leftmost(const SyntaxNode& node) { return spelled(leftmost_name(node)); }
// `parts` holds the type and the default in source order, without saying which is which: `x::Int`
// gives [Int] and `x = 1` gives [1]. A leading `const` is dropped, and only a plain name counts as
// a field.
std::string field(const SyntaxNode& node) {
  std::optional<FieldDeclaration> declared = field_declaration(node);
  return declared ? spelled(declared->name) + " " + spelled(declared->parts) : "-";
}

TEST(DefinitionHeads, ReadTheHeadsOfEveryForm) {
  // clang-format off
  const ReaderCase cases[] = {
      {annotation, "x::Int", "", "expr x types [Int]"},
      {annotation, "f(::Int) = 1", "::Int", "expr - types [Int]"},
      {annotation, "f(x)::A{B}", "", "expr f(x) types [A{B}]"},

      {call_signature, "f(x)", "", "call"},
      {call_signature, "f(x)::Int", "", "call"},
      {call_signature, "f(x) where T", "", "call"},
      {call_signature, "f(x)::Int where T", "", "call"},
      {call_signature, "function f(x)::Int where T\nend", "f(x)::Int where T", "call"},
      {call_signature, "x::Int", "", "no call"},
      {call_signature, "f.x", "", "no call"},
      {call_signature, "f(x).y", "", "no call"},
      {call_signature, "f.(x)", "", "no call"},

      {signature, "f(x)::T", "", "where [] core f(x) returns T"},
      {signature, "function f(x::T)::Vector{T} where {T<:Real}\nend", "f(x::T)::Vector{T} where {T<:Real}",
       "where [{T<:Real}] core f(x::T) returns Vector{T}"},
      {signature, "g(x) where T where S", "", "where [S, T] core g(x) returns -"},
      // Outside a `function` signature the `where` binds to the return type.
      {signature, "f(x)::Int where T", "", "where [] core f(x) returns Int where T"},
      {signature, "(a, b)::T", "", "where [] core (a, b)::T returns -"},
      {signature, "x::Int", "", "where [] core x::Int returns -"},
      {signature, "a + b", "", "where [] core a + b returns -"},

      {defined_operator, "a + b", "", "+"},
      {defined_operator, "a ⊕ b where T", "", "⊕"},
      {defined_operator, "(a::T == b::T)::Bool", "", "-"},
      {defined_operator, "Base.:+", "", "-"},
      {defined_operator, "f(x)", "", "-"},

      {callee, "f(x)", "", "f"},
      {callee, "f(x)::Int", "", "-"},
      {callee, "f", "", "f"},
      {callee, "Base.f(x)", "", "-"},
      {callee, "f{T}(x)", "", "-"},
      {callee, "+(a, b)", "", "+"},
      {callee, "(+)(a, b)", "", "+"},
      {callee, "(f)(a, b)", "", "-"},

      {leftmost, "Base.Iterators.take", "", "Base"},
      {leftmost, "Foo{T}", "", "Foo"},
      {leftmost, "Foo{T} <: Bar", "", "Foo"},
      {leftmost, "A <: B <: C", "", "A"},
      {leftmost, "f(x)", "", "-"},

      {field, "struct S\nx\nend", "x", "x []"},
      {field, "x::Int", "", "x [Int]"},
      {field, "x = 1", "", "x [1]"},
      {field, "x::Int = 1", "", "x [Int, 1]"},
      {field, "struct S\nconst x::Int\nend", "const x::Int", "x [Int]"},
      {field, "struct S\nconst x::Int = 1\nend", "const x::Int = 1", "x [Int, 1]"},
      {field, "_::Int", "", "_ [Int]"},
      {field, "(a, b)::T", "", "-"},
      {field, "x.y = 1", "", "-"},
      {field, "f(x)", "", "-"},
  };
  // clang-format on
  check_readers(cases);
}

// A `where` without any child node leaves no core, and the clauses of the
// levels outside it stay.
TEST(DefinitionHeads, WhereWithoutItsFirstChildLeavesNoCore) {
  // The outer level holds the clause `S` and the inner one nothing but its keyword, so the descent
  // collects S and then finds no node to go on with.
  SyntaxNode root = synthetic::tree("(ROOT (WHERE_EXPR (WHERE_EXPR WHERE_KW:where) WHERE_KW:where (NAME IDENT:S)))");
  SplitSignature split = split_signature(root.first_child());
  EXPECT_EQ(spelled(split.where_clauses), "[S]");
  EXPECT_FALSE(split.core);
  EXPECT_FALSE(is_call_signature(root.first_child()));
}

}  // namespace
}  // namespace quelm::semantic
