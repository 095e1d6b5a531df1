#pragma once
// What a parse of a large text frees (its tokens and events) stays in the
// heap, which keeps freed memory for reuse; the layout document's arrays are
// mappings of their own and cannot reuse it, so it is handed back first.

#include <string_view>

namespace quelm::format {

// Hands the heap's free memory back to the system after the parse of a large
// `text`; nothing for a small one.
void return_parse_memory(std::string_view text);

}  // namespace quelm::format
