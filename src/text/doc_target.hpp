#pragma once
// Where the target of a documentation link is defined in a file: the first
// recorded place of an anchor or footnote that still maps back into the file.
//
// The places come from the file's documentation index: the ordinal of a
// docstring among the docstrings that have a text, and a range of that
// docstring's text. The docstrings are the file's docstring table, one map
// per entry and null for an entry without text; the maps are any type with
// the syntax library's `doc_range_to_file(start, end)`.
//
// A place whose ordinal is stale (beyond the docstrings with text) or whose
// range no longer maps is passed over alone: another place in the same
// docstring, or in a later one, may still answer.

#include <cstdint>
#include <optional>
#include <span>

#include "text/doc_code_range.hpp"

namespace quelm::text {

struct DocPlace {
  uint32_t docstring = 0;  // the ordinal among the docstrings with text
  uint32_t start = 0;
  uint32_t end = 0;
};

template <DocRangeMap Map>
auto find_doc_target_range(std::span<const DocPlace> places, std::span<const Map* const> docstrings)
    -> decltype(docstrings[0]->doc_range_to_file(0u, 0u)) {
  // One forward pass over the table, at the entry with text whose ordinal is
  // `ordinal`; the places come in ascending order, so it rarely goes back.
  size_t entry = 0;
  uint32_t ordinal = 0;
  for (const DocPlace& place : places) {
    if (place.docstring < ordinal) entry = ordinal = 0;
    for (; entry < docstrings.size(); ++entry) {
      if (!docstrings[entry]) continue;
      if (ordinal == place.docstring) break;
      ++ordinal;
    }
    if (entry == docstrings.size()) continue;
    if (auto range = docstrings[entry]->doc_range_to_file(place.start, place.end)) return range;
  }
  return std::nullopt;
}

}  // namespace quelm::text
