#pragma once
// What a name read at an offset of a file refers to: a binding of the file,
// a name of the package module the file belongs to, an export of a module
// brought in by a whole-module `using`, or an export of Base or Core. A file
// of a package is resolved in its own form, through its place in the
// package's module tree; a file of script programs in the host form, once
// per program that includes it. Nothing is cached: each call walks the model
// and the summaries it is given.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "semantic/library_lookup.hpp"
#include "semantic/model.hpp"
#include "semantic/module_path.hpp"
#include "semantic/module_summary.hpp"

namespace quelm::semantic {

// A path of module names below a script program's top level.
using HostPath = std::vector<std::string>;

// One module of a script program, gathered from all the files that
// contribute to it.
struct HostModule {
  std::vector<UsingSummary> usings;          // in the order the program first runs them, each once
  std::set<std::string, std::less<>> names;  // its module-level names
  std::vector<ImportSummary> imports = {};   // the names it takes by name, in program order
  std::vector<AliasSummary> aliases = {};    // its `const A = M.Sub`, in program order

  friend bool operator==(const HostModule&, const HostModule&) = default;
};

// A program that starts at a script whose top level is Main. Paths are
// normalised and compare component by component.
struct ScriptProgram {
  std::filesystem::path entry;
  std::map<HostPath, HostModule> modules;
  // Every file reached, with each module path it was included at: a file
  // included inside `module A` and again at the top has {[], [A]}.
  std::map<std::filesystem::path, std::set<HostPath>> file_module_paths;
  // Some files of the program could not be followed: an include cycle, an
  // include of a computed path, a file that could not be read, or a file
  // whose own model may miss names.
  bool incomplete = false;

  friend bool operator==(const ScriptProgram&, const ScriptProgram&) = default;
};

// One script program that includes the file, at `module_path` below its top.
struct ScriptHost {
  HostPath module_path;
  const ScriptProgram* program = nullptr;
};

struct ResolveContext {
  const SemanticModel& model;
  const LibraryLookup& library;
  // The module of `package_root` whose body includes the file; absent when
  // the file belongs to no package.
  std::optional<ModulePath> module_path;
  const ModuleSummary* package_root = nullptr;
  std::string package_name;
  // Present (possibly empty) when the file is resolved in the host form.
  std::optional<std::vector<ScriptHost>> hosts;
  // The packages of the workspace, whose globals the language server follows
  // a file's uses into (references and rename); resolution itself never
  // reads it. Empty outside the server.
  std::span<const std::string> workspaces = {};
  // The language server's reading of the workspace's scripts: where the
  // hosts leave a name unresolved or undetermined, or find it only as a
  // name of their module, the own form answers when it can (the file's
  // imports, also local ones, then Base and Core), as it did before the
  // scripts were known.
  bool own_form_after_hosts = false;

  // Whether the file is resolved in a package module.
  bool in_package() const { return module_path && package_root; }
};

enum class ResolutionKind : uint32_t {
  HostModuleGlobal,
  Undetermined,
  Binding,
  ModuleGlobal,
  ModuleImportedName,
  UsingExport,
  BuiltinExport,
  Unresolved,
};

// Payload fields a kind does not use stay empty, so that equality of the
// whole record is equality of the kind and its payload.
struct Resolution {
  ResolutionKind kind = ResolutionKind::Unresolved;
  BindingId binding = 0;
  std::string name;  // the lookup key: "@m" for a macro
  std::string module;
  ModulePath module_path;  // of ModuleGlobal

  friend bool operator==(const Resolution&, const Resolution&) = default;
};

// The target of a whole-module `using`: the module at `sub_path` below the
// root of the package the path's first segment names.
struct UsingModule {
  std::vector<std::string> sub_path;
  const ModuleSummary* module = nullptr;
};

// The scope of least extent that holds the offset (both ends inclusive), the
// later of two equal ones; the root when none does.
ScopeId innermost_scope(const SemanticModel& model, uint32_t offset);

// Whether an import declared in `declared` is seen from `from`: in the same
// scope or in one of the local scopes around it, up to the first global one.
bool import_visible_from(const SemanticModel& model, ScopeId declared, ScopeId from);

std::optional<UsingModule> resolve_import_path(const SemanticModel& model, const LibraryLookup& library,
                                               const ImportDecl& decl, ScopeId scope);
std::optional<UsingModule> resolve_using_entry(const LibraryLookup& library, const UsingSummary& entry);

// ("Base", key) when Base exports the key, else ("Core", key) when Core does;
// nothing at all without Base.
std::optional<std::pair<std::string, std::string>> resolve_in_base_or_core(const LibraryLookup& library,
                                                                           std::string_view key);

// One resolution: in the own form without `host`, for that one host with it.
Resolution resolve_name(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro,
                        const ScriptHost* host = nullptr);

// The form the context asks for; in the host form the answer stands only
// when every host gives it, else it is Undetermined (also for no hosts), and
// then, with `own_form_after_hosts`, the own form's answer replaces it.
Resolution resolve_name_in_hosts(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro);

// The path below the package's root of the sub-module that `name` names
// when read at `offset`: one the file defines, or one that another file of
// the package defines in the module there (`Tokenize` after the entry file
// includes `tokenize.jl`). Absent for any other name and without a package.
std::optional<ModulePath> resolve_submodule(const ResolveContext& context, std::string_view name, uint32_t offset);

}  // namespace quelm::semantic
