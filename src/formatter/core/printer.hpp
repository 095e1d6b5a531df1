#pragma once
// The printer: lays a document out within the line width, then aligns the
// trailing line comments of neighbouring lines. It writes every line break
// as "\n"; the caller applies the line ending.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/result.hpp"
#include "formatter/core/doc.hpp"
#include "formatter/format_error.hpp"
#include "formatter/options.hpp"

namespace quelm::format {

// Prints `doc` with the options' line and indent widths. `initial_indent` is
// not written: it is the indentation of lines broken at the outermost level,
// and the first line's column starts at it. Fails, without building it, when
// the text would reach 4 GiB.
Expected<std::string, OutputTooLarge> print_doc(const DocArena& arena, Doc doc, const FormatOptions& options,
                                                uint64_t initial_indent);

// The same, with each fit test walking at most `walk_steps` entries of the
// document before it answers from measured widths instead. Every value gives
// the same text; `print_doc` picks one that is quick on short and long lines.
Expected<std::string, OutputTooLarge> print_doc_walking(const DocArena& arena, Doc doc, const FormatOptions& options,
                                                        uint64_t initial_indent, size_t walk_steps);

}  // namespace quelm::format
