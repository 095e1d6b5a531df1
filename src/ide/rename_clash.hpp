#pragma once
// Why a rename would make the program mean something else: the new name is
// already bound where an edited use stands, and the renamed uses would then
// read that other thing (or merge methods with it):
//
//   heapify!(h) = h; nsmallest(n, h) = n     heapify! -> nsmallest: a global
//   using Base: filter; f(x) = x; f(1)        f -> filter: an import
//   function g(a); b = 1; a + b; end          a -> b: a local in scope
//
// A use written after a module's name (`M.f`) is read in that module, not
// where it stands: there only the module's own globals count.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db/database.hpp"
#include "db/workspace_references.hpp"
#include "semantic/model.hpp"

namespace quelm::ide {

// The refusal when `new_name` is bound where a use of the workspace global
// stands, or is a global of the module that declares it.
std::optional<std::string> workspace_rename_clash(const db::DbSnapshot& snapshot, const db::WorkspaceSymbolKey& key,
                                                  std::string_view new_name);

// The same within one file, for the bindings renamed there (a binding and
// the constructors that rename with it) and the references bound to them.
std::optional<std::string> file_rename_clash(const semantic::SemanticModel& model,
                                             std::span<const semantic::BindingId> renamed, std::string_view new_name,
                                             const std::filesystem::path& path, std::string_view text);

}  // namespace quelm::ide
