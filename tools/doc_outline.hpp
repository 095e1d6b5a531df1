#pragma once
// The outline of a docstring's markup, as the language server and the
// documentation index read it: headings with their anchors, fenced code
// with its language and whole-code range, links, footnote references and
// definitions, each with its range in the file. Shared by `doc_dump outline`,
// which prints it, and bench_markup, which times it and counts violations:
//
//   - a range that maps into the file but outside the docstring's literal;
//   - a whole-code range that the code's own positions map differently from
//     the code token's range;
//   - Julia code that the position lookup misses at the code's start or end;
//   - a local link whose anchor the lookup does not find at its destination.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "syntax/docstring.hpp"

namespace quelm::tools {

enum class OutlineItemKind : uint8_t { Heading, Code, Link, FootnoteReference, FootnoteDefinition };

enum class OutlineLinkKind : uint8_t { Anchor, Ref, Id, Other, Url };

// Ranges are in the file, none when they do not map.
struct OutlineItem {
  OutlineItemKind kind;
  std::optional<syntax::TextRange> range = std::nullopt;  // the node; for code, the code; for a link, its destination
  uint32_t level = 0;                                     // a heading's
  std::string name = {};                                  // a heading's anchor, a footnote's label
  syntax::CodeBlockLanguage language = {};                // code
  bool found_at_start = false;                            // code: the Julia block lookup at the code's start gives it
  OutlineLinkKind link = OutlineLinkKind::Url;
  std::optional<syntax::TextRange> target = std::nullopt;  // the explicit target of an `@ref` or `@id` link
  std::optional<std::string> at = std::nullopt;            // what the link lookup names at a local link or a reference
};

struct DocOutline {
  std::vector<OutlineItem> items;  // in preorder
  std::vector<std::string> violations;
};

// The outline of a docstring whose literal spans `literal` in the file.
DocOutline outline_docstring(const syntax::DocstringText& doc, syntax::TextRange literal);

// One line per item, as `doc_dump outline` prints them after "docstring C":
//   heading L ANCHOR A..B | code LANG A..B J | link KIND A..B [target C..D | at NAME]
//   footnote-ref L A..B at L | footnote-def L A..B
std::string format_outline_item(const OutlineItem& item);

}  // namespace quelm::tools
