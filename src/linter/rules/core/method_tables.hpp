#pragma once
// What call-arity and function-has-no-methods share: the gate a file must
// pass before either judges a call, and the reads of method tables from
// module summaries.

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "semantic/module_summary.hpp"
#include "semantic/resolution.hpp"

namespace quelm::linter {
class LintContext;
struct DynamicCodeFacts;
}  // namespace quelm::linter

namespace quelm::linter::rules {

// A file that passed the gate: its names can be judged, it resolves, and it
// is no part of script programs.
struct MethodTableFile {
  const semantic::ResolveContext* resolve = nullptr;
  semantic::ModuleSummary summary;                   // of the file itself
  const semantic::ModuleSummary* package = nullptr;  // the workspace package's root; null when standalone
};

std::optional<MethodTableFile> method_table_file(const LintContext& context);

// The methods of one name over a set of summaries, sub-modules included; a
// qualified extension (`Base.show(io, x) = ...`) counts as a method of `show`.
struct MethodCollection {
  std::vector<const semantic::MethodSignature*> signatures;  // those with arguments
  bool names_type = false;                                   // a type of that name: a constructor call
  bool has_declaration_only = false;                         // a `function f end`
};

void collect_method_signatures(MethodCollection& collection, const semantic::ModuleSummary& module,
                               std::string_view name);

// What the host package's family adds to the package's functions from
// outside the package: the package's extensions, and the other workspace
// packages with theirs, by qualified name (`A.f(x::T) = ...`, `A.Sub.f`) or
// under the name an `import A: f` binds. Nothing for a file no package
// hosts. Gathered once, so that each call's look-up is one hash.
class FamilyMethods {
 public:
  explicit FamilyMethods(const LintContext& context);
  // Adds what the family adds to the function `name`.
  void add_to(MethodCollection& collection, std::string_view name) const;

 private:
  void gather(const semantic::ModuleSummary& module, std::string_view package);

  std::unordered_map<std::string_view, std::vector<const semantic::FunctionSummary*>> added_;
};

// Whether the module or one nested in it lists the name among its exported
// or public names, or is named so.
bool lists_name(const semantic::ModuleSummary& module, std::string_view name);

// Whether the callee, as resolved, is a function of the file or its
// package: a function bound at the top of the file or of a module, or a
// global of the package's module.
bool is_closed_world_function(const semantic::SemanticModel& model, const semantic::Resolution& resolution);

// Whether the function the callee resolves to is one a module of the file
// or its package imports before adding methods (`import Base: size`, then
// `size(b::Box) = (1,)`): its other methods live outside the workspace.
bool extends_imported_function(const LintContext& context, const MethodTableFile& file,
                               const semantic::Resolution& resolution, std::string_view name);

}  // namespace quelm::linter::rules
