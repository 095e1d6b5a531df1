#pragma once
// The methods that signature help shows for a name bound in the file, read
// from the file's own tree, so that a method just typed counts: every method
// of a function, and the constructors of a struct. Each parameter is labelled
// by its written text (`x::Int = 2`).
//
//   seriestype_supported(pkg) = true            two methods, in source order
//   seriestype_supported(pkg, st) = false
//
//   struct Point; x::Int; y::Int; end           Point(x::Int, y::Int) (the
//   Point(x) = Point(x, 0)                      default) and Point(x)

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"
#include "semantic/module_summary.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

// The method whose call-form head names the function at `offset` (the
// offset lies in the head's callee: `f` of `f(x) = 1`, `F` of `F{T}(x)`).
std::optional<semantic::MethodSignature> method_written_at(const syntax::SyntaxNode& root, uint32_t offset);

// The first `most` methods of the function bound at `binding`: the one at
// the binding and one at each further definition (a write resolved to it),
// in source order. A definition without a call (`function f end`) gives none.
std::vector<semantic::MethodSignature> written_function_methods(const syntax::SyntaxNode& root,
                                                                const semantic::SemanticModel& model,
                                                                semantic::BindingId binding, size_t most);

// The constructors of the struct bound at `binding`: the default one, whose
// parameters are the fields, unless the struct defines constructors inside
// its body or a method of the same parameters replaces it; then those inside
// and every method of its name defined after it, in source order. Empty for
// an abstract or primitive type.
std::vector<semantic::MethodSignature> written_struct_constructors(const syntax::SyntaxNode& root,
                                                                   const semantic::SemanticModel& model,
                                                                   semantic::BindingId binding);

// The default constructor of a summarised struct: one positional parameter
// per field, with the field's name and type; none for other kinds of type.
std::optional<semantic::MethodSignature> default_constructor(const semantic::TypeSummary& type);

}  // namespace quelm::ide
