#pragma once
// Which code-action kinds a document can offer, against the client's
// "context"."only": project files offer compat updates (refactors), Julia
// documents quick fixes. Kinds compare whole and exactly: "quickfix.x" is
// not "quickfix". No "only" wants everything; an empty list wants nothing.

#include <optional>
#include <string>
#include <vector>

#include "server/documents/document_kind.hpp"

namespace quelm::server {

bool code_actions_wanted(DocumentKind kind, const std::optional<std::vector<std::string>>& only);

}  // namespace quelm::server
