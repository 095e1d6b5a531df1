#pragma once
// The test that tells whether a file runs code the tree does not show:
// `eval`, `@eval` and includes whose path is not a plain literal. A file with
// such code may define names and load files that no reader of its tree can
// see, so summaries of it are marked incomplete.

#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

struct DynamicCodeFlags {
  bool uses_eval = false;            // `eval(ex)`, `@eval`, `@Base.eval`
  bool has_include = false;          // `include("a.jl")`
  bool has_dynamic_include = false;  // `include(joinpath(dir, f))`, `Base.include(M, p)`, `Core.eval(M, ex)`
};

// Sets the flags that one node shows; never clears one. Callers walk the
// nodes themselves. Only a call with the plain name as callee counts as
// `eval` or a literal include; a qualified callee that ends in `eval` or
// `include` counts as a dynamic include, whatever its arguments.
void scan_dynamic_code(DynamicCodeFlags& flags, const syntax::SyntaxNode& node);

// Whether scan_dynamic_code may set a flag for the node with this green
// node: a test on the green tree alone, for walks that make a node's handle
// only when it passes. False for all but `eval` and `include` calls and
// `@eval` (`@Base.eval`).
bool may_show_dynamic_code(const tree::GreenNode& node);

}  // namespace quelm::semantic
