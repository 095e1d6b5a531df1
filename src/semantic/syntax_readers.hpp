#pragma once
// The readers through which the semantic builder, the summary walker and the
// linter take syntax apart: definition heads and signatures, names and
// qualified paths, assignment classes, block-macro bodies, import clauses and
// the statements of a body. Each is a pure function of the tree: it returns
// new handles (or plain data) and never records, allocates bindings or
// reports errors. A shape a reader does not know gives an absent or empty
// answer. Safe from any thread.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "semantic/name.hpp"
#include "syntax/syntax_tree.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic {

using syntax::SyntaxElement;
using syntax::SyntaxNode;
using syntax::SyntaxToken;
using syntax::TextRange;

// ----- definition heads and signatures (builder/definition_heads.cpp)

// A TYPE_ANNOTATION taken apart: the last child node before the first `::`
// and every child node after it. `x::Int` gives `x` and [`Int`]; `::Int`
// gives no expr.
struct TypeAnnotationParts {
  std::optional<SyntaxNode> expr;
  std::vector<SyntaxNode> types;
};
TypeAnnotationParts split_type_annotation(const SyntaxNode& annotation);

// Whether the node, with `::` annotations and `where` clauses peeled off, is
// a CALL_EXPR: `f(x)::Int where T` is; `x::Int`, `f.x` and `f.(x)` are not.
bool is_call_signature(const SyntaxNode& node);

// A definition head with its `where` clauses (outermost first) and a `::R`
// around a call signature peeled off. `f(x::T)::Vector{T} where {T<:Real}`
// gives [`{T<:Real}`], core `f(x::T)` and return type `Vector{T}`; `x::Int`
// is its own core, with no return type.
struct SplitSignature {
  std::vector<SyntaxNode> where_clauses;
  std::optional<SyntaxNode> core;
  std::optional<SyntaxNode> return_type;
};
SplitSignature split_signature(const SyntaxNode& head);

// The operator an infix head defines: of `a ⊕ b`, `⊕`. Absent for a dot
// access (`Base.:+`) and for anything that is no BINARY_EXPR (`f(x)`).
std::optional<syntax::OperatorToken> operator_definition_token(const SyntaxNode& head);

// The token naming the function of a call-form head: `f` of `f(x)`, `+` of
// `+(a, b)` and of `(+)(a, b)`. Absent for a qualified callee (`Base.f(x)`).
std::optional<SyntaxToken> callee_name_token(const SyntaxNode& node);

// The NAME at the far left of a dotted, braced or comparison head: `Base` of
// `Base.Iterators.take`, `Foo` of `Foo{T} <: Bar`; absent for `f(x)`.
std::optional<SyntaxNode> leftmost_name(const SyntaxNode& node);

// A member of a type body that declares a field: its NAME, then its type
// expressions and then its value expressions. `x`, `x::Int`, `x::Int = 1`
// and `const x::Int` declare `x`; `(a, b)::T` and `x.y = 1` nothing. A `_`
// is returned like any name.
struct FieldDeclaration {
  SyntaxNode name;
  std::vector<SyntaxNode> parts;
};
std::optional<FieldDeclaration> field_declaration(const SyntaxNode& member);

// The parameter that a `@nospecialize` or `@specialize` call stands for in
// a signature, the macro's one argument: `err = nothing` of
// `@nospecialize(err = nothing)`, `x::T` of `@nospecialize x::T` or
// `Base.@nospecialize(x::T)`. Absent for any other node, any other macro and
// a call without exactly one argument.
std::optional<SyntaxNode> specialized_parameter(const SyntaxNode& node);

// ----- names, assignments and qualified paths (builder/names.cpp)

// The first IDENT token of a NAME; absent for every other kind, also for
// `var"..."` and `$x`.
std::optional<SyntaxToken> name_token(const SyntaxNode& node);

// The IDENT of the first NAME in preorder that has one, the node itself
// included: `a` of `(a::Int)`, `x` of `1 + x`; absent for a literal.
std::optional<SyntaxToken> first_name_token(const SyntaxNode& node);

// The macro's own name in a MACRO_NAME: its last direct IDENT token, without
// "@" and without a module qualifier (`doc` of `Base.@doc`).
std::optional<SyntaxToken> macro_name_ident(const SyntaxNode& macro_name);

// Whether the node is a member access `a.b`: a BINARY_EXPR with a direct DOT.
bool is_dot_access(const SyntaxNode& node);

