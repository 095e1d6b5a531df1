#pragma once
// What one file contributes to a script program or to the modules of a
// package: its include calls, the order in which its includes and
// whole-module `using` statements run, the names it defines per module, and
// whether that picture may miss something (syntax errors, `eval`, includes
// of computed paths). Built once per file from its tree and model and
// immutable afterwards; the database shares it by reference count and
// reuses it while it compares equal.
//
//   include("a.jl"); using Foo; include("b.jl")
//   -> events: Include a.jl, Using Foo, Include b.jl
//   module M; f() = 1; macro m() end; end
//   -> modules: [] names {M}; [M] names {@m, f}

#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

#include "semantic/include_calls.hpp"
#include "semantic/model.hpp"
#include "semantic/module_path.hpp"
#include "semantic/module_summary.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

// A whole-module `using` (`using A.B`, `using ..Parent`; not `using A: b`
// and not `import A`) where it stands.
struct UsingEvent {
  ModulePath module_path;  // the module whose scope holds the statement
  std::vector<Name> path;  // the used module's segments
  uint32_t dots = 0;       // leading dots: 2 for `using ..Parent`

  friend bool operator==(const UsingEvent&, const UsingEvent&) = default;
};

// One step of a file's top level as a script runs it: an include or a
// whole-module `using`. An include equals only an include.
using ScriptEvent = std::variant<IncludeEdge, UsingEvent>;

// A module used by a whole-module `using` of a module scope.
struct UsedModule {
  std::vector<Name> path;
  uint32_t dots = 0;

  friend bool operator==(const UsedModule&, const UsedModule&) = default;
};

// What the file puts into one module.
struct ModuleScope {
  // The whole-module `using` statements of the module, in source order.
  std::vector<UsedModule> uses;
  // The names the file binds at the module's level, sorted byte-wise without
  // repeats; a macro with its "@". Every kind counts: globals, constants,
  // functions, types, modules and imports.
  std::vector<Name> names;
  // The names the module takes from others by name, in source order; the
  // locations hold offsets of the file, no path.
  std::vector<ImportSummary> imports;
  // The module's `const A = M.Sub`, in source order.
  std::vector<AliasSummary> aliases = {};

  bool defines(std::string_view name) const;

  friend bool operator==(const ModuleScope&, const ModuleScope&) = default;
};

struct ScriptFile {
  // Every include call in preorder, targets joined to the file's directory.
  std::vector<IncludeEdge> includes;
  // The include calls and whole-module `using` statements in source order.
  std::vector<ScriptEvent> events;
  // Per module path (empty for the file's top level), the module's uses and
  // names. This is the one store of the file's definitions, kept beside
  // the events rather than computed from them on each read: programs merge
  // the modules of every file each time they are rebuilt. A module path is
  // present when the file binds a name or has a whole-module `using` there.
  std::map<ModulePath, ModuleScope> modules;
  // Syntax errors, `eval`, `@eval`, or an include of a computed path.
  bool incomplete = false;

  // The same lists under the names that program builders read them by.
  const std::vector<IncludeEdge>& edges() const { return includes; }
  const std::vector<ScriptEvent>& items() const { return events; }

  // Cheap fields first: the flag, then the modules, the includes and the events.
  friend bool operator==(const ScriptFile& a, const ScriptFile& b) {
    return a.incomplete == b.incomplete && a.modules == b.modules && a.includes == b.includes && a.events == b.events;
  }
};

// The file model of a parsed file. `parsed_cleanly` is whether its parse
// reported no syntax error; `file` gives the directory that includes are
// relative to.
ScriptFile assemble_file_model(const syntax::SyntaxNode& root, const SemanticModel& model,
                               const std::filesystem::path& file, bool parsed_cleanly);

// Parses the text and builds its model first; for text outside the
// database. Deep input is built recursively: call it on a large stack.
ScriptFile script_file_from_text(const std::filesystem::path& file, std::string_view text);

}  // namespace quelm::semantic
