#pragma once
// What a parse of a large text frees (its tokens and events), and later its
// tree, stays in the heap, which keeps freed memory for reuse. The arrays
// that come after cannot reuse it: the layout document's are mappings of
// their own, and the safe mode's canonical trees are too large for the gaps
// that small freed blocks leave. So the memory is handed back first.

#include <string_view>

namespace quelm::format {

// Hands the heap's free memory back to the system after work on a large
// `text` freed much of it; nothing for a small one.
void return_parse_memory(std::string_view text);

}  // namespace quelm::format
