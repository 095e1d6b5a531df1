#pragma once
// Every method the workspace defines for one function of a workspace
// package's module: the module's own record (every file the module
// includes), then the methods that modules of the workspace packages add to
// it under the module's full name (inside its own package also under the
// name of a sub-module seen from where they stand: `Sub.g(x) = x` in the
// parent of `Sub`), in package order, the function's own package first:
//
//   src/Dist.jl     logcdf(d::Normal, x) = ...        own record of Dist
//   src/Sub.jl      Dist.logcdf(d::Normal, x::Int)    a sub-module of Dist
//   src/Imp.jl      logcdf(d::Censored, x)            a sub-module that has
//                                                    `import ..Dist: logcdf`
//   ext/DistExt.jl  Dist.logcdf(d::Other, x)          an extension of a
//                                                    workspace package
//
// Each method keeps the package whose summary recorded it, since its
// location is relative to that package's root. Pure reads of summaries.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/library_lookups.hpp"
#include "semantic/library_lookup.hpp"
#include "semantic/module_summary.hpp"

namespace quelm::ide {

// One workspace package's module tree under its name, or one of its
// extensions' under the extension's name.
struct PackageTree {
  std::string_view name;
  const semantic::ModuleSummary* root = nullptr;
  // The package whose folder the tree's locations are relative to: the
  // package itself, or the package of the extension.
  std::string_view home = name;
};

// The workspace packages the library offers, the file's own package first
// (from the context, which may be newer than the library's), then the
// extensions of each; empty without a context.
std::vector<PackageTree> workspace_package_trees(const semantic::LibraryLookup& library,
                                                 const std::optional<db::FileModuleContext>& context);

// The module at `module_path` of the package named `package`, or null.
const semantic::ModuleSummary* workspace_module(std::span<const PackageTree> packages, std::string_view package,
                                                std::span<const std::string> module_path);

struct FoundMethod {
  std::string_view package;
  const semantic::MethodSignature* method = nullptr;
};

// The function that a name of a workspace module stands for.
struct MethodOwner {
  std::string package;
  std::vector<std::string> module_path;
  std::string name;

  friend bool operator==(const MethodOwner&, const MethodOwner&) = default;
};

// The function whose methods `name` of the module at `module_path` of
// `package` adds to: the one that module declares, or, when the module
// takes the name in with `import` (`import ..Dist: logcdf` in `Dist.Sub`),
// the imported one where it is declared (Dist's `logcdf`). Itself when the
// import leads out of the workspace packages.
MethodOwner method_owner(std::span<const PackageTree> packages, std::string_view package,
                         std::span<const std::string> module_path, std::string_view name);

// A function's methods across the workspace; `doc` is the own record's
// docstring, else the first documented extending record's.
struct FunctionMethods {
  std::string name;
  std::vector<FoundMethod> methods;
  const semantic::SummaryDocstring* doc = nullptr;
};

// The methods of `name` of the module at `module_path` of the package named
// `package` among `packages`, that is, of its `method_owner`, with the
// methods that modules which import the function write unqualified; none
// when that module is not there. A name with "@" is a macro and has no
// methods.
std::optional<FunctionMethods> workspace_function_methods(std::span<const PackageTree> packages,
                                                          std::string_view package,
                                                          std::span<const std::string> module_path,
                                                          std::string_view name);

// The methods as one function record, for the renderers.
semantic::FunctionSummary merged_function(const FunctionMethods& methods);

// The declaration of `name` of that module as hover shows it, with every
// method of the workspace: a type with its constructors, a function with
// its methods, else what render_declaration gives; none when the module is
// not there or does not declare the name.
std::optional<std::string> workspace_declaration_markdown(std::span<const PackageTree> packages,
                                                          std::string_view package,
                                                          std::span<const std::string> module_path,
                                                          std::string_view name);

}  // namespace quelm::ide
