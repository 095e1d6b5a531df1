#pragma once
// Where a file names a global of a workspace package, which name resolution
// alone does not follow: it reads no relative `using`, binds import items to
// the file's own import bindings, and leaves qualified names and export
// lists aside. These are read here, for a file of a package (a context with
// a module path and a package root) and for any file whose context lists the
// workspace's packages (a script of the workspace):
//
//   module Types; export pkgerror; pkgerror(s) = error(s); end
//   module Operations; using ..Types; using ..Types: f as g; end
//
// - a whole-module `using .X`, `using ..X` or `using P.X` naming module N of
//   the package P makes N's exports resolve to (name, N);
// - the items of `import ..f` and `using ..N: f` name (f, N), and so do the
//   uses of their import bindings; a renamed item (`f as g`) only itself;
// - in `P.X.f` or `X.f`, where the leading names lead to a module of P, the
//   last name is an occurrence of it;
// - `export` and `public` entries of a name the module declares.
//
// Another package W of the workspace is reached the same way, by its name:
// `using W` (its exports), `using W: f`, `import W.f` and `W.Sub.f`. A use
// resolves to the module of W that declares the name.
//
// The linter keeps plain resolution: these are the language server's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/module_path.hpp"
#include "semantic/resolution.hpp"

namespace quelm::semantic {

// A global of a module of a workspace package: the context's own, or
// another of the workspace.
struct PackageSymbol {
  ModulePath module_path;
  std::string name;  // the lookup key: "@m" for a macro
  bool is_macro = false;
  std::string package;

  friend bool operator==(const PackageSymbol&, const PackageSymbol&) = default;
};

struct PackageOccurrence {
  uint32_t start = 0;  // a macro's without its "@", as its references are
  uint32_t end = 0;
  PackageSymbol symbol;
  bool write = false;

  friend bool operator==(const PackageOccurrence&, const PackageOccurrence&) = default;
};

// `resolve_name_in_hosts`, and for a name it leaves unresolved in a file of
// a package, the exports of the whole-module usings (the file's, visible at
// the offset, then its module's) that name a module of the package: kind
// ModuleGlobal with that module's path.
Resolution resolve_in_package(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro);

// The global of a workspace package that a name the file does not bind
// stands for at the offset: a module global of the own package
// (`resolve_in_package`), or an export of a whole-module using of another
// workspace package, at the module of it that declares the name.
std::optional<PackageSymbol> workspace_symbol(const ResolveContext& context, std::string_view name, uint32_t offset,
                                              bool is_macro);

// The module summary that declares the symbol; null when it is gone.
const ModuleSummary* package_symbol_module(const ResolveContext& context, const PackageSymbol& symbol);

// The global that an import binding of the file stands for, when it was
// made, not renamed, from an import of a workspace package module's name.
std::optional<PackageSymbol> import_binding_symbol(const ResolveContext& context, BindingId binding);

// The occurrences that are no references of the model: import items,
// last names of qualified names, export and public entries; by start.
std::vector<PackageOccurrence> package_name_occurrences(const ResolveContext& context);

// Every occurrence in the file of a global of a workspace package module,
// apart from the file's own global bindings and the uses the model bound to
// them: the unbound references that `workspace_symbol` resolves, the uses of
// import bindings, and `package_name_occurrences`. By start. Empty outside
// a package when the context lists no workspace packages.
std::vector<PackageOccurrence> package_occurrences(const ResolveContext& context);

}  // namespace quelm::semantic
