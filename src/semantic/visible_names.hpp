#pragma once
// Queries beside name resolution: the names completion may offer at an
// offset, the bindings visible there, the workspace identity of a global
// binding, and whether a script program's usings all lead somewhere known.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "semantic/resolution.hpp"

namespace quelm::semantic {

enum class VisibleNameKind : uint32_t { Binding, ModuleMember, UsingMember, BuiltinMember };

struct VisibleName {
  VisibleNameKind kind = VisibleNameKind::Binding;
  BindingId binding = 0;  // of Binding
  std::string module;     // of the other kinds
  std::string name;       // "@m" for a macro

  friend bool operator==(const VisibleName&, const VisibleName&) = default;
};

// The identity under which a global binding is known across the workspace.
struct SymbolKey {
  ModulePath module_path;
  std::string package;
  std::string name;  // "@m" for a macro
  uint8_t kind = 0;  // 0 plain, 1 macro

  friend bool operator==(const SymbolKey&, const SymbolKey&) = default;
};

// The bindings seen at the offset, innermost and newest first, one per name.
std::vector<BindingId> visible_bindings_at(const SemanticModel& model, uint32_t offset);

// Every name in reach at the offset, in discovery order, each once: the
// file's bindings, then the current package module's names, in the host
// form the names of each host's module and the exports of its usings, the
// exports of whole-module usings of the file and of the package module, and
// Base's and Core's.
std::vector<VisibleName> visible_names(const ResolveContext& context, uint32_t offset, bool is_macro);

// None for a local binding, or when the package module does not declare it.
// A function the module takes in with `import` (`import ..P: f`, then
// `f(x::T) = ...` in any file it includes) is the imported one, when that
// is declared in a workspace package. The context must carry a module path
// and a package.
std::optional<SymbolKey> binding_symbol(const SemanticModel& model, BindingId binding, const ResolveContext& context);

// Whether every using of every module of the program leads to a known module.
bool imports_all_known(const ScriptProgram& program, const LibraryLookup& library);

}  // namespace quelm::semantic
