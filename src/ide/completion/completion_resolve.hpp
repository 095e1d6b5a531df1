#pragma once
// What "completionItem/resolve" adds to an item whose data names a library
// definition: that definition's declaration line and docstring, as hover
// picks and shows the declaration of the name.

#include <optional>
#include <string>

#include "db/database.hpp"
#include "ide/completion/completion_item.hpp"

namespace quelm::ide {

// What resolve sets, each absent when it stays as it was.
struct ResolvedFields {
  std::optional<std::string> detail;
  std::optional<std::string> documentation;
};

// The library lookup (the stored index, else the built-in Base and Core)
// reads the package; a package or module gone from the library, or a name it
// does not declare, resolves nothing. A cancelled read goes on as
// query::Cancelled.
ResolvedFields resolve_completion_fields(const db::DbSnapshot& snapshot, const ResolveData& data);

}  // namespace quelm::ide
