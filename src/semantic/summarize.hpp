#pragma once
// One parsed file as a ModuleSummary, and the small extractors that fill
// summaries and that the linter reads definitions with: the name of a
// definition head, the parameters of a signature, struct fields, the names a
// destructuring target binds, type expressions and collapsed source text.
// None fails: a shape an extractor does not know gives an absent optional,
// an empty list or a raw text. Pure functions of the tree, safe from any
// thread; every result is an owned value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "semantic/module_summary.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::SyntaxToken;

// What one file defines at module level, under a root with an empty name.
// Includes are not followed; every `module` becomes a sub-module, and all
// locations have an empty path.
ModuleSummary summarize_file(const SyntaxNode& root);

// What dispatch sees of summarize_file: the same modules and functions, each
// method with has_arguments and location and, when its function has more
// than one, its parameters (their defaults left out), type arguments and
// `where` variables; no keyword parameters, return types or docstrings, and
// no other records.
ModuleSummary summarize_file_dispatch(const SyntaxNode& root);

// Gives every named module of the tree an entry for its own name (public_only
// false, the module's location) unless one with that name is listed already.
void add_module_self_names(ModuleSummary& summary);

// The name a definition head defines: `show` with qualifier ["Base"] and the
// range of `show` for `Base.show(io, x)`; `+` for `+(a, b)`; `Foo` for
// `Foo{T}(x)`. Absent for `Base.:+(a, b)` and for shapes that are no name.
struct DefinitionName {
  std::string name;
  std::optional<std::vector<std::string>> qualifier;
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(const DefinitionName&, const DefinitionName&) = default;
};
std::optional<DefinitionName> definition_name_path(const SyntaxNode& head);

// The parameters of a signature call, before and after its `;`.
struct MethodParams {
  std::vector<ParamSummary> positional;
  std::vector<ParamSummary> keyword;
};
MethodParams method_params(const SyntaxNode& call);

// One argument of a signature (`y=2`, `k::Int=1`, `args...`), and one
// expression without default (`x::T`, `::Int`).
ParamSummary param_from_arg(const SyntaxNode& argument);
ParamSummary param_from_expr(const SyntaxNode& expr);

// Appends the field `name::T` declares, with the default and docstring given;
// nothing when the annotation names no field (`(a, b)::T`).
void struct_field_from_annotation(const SyntaxNode& annotation, std::optional<std::string> default_value,
                                  std::optional<SummaryDocstring> doc, std::vector<FieldSummary>& fields);

// The first child node of a definition's SIGNATURE: `f(x)` of
// `function f(x) end`, the NAME of `function f end`.
std::optional<SyntaxNode> signature_head(const SyntaxNode& definition);

// Whether the callee of a call is the plain name `include`.
bool is_include_call(const SyntaxNode& call);

// Whether an assignment defines a method: `f(x) = 1`, `f(x)::Int where T = 1`.
bool is_short_function_def(const SyntaxNode& assignment);

// The names a binding target binds: `a, (b, c)::T` gives a, b and c.
struct AssignedName {
  std::string name;
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(const AssignedName&, const AssignedName&) = default;
};
void assigned_names(const SyntaxNode& target, std::vector<AssignedName>& names);

// The identifier of a NAME, or the raw text between the quotes of
// `var"..."` (escapes kept); absent for other kinds.
std::optional<std::string> identifier_text(const SyntaxNode& node);

// Whether some direct child token (not node) has the kind.
bool has_child_token(const SyntaxNode& node, SyntaxKind kind);

// The last direct IDENT token: `m` of the macro name `@Mod.m`.
std::optional<SyntaxToken> last_ident_token(const SyntaxNode& node);

// A type as written: Path for names and dotted names, Union and Tuple for
// their braces, Applied for other braces, Raw text for the rest.
TypeExpr type_expr(const SyntaxNode& node);

// The segments of a dotted name made of names only: `Base.Dict` gives
// ["Base", "Dict"]; absent for anything else, also for a plain NAME.
std::optional<std::vector<std::string>> type_name_path(const SyntaxNode& node);

// The type expressions of the braces of a CURLY_EXPR, the head left out.
std::vector<TypeExpr> curly_type_args(const SyntaxNode& node);

// Appends the type variables one `where` clause's right side declares:
// `{T, S<:Real}` gives T and S with upper bound Real.
void where_type_params(const SyntaxNode& node, std::vector<TypeExpr>& params);

// The node's source text, comments included, with every run of white space
// made one blank and none at either end.
std::string collapsed_text(const SyntaxNode& node);

// The child nodes of every ARG_LIST child of the node, in order.
std::vector<SyntaxNode> arg_list_items(const SyntaxNode& node);

}  // namespace quelm::semantic
