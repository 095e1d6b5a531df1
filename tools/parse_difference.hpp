#pragma once
// Compares two parses of the same text the way an incremental reparse must
// match a full one: the same tree (kinds, ranges, token texts) and the same
// errors (kind, message, offsets, order).

#include <optional>
#include <string>

#include "syntax/parse.hpp"

namespace quelm::tools {

// The first difference, described for a person (where it is and what each side
// holds), or none when the parses are the same.
std::optional<std::string> parse_difference(const syntax::ParseResult& got, const syntax::ParseResult& expected);

}  // namespace quelm::tools
