// Flags an identifier that no resolution tier provides: not a binding of the
// file, not a global of its module, not an export of a whole-module `using`,
// not a Base or Core name.
//
//   function area(radius)
//       return pi * raduis^2   # reported: `raduis`
//   end
//
// Only a file whose names can all be judged is looked at; a file of script
// programs is judged once per program that includes it.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "env/project_scope.hpp"
#include "linter/dynamic_code_facts.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "semantic/visible_names.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::ResolutionKind;
using semantic::ScriptHost;

constexpr std::string_view ID = "undefined-name";

constexpr std::array EXAMPLES = {
    RuleExample{"`raduis` is a typo; no tier resolves it:", "function area(radius)\n    return pi * raduis^2\nend\n"},
};

// Names every module binds for itself or that only lowering knows.
constexpr std::array<std::string_view, 5> IMPLICIT_NAMES = {"new", "eval", "ccall", "include", "_"};

// "main.jl (Main.A)": the entry as stored, then the module path below Main.
std::string host_label(const ScriptHost& host) {
  std::string label = fmt::format("{} (Main", host.program->entry.string());
  for (const std::string& name : host.module_path) label += "." + name;
  return label + ")";
}

// The script hosts a name is judged in: those whose program's usings can
// all be followed.
std::vector<const ScriptHost*> judged_hosts(const LintContext& context, const semantic::ResolveContext& resolve) {
  std::vector<const ScriptHost*> hosts;
  if (!resolve.hosts) return hosts;
  for (const ScriptHost& host : *resolve.hosts)
    if (semantic::imports_all_known(*host.program, *context.library().lookup)) hosts.push_back(&host);
  return hosts;
}

// Whether the reference is exempt before any resolution: quoted code
// entirely, and value reads inside a macro call's arguments.
bool exempt(const DynamicCodeFacts& facts, const semantic::Reference& reference) {
  if (!range_lists_cover(facts, reference.start, reference.end)) {
    return !reference.is_macro && std::ranges::find(IMPLICIT_NAMES, reference.name.view()) != IMPLICIT_NAMES.end();
  }
  // Covered by a quote, or else by a macro call.
  return quoted_ranges_cover(facts, reference.start, reference.end) || !reference.is_macro;
}

std::string shown_name(const semantic::Reference& reference) {
  return reference.is_macro ? fmt::format("@{}", reference.name.view()) : std::string(reference.name.view());
}

class UndefinedName final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag an identifier that no resolution tier provides: not a local or a file binding, not a same-module "
           "global from included files, not a whole-module `using`'s export, and not a Base/Core name. For "
           "standalone programs, declare `[project] entry-points = [\"main.jl\"]` to enable this rule by default, "
           "follow static includes, and resolve ordinary global assignments. An explicit `[lint] select` replaces "
           "the defaults, and `ignore = [\"undefined-name\"]` disables the rule. Each entry point and host module "
           "is checked independently; findings name the failing contexts. Dynamic includes, `eval`, unresolved "
           "whole-module `using`s, and broken include closures suppress findings for that entry. Value reads "
           "inside macro calls and quoted code remain exempt. Without entry points, opt in with `[lint] "
           "extend-select = [\"undefined-name\"]`; standalone files containing includes are skipped. The language "
           "server also enables this rule for workspace package files.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  bool can_report(const LintContext& context) const override { return !included_by_another_file(context); }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    if (included_by_another_file(context)) return;
    const semantic::ResolveContext* resolve = nullptr;
    std::vector<const ScriptHost*> hosts;
    if (context.script_projects()) {
      if (!context.path() || context.library().host == HostKind::Unavailable) return;
      const env::ProjectScope& scripts = *context.script_projects();
      if (scripts.unrestricted || std::ranges::any_of(scripts.programs, [](const auto& p) { return p->incomplete; }))
        return;
      resolve = context.resolve_context();
      if (resolve == nullptr) return;
      hosts = judged_hosts(context, *resolve);
      if (hosts.empty()) return;
    } else {
      if (!context.names_complete()) return;
      resolve = context.resolve_context();
      if (resolve == nullptr) return;
    }
    const DynamicCodeFacts& facts = context.dynamic_code();
    for (const semantic::Reference& reference : context.model().references) {
      if (reference.binding || exempt(facts, reference)) continue;
      std::string suffix;
      if (!unresolved_suffix(*resolve, hosts, reference, suffix)) continue;
      out.push_back(Diagnostic::make(ID, reference.start, reference.end,
                                     fmt::format("`{}` is not defined{}", shown_name(reference), suffix)));
    }
  }

 private:
  // Whether the reference stays unresolved; in the host form, `suffix` names
  // the contexts that leave it so.
  static bool unresolved_suffix(const semantic::ResolveContext& resolve, std::span<const ScriptHost* const> hosts,
                                const semantic::Reference& reference, std::string& suffix) {
    if (hosts.empty()) {
      return semantic::resolve_name_in_hosts(resolve, reference.name.view(), reference.start, reference.is_macro)
                 .kind == ResolutionKind::Unresolved;
    }
    for (const ScriptHost* host : hosts) {
      semantic::Resolution found =
          semantic::resolve_name(resolve, reference.name.view(), reference.start, reference.is_macro, host);
      if (found.kind != ResolutionKind::Unresolved) continue;
      suffix += suffix.empty() ? " in " : ", ";
      suffix += host_label(*host);
    }
    return !suffix.empty();
  }
};

}  // namespace

std::unique_ptr<const Rule> undefined_name_rule() { return std::make_unique<UndefinedName>(); }

}  // namespace quelm::linter::rules
