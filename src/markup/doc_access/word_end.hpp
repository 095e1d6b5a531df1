#pragma once
// Where a word ends: at its first white-space character (Unicode White_Space,
// which takes in ASCII tab, line feed, vertical tab, form feed, carriage
// return and space), or at a ";" where a ";" also ends it ("@repl; x").

#include <cstddef>
#include <string_view>

namespace quelm::syntax::doc_access {

// The offset of that character, or the text's size when there is none.
size_t word_end(std::string_view text, bool semicolon_ends = false);

}  // namespace quelm::syntax::doc_access