// A dot access made of names only, as its identifiers in source order and the
// leftmost NAME: `A.B.c` gives ["A", "B", "c"] with head `A`; `f(x).y`,
// `a.b[1].c`, `A.$x` and `A.:+` give nothing. What the path means (a module,
// a local's field) is the caller's question.
struct DottedNamePath {
  std::vector<Name> segments;
  SyntaxNode head;
};
std::optional<DottedNamePath> dotted_name_path(const SyntaxNode& node);

// What an assignment's operator does: `=`, `:=` and `≔` bind (also when no
// operator is found), `+=` and the other updating operators read and bind,
// `.=` and every dotted updating operator (`.&=` and `.|=` included) update
// in place and bind nothing.
enum class AssignmentOperatorClass : uint8_t { Plain, Updating, DottedUpdating };
AssignmentOperatorClass assignment_operator_class(const SyntaxNode& node);

// `name = value` (or `name := value`): not `x += 1`, `x::Int = 1`,
// `(a, b) = t` or `f(x) = 1`.
bool is_plain_name_assignment(const SyntaxNode& node);

// A block macro's arguments split before its body, the last argument, which
// must be a call, `begin`, `for` or `let`: `@testset "name" begin ... end`
// gives the string and the block; `@testset x` gives nothing.
struct MacroBody {
  std::vector<syntax::Expr> leading;
  syntax::Expr body;
};
std::optional<MacroBody> split_macro_body(const SyntaxNode& call);

// The byte position just after the identifier that starts at `position`
// (a character boundary, at most the text's size). The first character is
// taken whatever it is, then identifier characters: of `abc!x+1` from 0, 5.
uint32_t identifier_end(std::string_view text, uint32_t position);

// ----- import and using clauses (builder/import_clauses.cpp)

// One identifier of a path: as written, or "@mac" for a macro and the bare
// operator for `.+` or `:+`.
struct PathSegment {
  Name text;
  TextRange range;
};

// One path or item of an `import`/`using`: `..Parent` has relative level 2,
// `g as h` the alias `h`; interpolated when the path holds `$name`.
struct ImportPathEntry {
  std::vector<PathSegment> segments;
  std::optional<PathSegment> alias;
  TextRange range;
  uint32_t relative_level = 0;
  bool interpolated = false;
};

// The statement as data: the paths before a colon and, when there is one, the
// items after it. `using A:` gives [A] and an empty items list; after a
// second colon only what follows it counts.
struct ImportClauses {
  std::vector<ImportPathEntry> paths;
  std::optional<std::vector<ImportPathEntry>> items;
};
ImportClauses parse_import_clauses(const SyntaxNode& statement);

// A name a statement takes from a module by name: each item after a colon
// (`using ..P: foo, bar as b`), and each path of an `import` that names a
// member (`import A.f`, `import ..g`). Pointers into the clauses; an
// interpolated entry gives none.
struct ImportedItem {
  const PathSegment* bound = nullptr;   // the alias, else the source name
  const PathSegment* source = nullptr;  // the name in the source module
  std::vector<const PathSegment*> source_path;
  uint32_t relative_level = 0;
};
std::vector<ImportedItem> imported_items(const ImportClauses& clauses, bool is_import);

// ----- statements (builder/statement_helpers.cpp)

// The statements of a body (a BLOCK, a clause, the root): its child elements
// without trivia and `;` tokens, with the statements of a top-level line
// `a; b` (a TOPLEVEL_SEMICOLON node) in place of that node.
std::vector<SyntaxElement> statements_of(const SyntaxNode& body);

// The identifier a CONST_STMT assigns, found by following first child nodes
// down to a NAME: `x` of `const x::Int = 1`.
std::optional<SyntaxToken> const_assigned_name(const SyntaxNode& const_statement);

// ----- `@enum` (builder/macro_bindings.cpp)

// The parts of `@enum E::UInt8 A B = 2` (also `@enum(E, A)` and a `begin`
// block of members) in document order: `E` is the type, `A` and `B` are
// members, `UInt8` and `2` are read.
enum class EnumRole : uint8_t { Type, Member, Read };
struct EnumItem {
  SyntaxNode node;
  EnumRole role;
};
std::vector<EnumItem> enum_items(const SyntaxNode& call);

// The names `@compat public a, b, @m` and `@compat(public, (a, b))` declare
// public, as `public a, b, @m` does: a macro's with "@" and the range of its
// name; empty for any other call.
struct PublicName {
  std::string text;
  TextRange range;
};
std::vector<PublicName> compat_public_names(const SyntaxNode& call);

// Whether a macro-call argument is written `name = value` (`@test x atol = 1`
// takes `atol` as a keyword, not an assignment).
bool is_macro_keyword_arg(const SyntaxNode& argument);

}  // namespace quelm::semantic
