#pragma once
// What the lowering of a region needs to know of its code before it starts:
// the labels it defines, the macro calls it holds and its jumps to labels. A region's own code is
// everything below its body except the inside of nested region owners
// (`function`, `macro`, `module`, `do`); labels and macro calls count
// wherever they stand in it, inside other expressions and macro arguments too.

#include <string_view>
#include <unordered_set>

#include "syntax/kinds.hpp"
#include "tree/green.hpp"

namespace quelm::semantic {

using LabelNames = std::unordered_set<std::string_view>;

// FUNCTION_DEF, MACRO_DEF, MODULE_DEF and DO_EXPR: the kinds that own a
// region when they have a body block.
bool is_region_owner_kind(syntax::SyntaxKind kind);

// Adds the name of every `@label name` of the node's code to `names`.
void collect_label_names(const tree::GreenNode& node, LabelNames& names);

// Whether the node's code holds a macro call other than a `@label` or
// `@goto` that names its label (a bare `@label` is opaque).
bool has_opaque_macro(const tree::GreenNode& node);

// Whether the node's code holds a `@goto` or a `@label`, named or bare.
bool has_goto_or_label(const tree::GreenNode& node);

// The three answers above from one walk.
struct RegionCode {
  LabelNames labels;
  bool opaque_macro = false;
  bool goto_or_label = false;
};
RegionCode scan_region_code(const tree::GreenNode& body);

}  // namespace quelm::semantic
