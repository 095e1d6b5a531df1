#pragma once
// The small questions asked of module summaries: which module sits at a path,
// whether a module declares, exports or imports a name, which names it
// offers, which methods a qualified function has, and whether a file's
// whole-module usings can all be followed. Names compare byte for byte; a
// macro is looked up as "@" and its name, as summaries store it. Pure reads,
// none fails; only the name lists allocate.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/library_lookup.hpp"
#include "semantic/model.hpp"
#include "semantic/module_summary.hpp"

namespace quelm::semantic {

// "@m" for a macro lookup of `m`, the name itself otherwise.
std::string lookup_key(std::string_view name, bool macro_lookup);

// The key under which a binding of the file answers: a Macro binding `m` as
// "@m" and an Import of "@m" only to macro lookups; every other binding
// under its own name only to plain ones.
std::optional<std::string> binding_lookup_name(const Binding& binding, bool macro_lookup);
// Whether `binding_lookup_name` of the binding is `key`, without building it.
bool binding_answers_to(const Binding& binding, std::string_view key, bool macro_lookup);

// The module at `path` below `root` (the root itself for an empty path); of
// two sub-modules of one name the first wins.
const ModuleSummary* find_module_summary(const ModuleSummary& root, std::span<const std::string> path);

// Whether the module itself defines the key: as a macro for a macro lookup,
// else as a function (qualified or not), type or constant.
bool module_declares(const ModuleSummary& summary, std::string_view key, bool macro_lookup);

// Whether the key names a global of the module itself, what an unqualified
// read inside it finds: a macro for a macro lookup; else a function of its
// own, a type, a constant or a sub-module (also one an included file
// defines). A method the module adds to another module's function
// (`Base.print(io::IO, x::Kind) = ...`) binds nothing here: `print` stays
// Base's.
bool module_binds(const ModuleSummary& summary, std::string_view key, bool macro_lookup);
// Whether the module has a function of that name of its own, as module_binds counts them.
bool module_owns_function(const ModuleSummary& summary, std::string_view name);

// Whether `export` lists the key, or it is the module's own name; `public`
// alone does not count.
bool module_exports_name(const ModuleSummary& summary, std::string_view key);

// Whether the module's `import` and `using` statements bind the key.
bool module_imports_name(const ModuleSummary& summary, std::string_view key);

// The four questions above by one hash, where the library keeps the
// module's name facts; else as above.
bool module_declares(const LibraryLookup& library, const ModuleSummary& summary, std::string_view key,
                     bool macro_lookup);
bool module_binds(const LibraryLookup& library, const ModuleSummary& summary, std::string_view key, bool macro_lookup);
bool module_exports_name(const LibraryLookup& library, const ModuleSummary& summary, std::string_view key);
bool module_imports_name(const LibraryLookup& library, const ModuleSummary& summary, std::string_view key);

// Whether the module loads the re-exporting macro (`using Reexport`,
// `using Reexport: @reexport`): its exports then hold names of other
// modules that its summary does not list.
bool module_re_exports(const ModuleSummary& summary);

// Whether the module or a module nested in it names a type, a constant or a
// sub-module so.
bool module_tree_declares(const ModuleSummary& summary, std::string_view name);

// Whether a parameter's type is `Vararg` or `Vararg{T, N}` (also qualified,
// `Core.Vararg{T}`): the parameter takes any number of arguments, as `x::T...`.
bool is_vararg_type(const TypeExpr& type);

// Names for completion, in list order with duplicates: macros ("@" names) or
// everything else.
std::vector<std::string> declared_names(const ModuleSummary& summary, bool macros);
std::vector<std::string> exported_names(const ModuleSummary& summary, bool macros);
std::vector<std::string> imported_names_of(const ModuleSummary& summary, bool macros);

// Appends every function of the tree that adds methods to `qualifier.name`
// (`Base.show`), the module's own before its sub-modules'. Unqualified
// functions are never collected.
void collect_methods_named(const ModuleSummary& summary, std::span<const std::string> qualifier, std::string_view name,
                           std::vector<const FunctionSummary*>& out);

// The package that hosts a file and the module of the package the file is
// included in.
struct HostContext {
  const ModuleSummary& root;
  std::span<const std::string> module_path;
};

// The module of the package that a relative whole-module `using` of the
// module at `site` names, counting up from it: in P.Sub, `using ..P` is P
// itself (a module's name is bound in it), `using ..Other` a sibling and
// `using .Inner` a sub-module. None for an entry that is not relative, that
// leads out of the package, or that names no module of it (such as one the
// parent imported).
const ModuleSummary* relative_using_target(const HostContext& site, const UsingSummary& entry);

// Whether some whole-module `using` of the file, or of the modules of its
// host that the file's code lives in, cannot be followed: an empty path, an
// unknown package, a missing sub-module, or a relative path, unless (with a
// host) it leads to a module of the host's package whose code runs no
// `eval`, includes no computed path and re-exports no module, such as `using ..P` in P.Sub: name
// resolution then finds its exports. When it is true, the names the file
// can see are not all known.
bool has_unknown_imports(const SemanticModel& model, const LibraryLookup& library,
                         const std::optional<HostContext>& host);

}  // namespace quelm::semantic
