#pragma once
// The Julia code of a docstring's fenced block as a document of its own:
// the features find the docstring under a file offset, the Julia block
// under its docstring offset, parse and model the block's code, work in it,
// and take each resulting range back into the file through the docstring's
// map (what does not map is dropped).
//
//   """
//   ```jldoctest
//   julia> area(2)
//   ```
//   """
//   area(r) = pi * r^2
//
// A cursor on `area` inside the block is at offset 7 of the code
// "julia> area(2)\n"; the code's names that the block does not bind are
// resolved in the file where the documented expression starts. A
// transcript's prompts and expected output are blanked before the parse,
// so `julia> x = 1` binds `x` and every offset stays where it was.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "semantic/model.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {

// The first docstring of the model, in model order, that has text and whose
// map takes the file offset into it: the entry, that docstring offset and
// the parsed markup of its text.
struct DocstringAtOffset {
  const semantic::DocstringEntry* entry = nullptr;
  uint32_t doc_offset = 0;
  syntax::DocParseResult markup;

  const semantic::DocstringText& doc() const { return *entry->text; }
};

std::optional<DocstringAtOffset> docstring_at_offset(const semantic::SemanticModel& model, uint32_t offset);

// The fenced Julia block under the docstring offset, its code parsed and
// modelled. `block.code` views the entry's text; `text` is the code as
// parsed, of the same length; `block.offset` is the cursor's place in both.
struct DocstringCode {
  syntax::DocCodeBlock block;
  std::string text;
  syntax::ParseResult parse;
  semantic::SemanticModel model;
};

// The Julia of a `julia-repl` or `jldoctest` block's code, each byte that is
// not Julia replaced by a space (line endings kept):
//
//   julia> f(        the prompt blanked: "       f("
//          1)        an indented line continues the input
//   1                expected output, blanked
//
// In a block without prompts, the lines from its "# output" line on are
// expected output. Other code comes back unchanged.
std::string transcript_julia_code(std::string_view code);

// The code of a fenced Julia block as it is parsed: a transcript's
// (`julia-repl`, `jldoctest`) through `transcript_julia_code`, any other
// as it is.
std::string block_julia_code(const syntax::CodeBlockLanguage& language, std::string_view code);

std::optional<DocstringCode> docstring_code_at(const DocstringAtOffset& docstring);

// A range of the code's offsets as a range of the file; none when adding
// the code's start passes 32 bits or the docstring's map does not take the
// range back into the file.
std::optional<syntax::TextRange> code_range_to_file(const semantic::DocstringEntry& entry, uint32_t code_start,
                                                    uint32_t start, uint32_t end);

}  // namespace quelm::ide
