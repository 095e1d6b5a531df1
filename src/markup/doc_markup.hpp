#pragma once
// The markup of docstrings: Markdown with the Julia documentation extensions
// (admonitions, footnotes, tables, "$" math and interpolation), parsed into a
// lossless tree of DocKind nodes over the docstring text, and the tree's
// typed views for its readers. Parsing never fails: markup that does not
// complete stays text.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "markup/doc_tree.hpp"
#include "markup/doc_views.hpp"

namespace quelm::syntax {

struct DocParseResult {
  // The range of the fence run of every fence opening line that found no
  // closing line, in text order. Callers that only trust cleanly parsed
  // markup (checking the Julia code of fences) skip such a docstring.
  std::vector<std::pair<uint32_t, uint32_t>> unclosed_fences;
  DocSyntaxNode root;  // DOC_ROOT
};

// The text must be shorter than 4 GiB, as every docstring text is: a longer
// one is an invariant failure, since the tree's offsets are 32-bit.
DocParseResult parse_documentation(std::string_view text);

}  // namespace quelm::syntax
