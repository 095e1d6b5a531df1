/*
 * Tests the small readers that answer questions about names, paths, assignments, macro calls and
 * statement lists. Each wrapper below calls one reader and spells its answer as a string, so a
 * single table can mix cases for all of them. For each row check_readers parses the source, picks
 * the node spelled like the focus, or the first statement when the focus is empty, and compares
 * the wrapper's string with the expected one. The statements of a root and identifier_end, which
 * takes raw text and an offset instead of a node, have tests of their own.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "reader_snippets.hpp"
#include "semantic/syntax_readers.hpp"

namespace quelm::semantic {
namespace {

using testing::check_readers;
using testing::ReaderCase;
using testing::spelled;

// Each reader's answer in one line, for the table below.
std::string name(const SyntaxNode& node) { return spelled(name_token(node)); }
// Unlike the reader above, this one looks inside the node: `1 + x` gives "x", and "-" comes back
// only when no name is found, as for `1`.
std::string first_name(const SyntaxNode& node) { return spelled(first_name_token(node)); }
// The answer is the identifier without its `@` or qualifier, so `Base.@doc` gives "doc".
std::string macro_ident(const SyntaxNode& node) { return spelled(macro_name_ident(node)); }
std::string dot_access(const SyntaxNode& node) { return is_dot_access(node) ? "access" : "no access"; }
// Spells the segments in order, then the head token with its offset. Only a pure chain of names
// has a path: a call, an index, an interpolation or a quoted operator in it gives "-", and so does
// a single name.
std::string path(const SyntaxNode& node) {
  std::optional<DottedNamePath> found = dotted_name_path(node);
  if (!found) return "-";
  std::string out;
  for (const Name& segment : found->segments) out += std::string(segment.view()) + " ";
  return out + "head " + spelled(found->head) + "@" + std::to_string(found->head.range().start);
}
// `.=` counts as DottedUpdating although it has no arithmetic operator, and a node that is no
// assignment, such as `f(x)` or `x == y`, falls back to Plain.
std::string operator_class(const SyntaxNode& node) {
  switch (assignment_operator_class(node)) {
    case AssignmentOperatorClass::Plain: return "Plain";
    case AssignmentOperatorClass::Updating: return "Updating";
    case AssignmentOperatorClass::DottedUpdating: return "DottedUpdating";
  }
  // Reached only by a value outside the three enumerators; the switch has no default.
  return "?";
}
std::string plain_assignment(const SyntaxNode& node) { return is_plain_name_assignment(node) ? "plain" : "other"; }
// Leading arguments stand in the brackets, each closed by ";", and the body follows. `@m("a",
// f(x))` gives `["a";] f(x)`, while a call whose last argument cannot be a body, such as `@testset
// x`, gives "-".
std::string macro_body(const SyntaxNode& node) {
  std::optional<MacroBody> split = split_macro_body(node);
  if (!split) return "-";
  std::string out = "[";
  for (const syntax::Expr& leading : split->leading) out += spelled(leading.syntax()) + ";";
  return out + "] " + spelled(split->body.syntax());
}
// Statements come as nodes or as bare tokens, and each kind has its own way to its text. Every one
// is closed by "|", so separators, blank lines and comments taken for statements would show as
// extra parts.
std::string statements(const SyntaxNode& node) {
  std::string out;
  for (const SyntaxElement& statement : statements_of(node)) {
    out += statement.is_node() ? statement.as_node().text() : std::string(statement.as_token().text());
    out += "|";
  }
  return out;
}
// The offset tells which token was picked: in `const global y = 1` the name starts at 13, after
// both keywords. A tuple target gives its first name only.
std::string const_name(const SyntaxNode& node) {
  std::optional<SyntaxToken> ident = const_assigned_name(node);
  return ident ? spelled(*ident) + "@" + std::to_string(ident->range().start) : "-";
}
// Only a plain `=` with a bare name on the left is a keyword: `x += 1` and `x.y = 1` stay
// arguments.
std::string keyword_arg(const SyntaxNode& node) { return is_macro_keyword_arg(node) ? "keyword" : "argument"; }

// The wrappers must stay plain functions without state, because a ReaderCase holds a function
// pointer.
TEST(Names, ReadNamesPathsAssignmentsAndMacroBodies) {
  // clang-format off
  const ReaderCase cases[] = {
      {name, "x", "", "x"},
      {name, "var\"x y\"", "", "-"},
      {name, "f($x)", "$x", "-"},
      {name, "f(x)", "", "-"},

      {first_name, "Foo{T}", "", "Foo"},
      {first_name, "(a::Int)", "", "a"},
      {first_name, "1 + x", "", "x"},
      {first_name, "1", "", "-"},
      {first_name, "\"s\" * 2", "", "-"},

      {macro_ident, "Base.@doc f", "Base.@doc", "doc"},
      {macro_ident, "@m x", "@m", "m"},

      {dot_access, "a.b", "", "access"},
      {dot_access, "f(a.b)", "", "no access"},
      {dot_access, "a + b", "", "no access"},

      {path, "Base.Iterators", "", "Base Iterators head Base@0"},
      {path, "x.y.z", "", "x y z head x@0"},
      {path, "A.B.c", "A.B", "A B head A@0"},
      {path, "a.b[1].c", "", "-"},
      {path, "f(x).y", "", "-"},
      {path, "A.$x", "", "-"},
      {path, "A.:+", "", "-"},
      {path, "a + b", "", "-"},
      {path, "a", "", "-"},

      {operator_class, "x = 1", "", "Plain"},
      {operator_class, "x := 1", "", "Plain"},
      {operator_class, "x ≔ 1", "", "Plain"},
      {operator_class, "x += 1", "", "Updating"},
      {operator_class, "x |= 1", "", "Updating"},
      {operator_class, "x ⊻= 1", "", "Updating"},
      {operator_class, "x .= y", "", "DottedUpdating"},
      {operator_class, "x .+= y", "", "DottedUpdating"},
      {operator_class, "x .&= y", "", "DottedUpdating"},
      {operator_class, "x .|= y", "", "DottedUpdating"},
      {operator_class, "x .⊻= y", "", "DottedUpdating"},
      {operator_class, "f(x)", "", "Plain"},
      {operator_class, "x == y", "", "Plain"},

      {plain_assignment, "x = 1", "", "plain"},
      {plain_assignment, "x := 1", "", "other"},  // a BINARY_EXPR
      {plain_assignment, "x += 1", "", "other"},
      {plain_assignment, "x .= y", "", "other"},
      {plain_assignment, "x::Int = 1", "", "other"},
      {plain_assignment, "(a, b) = t", "", "other"},
      {plain_assignment, "f(x) = 1", "", "other"},

      {macro_body, "@testset \"name\" begin\nend", "", "[\"name\";] begin\nend"},
      {macro_body, "@testset for x in xs\nend", "", "[] for x in xs\nend"},
      {macro_body, "@testset let x = 1\nend", "", "[] let x = 1\nend"},
      {macro_body, "@testset f(x)", "", "[] f(x)"},
      {macro_body, "@m(\"a\", f(x))", "", "[\"a\";] f(x)"},
      {macro_body, "@m(a, k = 1; p = 2)", "", "-"},
      {macro_body, "@testset x", "", "-"},
      {macro_body, "@m f(x) \"s\"", "", "-"},
      {macro_body, "@m", "", "-"},
      {macro_body, "@m()", "", "-"},

      {statements, "begin\n  x = 1; y  # c\n\n  z\nend", "\n  x = 1; y  # c\n\n  z\n", "x = 1|y|z|"},
      {const_name, "const x::Int = 1", "", "x@6"},
      {const_name, "const global y = 1", "", "y@13"},
      {const_name, "const (a, b) = t", "", "a@7"},
      {keyword_arg, "@m atol = 1", "atol = 1", "keyword"},
      {keyword_arg, "@m x += 1", "x += 1", "argument"},
      {keyword_arg, "@m x.y = 1", "x.y = 1", "argument"},
      {keyword_arg, "@m x", "x", "argument"},
  };
  // clang-format on
  check_readers(cases);
}

// A top-level line with a `;` is one node; its statements stand in the
// root's list in its place.
TEST(Names, StatementsOfTheRoot) {
  // The root itself is read here, so the text is parsed directly rather than through snippet_node.
  // The trailing `;` and both comments must add no statement.
  SyntaxNode root = syntax::parse_source("a; b;  # c\n#= d =#\nc = 1\n").root;
  EXPECT_EQ(statements(root), "a|b|c = 1|");
}

// Positions and ends count bytes, not characters. In `a x₁′` the scan starts at 2 and passes one
// byte for `x` and three each for the subscript and the prime, ending at 9. A position at the end
// of the text returns itself.
TEST(Names, IdentifierEnd) {
  struct Case {
    std::string_view text;
    uint32_t position;
    uint32_t end;
  };
  const Case cases[] = {
      {"abc!x+1", 0, 5},                   // "!" continues an identifier
      {"αβ γ", 0, 4},                      // two 2-byte letters
      {"+-", 0, 1},                        // the first character is taken whatever it is
      {"′x+", 0, 4},     {"a x₁′", 2, 9},  // a subscript and a prime continue it
      {"x", 0, 1},                         // up to the end
      {"ab", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(identifier_end(c.text, c.position), c.end);
  }
}

}  // namespace
}  // namespace quelm::semantic
