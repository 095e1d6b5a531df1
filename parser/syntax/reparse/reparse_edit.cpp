#include "syntax/reparse.hpp"

namespace quelm::syntax {

// The first version takes no edit in place: every edit is parsed in full by
// the caller.
std::optional<ReparseResult> reparse_edit(std::string_view, const ParseResult&, const SourceEdit&, std::string_view) {
  return std::nullopt;
}

}  // namespace quelm::syntax
