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

#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/module_uses.hpp"
#include "linter/rule.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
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

// Whether the scope lies in no function: code there runs as the file runs.
bool runs_at_top_level(const semantic::SemanticModel& model, semantic::ScopeId scope) {
  for (std::optional<semantic::ScopeId> at = scope; at; at = model.scopes.at(*at).parent)
    if (model.scopes[*at].kind == semantic::ScopeKind::Function) return false;
  return true;
}

// Whether the file reads `name` at its top level between the two offsets:
// a script that calls a function and then defines it anew ran the first body.
bool read_at_top_level_between(const semantic::SemanticModel& model, std::string_view name, uint32_t from,
                               uint32_t to) {
  auto first = std::ranges::lower_bound(model.references, from, {}, &semantic::Reference::start);
  for (auto it = first; it != model.references.end() && it->start < to; ++it)
    if (!it->is_macro && it->access != semantic::ReferenceAccess::Write && it->name == name &&
        runs_at_top_level(model, it->scope))
      return true;
  return false;
}

// How a file's top-level definitions are judged: in a script (a file outside
// every module), a redefinition after a call of the function is deliberate.
struct DefinitionSite {
  const semantic::SemanticModel* script_model = nullptr;  // set for a script's top level
};

void check_function(const LintContext& context, const FunctionSummary& function, DefinitionSite site,
                    Diagnostics& out) {
  if (function.signatures.size() < 2) return;
  std::vector<const MethodSignature*> seen;
  for (const MethodSignature& signature : function.signatures) {
    if (!signature.has_arguments || !std::ranges::all_of(signature.params, is_readable)) continue;
    // A macro may define something else than what it is given, or nothing.
    if (macro_call_encloses(context.root(), signature.location.start, signature.location.end)) continue;
    auto earlier = std::ranges::find_if(seen, [&](const MethodSignature* e) { return same_dispatch(*e, signature); });
    if (earlier == seen.end()) {
      seen.push_back(&signature);
      continue;
    }
    if (site.script_model && read_at_top_level_between(*site.script_model, function.name, (*earlier)->location.end,
                                                       signature.location.start)) {
      *earlier = &signature;
      continue;
    }
    out.push_back(Diagnostic::make(ID, signature.location.start, signature.location.end,
                                   fmt::format("`{}` is already defined with this signature earlier in this file; "
                                               "the later definition replaces the earlier one",
                                               display_name(function))));
  }
}

void check_module(const LintContext& context, const ModuleSummary& module, DefinitionSite site, Diagnostics& out) {
  for (const FunctionSummary& function : module.functions) check_function(context, function, site, out);
  for (const ModuleSummary& submodule : module.submodules) check_module(context, submodule, {}, out);
}

// A file is a script when no package owns it and no include call puts its
// top level into a module.
bool is_script(const LintContext& context) {
  if (context.library().host == HostKind::Package) return false;
  const FileModuleUses* uses = context.module_uses();
  return !uses || !uses->top_level_in_module();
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
    DefinitionSite top;
    if (is_script(context)) top.script_model = &context.model();
    check_module(context, semantic::summarize_file_dispatch(context.root()), top, out);
  }
};

}  // namespace

std::unique_ptr<const Rule> duplicate_method_rule() { return std::make_unique<DuplicateMethod>(); }

}  // namespace quelm::linter::rules
