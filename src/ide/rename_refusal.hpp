#pragma once
// Why a rename would leave uses of the old name behind, as the message the
// editor shows instead of applying a partial edit:
//
//   h(; kw = 1) = kw; h(kw = 2)     keyword `kw`: the call's `kw` is no reference
//   struct P; a; end; p.a           field `a`: `p.a` is no reference of it
//   for n in (:f,); @eval $n() = 1 end   `f` is named by code that `eval` runs
//
// A name of quoted code counts only in a file that evaluates code: quoted
// names elsewhere (`getfield(x, :f)`) are data.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "db/database.hpp"
#include "db/workspace_references.hpp"
#include "semantic/model.hpp"

namespace quelm::ide {

// The 1-based line of the offset, as refusals name places.
uint32_t line_of(std::string_view text, uint32_t offset);

// The refusal for the binding under the cursor (or the binding a use under
// the cursor names) when it is a keyword parameter or a field.
std::optional<std::string> binding_rename_refusal(const semantic::SemanticModel& model, uint32_t offset);

// The refusal when the file evaluates code whose quotes name `name`; the
// message names the file and the line.
std::optional<std::string> evaluated_name_refusal(const semantic::SemanticModel& model, std::string_view name,
                                                  const std::filesystem::path& path, std::string_view text);

// The same over every workspace file, for a workspace global.
std::optional<std::string> workspace_rename_refusal(const db::DbSnapshot& snapshot, const db::WorkspaceSymbolKey& key);

}  // namespace quelm::ide
