#pragma once
// Checks of a docstring text and its source map against the file, for the
// tests and the benchmark that run over real code. A sound map breaks none.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/docstring.hpp"

namespace quelm::syntax {

enum class DocMapFault : uint8_t {
  RunGap,              // runs that leave a gap or overlap, or miss the end of the text
  SpanOrder,           // a span that starts before the previous one
  SpanOutsideContent,  // a span outside the literal's content
  SpanByteMismatch,    // a one-byte span whose file byte differs (a CR read as LF aside),
                       // or a longer one that starts at neither a backslash nor a CR
  TextNotUtf8,
  RoundTrip,     // a character start whose span start maps back elsewhere
  OffCharacter,  // a file offset of the literal that maps inside a character
};

struct DocMapViolation {
  DocMapFault fault;
  uint32_t at;  // the text offset at fault; for OffCharacter the file offset
};

// The faults of `doc`, the text of `literal` in the tree of `source`, in the
// order of the list above.
std::vector<DocMapViolation> check_docstring_map(std::string_view source, const SyntaxNode& literal,
                                                 const DocstringText& doc);

std::string_view doc_map_fault_name(DocMapFault fault);

// One line per violation: "span outside content at 12".
std::string describe(const std::vector<DocMapViolation>& violations);

}  // namespace quelm::syntax
