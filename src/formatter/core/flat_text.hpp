#pragma once
// A document rendered on one line, as the printer lays it out flat.

#include <optional>
#include <string>

#include "formatter/core/doc.hpp"

namespace quelm::format {

// Appends the flat text of `doc` to `out`; false when the document cannot
// stand on one line (a forced line break, a text holding "\n"), with `out`
// then holding a partial text.
bool flat_text_into(const DocArena& arena, Doc doc, std::string& out);

// The flat text of `doc`, or none when it cannot stand on one line.
std::optional<std::string> flat_text(const DocArena& arena, Doc doc);

}  // namespace quelm::format
