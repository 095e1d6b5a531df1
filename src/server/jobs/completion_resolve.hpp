#pragma once
// "completionItem/resolve": the item as the client sent it, with the
// declaration line of the library definition its data names as `detail`
// and that definition's docstring as `documentation`. Nothing else of the
// item changes; an item without usable data, or whose package or module is
// gone from the library, comes back unchanged.

#include <nlohmann/json_fwd.hpp>

#include "db/database.hpp"
#include "ide/completion/completion_item.hpp"
#include "semantic/module_summary.hpp"

namespace quelm::server {

// What resolve sets, each absent when it stays as it was.
struct ResolvedFields {
  std::optional<std::string> detail;
  std::optional<std::string> documentation;
};

// The fields of `name` in the module: a macro's docstring, a function's
// first signature, a type's header, a constant's value, each with its
// docstring; nothing for a sub-module or an unknown name.
ResolvedFields resolve_in_module(const semantic::ModuleSummary& module, std::string_view name);

// The library lookup (the stored index, else the built-in Base and Core)
// reads the package; only after every read is the item changed, so a
// cancelled read leaves it as it came.
void resolve_completion_item(nlohmann::json& item, const db::DbSnapshot& snapshot);

}  // namespace quelm::server
