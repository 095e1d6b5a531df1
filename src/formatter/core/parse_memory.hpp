#pragma once
// What a parse of a large text frees (its tokens and events), and later its
// tree, stays in the heap, which keeps freed memory for reuse; the arrays
// that come after (the layout document's, the safe mode's canonical trees)
// are too large to fit in what the tree's small blocks leave free, so the
// memory is handed back first.

#include <string_view>

namespace quelm::format {

// Hands the heap's free memory back to the system after work on a large
// `text` freed much of it; nothing for a small one.
void return_parse_memory(std::string_view text);

}  // namespace quelm::format
