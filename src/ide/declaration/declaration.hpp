#pragma once
// Declarations of module summaries as text for the editor: type
// expressions, parameters and method signatures, the header of a type
// definition, and the declaration a module makes under a name, picked once
// and rendered for each feature. Hover, completion and its resolve,
// signature help and definition share them. Pure functions: each reads its
// inputs and returns new text.
//
//   area with methods (r::Real)::Float64 and (w, h), documented "Compute the area.\n":
//   ```julia
//   area(r::Real)::Float64
//   area(w, h)
//   ```
//
//   ---
//
//   Compute the area.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "semantic/module_summary.hpp"

namespace quelm::ide {

// A function hover lists at most this many methods, then a line counting the rest.
inline constexpr size_t SHOWN_METHOD_LIMIT = 10;

// `Vector{Int}`, `Union{A, B}`, `L <: T <: U`; an empty list keeps its braces.
std::string render_type_expr(const semantic::TypeExpr& type);

// Name, "::" type, "..." when splatted, " = " default: `xs::Int... = ()`, `::Type{T}`.
std::string parameter_label(const semantic::ParamSummary& parameter);

// A label with the place of each parameter in it, in UTF-16 code units from
// the label's first character (whatever the negotiated encoding: signature
// help's parameter offsets are always UTF-16).
struct SignatureLabel {
  std::string label;
  std::vector<std::pair<uint32_t, uint32_t>> parameters;
};

// Appends the parameter's label and records its (start, end).
void append_parameter_label(SignatureLabel& signature, const semantic::ParamSummary& parameter);

// `f(x::Int, y = 2; verbose = false)::Bool` with (2, 8), (10, 15), (17, 32).
SignatureLabel signature_label(std::string_view name, const semantic::MethodSignature& method);

// One line per method (the name, then the label without a name), at most
// SHOWN_METHOD_LIMIT, then "# + N more method(s)"; the bare name without
// methods, and for the record of a `function f end`.
std::string render_method_signatures(const semantic::FunctionSummary& function);

// The same lines for `count` methods named `name` that are not one record's:
// `method_at(i)` gives the i-th; only the shown ones are asked for.
template <class MethodAt>
std::string render_method_lines(std::string_view name, size_t count, MethodAt&& method_at) {
  if (count == 0) return std::string(name);
  std::string lines;
  size_t shown = std::min(count, SHOWN_METHOD_LIMIT);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) lines += '\n';
    lines += name;
    const semantic::MethodSignature& method = method_at(i);
    // `function f end` declares the function without a method: its name alone.
    if (method.has_arguments) lines += signature_label("", method).label;
  }
  if (count > SHOWN_METHOD_LIMIT) {
    size_t more = count - SHOWN_METHOD_LIMIT;
    lines += "\n# + " + std::to_string(more) + " more method" + (more == 1 ? "" : "s");
  }
  return lines;
}

// `mutable struct Point <: AbstractPoint`, `abstract type Shape`,
// `struct Censored{D <: Distribution, T <: Real} <: Distribution{Univariate, S}`:
// the one header of a type every feature shows.
std::string type_definition_keyword(const semantic::TypeSummary& type);

// A Julia code block, then a rule and the trimmed docstring when it has any
// text that is not white space.
std::string julia_code_block(std::string_view code, std::optional<std::string_view> docstring);

// The function of that name that a declaration shows: the first without an
// owner path (`f`), else the first at all (`Base.f`); null without one.
const semantic::FunctionSummary* declared_function(const semantic::ModuleSummary& module, std::string_view name);

// The first type of that name; null without one.
const semantic::TypeSummary* declared_type(const semantic::ModuleSummary& module, std::string_view name);

// A type's hover: its header and docstring (the constructors' when the type
// has none), then the constructors' signatures in a second code block when
// there are any (`constructors` may be null).
std::string render_type_declaration(const semantic::TypeSummary& type, const semantic::FunctionSummary* constructors);

// A type with its constructors (the function of its name, or null).
struct TypeDeclaration {
  const semantic::TypeSummary* type = nullptr;
  const semantic::FunctionSummary* constructors = nullptr;
};

// What a module declares under one name; never null.
using Declaration = std::variant<const semantic::MacroSummary*, TypeDeclaration, const semantic::FunctionSummary*,
                                 const semantic::GlobalSummary*>;

// The declaration of `name` in the module, first match wins: a macro (names
// with "@" only), a type with its constructors, a function (an own one
// before an extending one), a constant; none when the module declares no
// such name.
std::optional<Declaration> pick_declaration(const semantic::ModuleSummary& module, std::string_view name);

// Its declaration in a Julia code block with its docstring, as hover shows
// it: every method of a function, a type's header and constructors.
std::string render_declaration(const Declaration& declaration);

// pick_declaration, then render_declaration.
std::optional<std::string> render_declaration(const semantic::ModuleSummary& module, std::string_view name);

// Its declaration on one line, as a completion item's detail: a function's
// first method, a type's header, a constant's value; none for a macro or a
// constant without a value.
std::optional<std::string> declaration_line(const Declaration& declaration);

// Its trimmed docstring (a type's, else its constructors'); none when blank.
std::optional<std::string> declaration_docstring(const Declaration& declaration);

}  // namespace quelm::ide
