// Flags a method definition whose dispatch signature an earlier definition
// of the same file already used: the later one silently replaces it.
//
//   f(x::Int) = 1
//   f(y::Int) = 2   # reported: names take no part in dispatch

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/summarize.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::FunctionSummary;
using semantic::MethodSignature;
using semantic::ModuleSummary;
using semantic::ParamSummary;

constexpr std::string_view ID = "duplicate-method";

constexpr std::array EXAMPLES = {
    RuleExample{"The second definition replaces the first, so `1` is unreachable:", "f(x::Int) = 1\nf(y::Int) = 2\n"},
};

// What dispatch sees of a positional parameter. An untyped parameter is
// `Any` to Julia, but only an untyped one is taken to match it: `f(x)` and
// `f(x::Any)` are told apart.
bool same_dispatch(const ParamSummary& a, const ParamSummary& b) { return a.varargs == b.varargs && a.type == b.type; }

// Names, defaults, keyword parameters and the return type take no part.
bool same_dispatch(const MethodSignature& a, const MethodSignature& b) {
  return a.curly_params == b.curly_params && a.where_params == b.where_params &&
         std::ranges::equal(a.params, b.params,
                            [](const ParamSummary& x, const ParamSummary& y) { return same_dispatch(x, y); });
}

// `Base.show` for a method written `Base.show(io::IO, x) = ...`.
std::string display_name(const FunctionSummary& function) {
  std::string name;
  if (function.qualifier) {
    for (const std::string& segment : *function.qualifier) name += segment + ".";
  }
  return name + function.name;
}

// A parameter the summary could not read has neither a name nor a type:
// `@nospecialize(x::Vector)`, `(a, b)`. What dispatch sees of it is not
// known, so its signature is not compared.
bool is_readable(const ParamSummary& param) { return param.name || param.type; }

void check_function(const LintContext& context, const FunctionSummary& function, Diagnostics& out) {
  if (function.signatures.size() < 2) return;
  std::vector<const MethodSignature*> seen;
  for (const MethodSignature& signature : function.signatures) {
    if (!signature.has_arguments || !std::ranges::all_of(signature.params, is_readable)) continue;
    // A macro may define something else than what it is given, or nothing.
    if (macro_call_encloses(context.root(), signature.location.start, signature.location.end)) continue;
    bool repeated =
        std::ranges::any_of(seen, [&](const MethodSignature* earlier) { return same_dispatch(*earlier, signature); });
    if (!repeated) {
      seen.push_back(&signature);
      continue;
    }
    out.push_back(Diagnostic::make(ID, signature.location.start, signature.location.end,
                                   fmt::format("`{}` is already defined with this signature earlier in this file; "
                                               "the later definition replaces the earlier one",
                                               display_name(function))));
  }
}

void check_module(const LintContext& context, const ModuleSummary& module, Diagnostics& out) {
  for (const FunctionSummary& function : module.functions) check_function(context, function, out);
  for (const ModuleSummary& submodule : module.submodules) check_module(context, submodule, out);
}

class DuplicateMethod final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a method definition whose dispatch signature an earlier definition in the same file already used. "
           "Julia holds one method per signature, so the later definition silently replaces the earlier one and "
           "the earlier body becomes dead. Signatures are compared on what dispatch actually sees: the positional "
           "argument types (an unannotated argument is `Any`), the `where` specs, and any type arguments the "
           "definition applies to its own name, as a parameterized constructor does. Argument names, default "
           "values, keyword arguments, and the declared return type are not part of a method's identity, so "
           "definitions differing only in those still collide. Definitions with different `where` bounds are "
           "separate methods and are not flagged, and neither are definitions inside a macro call or a "
           "conditional branch, where the written signature is not evidence of what gets defined.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    check_module(context, semantic::summarize_file_dispatch(context.root()), out);
  }
};

}  // namespace

std::unique_ptr<const Rule> duplicate_method_rule() { return std::make_unique<DuplicateMethod>(); }

}  // namespace quelm::linter::rules
