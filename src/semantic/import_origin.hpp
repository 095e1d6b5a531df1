#pragma once
// Where a name that crosses a module boundary comes from: the module that
// declares it, followed through explicit imports, whole-module usings and
// re-exports, from a file of a package or of a script program.
//
//   src/P.jl:   module P; export foo; foo(x) = x; include("Sub.jl"); end
//   src/Sub.jl: module Sub; using ..P: foo; include("inc.jl"); end
//   src/inc.jl: bar(x) = foo(x)        foo -> P's foo, at [] of package P
//
//   src/A.jl:   module A; export f; include("B.jl"); using .B; end
//   src/B.jl:   module B; export f; f(x) = x; end
//   test/t.jl:  using A; f(1); A.f(2)  f -> B's f, at [B] of package A
//
// Relative paths count up from the module they are written in, and a path
// segment may be the name of the module it stands in (`..P` read in `P.Sub`
// is P itself). Name resolution itself answers what the file sees
// (`Resolution`); this follows that answer to the declaration.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/module_path.hpp"
#include "semantic/package_occurrences.hpp"
#include "semantic/resolution.hpp"

namespace quelm::semantic {

// A name an import statement of the model takes from a module by name: an
// item of `using ..P: foo, bar as b`, or the member `import A.f` names.
struct ModelImportItem {
  std::string_view bound;   // the alias, else `source`
  std::string_view source;  // the name in the source module, "@m" for a macro
  std::span<const Name> source_path;
  uint32_t dots = 0;
  // Where `source` is written (a macro's from its "@"); both 0 when the
  // statement does not place it (`import A.f as g`).
  uint32_t source_start = 0;
  uint32_t source_end = 0;
  // The range that holds the binding the item makes.
  uint32_t start = 0;
  uint32_t end = 0;
};
std::vector<ModelImportItem> import_items_of(const ImportDecl& decl);

// A module of a package, the package named.
struct PackageModuleRef {
  std::string package;
  ModulePath path;
  const ModuleSummary* module = nullptr;
};

// The root module of the package of that name: the context's own, else the
// library's; null when neither knows it.
const ModuleSummary* package_root_named(const ResolveContext& context, std::string_view package);

// The module that a path written in `from` names: `dots` leading dots count
// up from it (one dot is `from` itself), no dots start at a package's root.
std::optional<PackageModuleRef> module_at_path(const ResolveContext& context, const PackageModuleRef& from,
                                               uint32_t dots, std::span<const std::string_view> segments);

// The module of a package that declares what the module `in` sees as `key`
// ("@m" for a macro): `in` itself, or the origin of an import item or of an
// export of a module it uses whole. None when the trail leaves what the
// summaries know, or runs in a circle.
std::optional<PackageSymbol> origin_in_module(const ResolveContext& context, const PackageModuleRef& in,
                                              std::string_view key);

// The module of the file's own place that a path written at `scope` names:
// relative to the package module there, or, in a file of script programs,
// to the scripts' module (where `.A` is the package A the module loads),
// the same in every host. An absolute path needs no place.
std::optional<PackageModuleRef> module_at_path_from(const ResolveContext& context, ScopeId scope, uint32_t dots,
                                                    std::span<const Name> segments);

// The declaration an import binding of the file stands for: the item's
// origin in the module its statement names, renamed items too.
std::optional<PackageSymbol> import_binding_origin(const ResolveContext& context, BindingId binding);

// The declaration the name read at the offset stands for when it comes
// from another module: an import binding, a name the package module has
// from its imports (also in the files it includes), an export of a module
// used whole (also a re-export), a name a script's module imports. None for
// the file's own bindings and for Base and Core.
std::optional<PackageSymbol> resolve_origin(const ResolveContext& context, std::string_view name, uint32_t offset,
                                            bool is_macro);

}  // namespace quelm::semantic
