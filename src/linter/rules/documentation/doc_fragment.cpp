/*
 * Copies pieces of a docstring into one string for the parser and keeps, beside it, the docstring
 * offset of each copied byte. Parse errors travel back in two steps: doc_range turns fragment
 * positions into docstring positions through that table, and the docstring's own map turns those
 * into file positions. An error that fails either step is skipped.
 */
#include "linter/rules/documentation/doc_fragment.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/utf8.hpp"

namespace quelm::linter::rules {

void push_fragment(DocFragment& fragment, std::string_view doc, uint32_t start, uint32_t end) {
  // The checks come before the subtraction below, which would wrap for a reversed range. With end
  // inside the text and start not past it, substr cannot throw.
  if (end < start || end > doc.size() || !utf8::is_char_boundary(doc, start) || !utf8::is_char_boundary(doc, end))
    return;
  fragment.text.append(doc.substr(start, end - start));
  // Keeps offsets exactly as long as text, which doc_range relies on when it indexes by fragment
  // byte.
  for (uint32_t offset = start; offset < end; ++offset) fragment.offsets.push_back(offset);
  fragment.end = end;
}

namespace {

// The docstring range of the fragment bytes start..end; an empty range
// stays empty at its byte, or at the fragment's end past the last byte.
std::optional<std::pair<uint32_t, uint32_t>> doc_range(const DocFragment& fragment, uint32_t start, uint32_t end) {
  if (end < start || end > fragment.text.size()) return std::nullopt;
  if (start == end) {
    // The position just past the text has no entry in offsets, so the stored end stands in for it.
    uint32_t at = start == fragment.text.size() ? fragment.end : fragment.offsets[start];
    return std::pair{at, at};
  }
  // Takes the last byte's offset plus one, not offsets[end], which may belong to the next piece.
  // With pieces 10..13 and 20..22, fragment bytes 1..3 map to 11..13, while offsets[3] is 20.
  return std::pair{fragment.offsets[start], fragment.offsets[end - 1] + 1};
}

}  // namespace

void report_fragment_errors(const DocFragment& fragment, std::span<const syntax::ParseError> errors,
                            const semantic::DocstringText& doc, std::vector<DocCodeError>& out) {
  for (const syntax::ParseError& error : errors) {
    std::optional<std::pair<uint32_t, uint32_t>> range = doc_range(fragment, error.start, error.end);
    if (!range) continue;
    std::optional<syntax::TextRange> file = doc.map.doc_range_to_file(range->first, range->second);
    if (!file) continue;
    out.push_back({error.message, *file});
  }
}

void report_first_fragment_error(const DocFragment& fragment, std::span<const syntax::ParseError> errors,
                                 const semantic::DocstringText& doc, std::vector<DocCodeError>& out) {
  auto first = std::ranges::min_element(errors, {}, [](const syntax::ParseError& error) {
    return std::pair{error.start, error.end};
  });
  // If this one error does not map to the file, nothing is reported; later errors are not tried in
  // its place.
  if (first != errors.end()) report_fragment_errors(fragment, std::span(first, 1), doc, out);
}

void check_julia_fragment(const DocFragment& fragment, const semantic::DocstringText& doc,
                          std::vector<DocCodeError>& out) {
  syntax::ParseResult parsed = syntax::parse_source(fragment.text);
  report_first_fragment_error(fragment, parsed.errors, doc, out);
}

}  // namespace quelm::linter::rules
