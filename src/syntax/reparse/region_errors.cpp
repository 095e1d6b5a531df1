// The errors of a reparsed run merged with the old errors around it, in the
// order of a full parse: by group (the grammar's, then each post-parse
// check's, see checks/error_groups.hpp), and within a group the errors
// before the run, the run's own, then those after it.

#include <array>

#include "syntax/checks/error_groups.hpp"
#include "syntax/reparse/reparse_parts.hpp"

namespace quelm::syntax {

namespace {

enum class Place : uint8_t { Before, After, Dropped, Crossing };

// An empty error at an edge of the run belongs to the node there, which the
// region parse reports afresh. Next to a trivia token it belongs to what lies
// outside the run and stays. A lexical one is the token's own, whatever the
// run holds: the check marks an unclosed "#=" at its start, so at the run's
// start it is the run's first token, at its end the token after the run.
// Next to any other token (a stray "," at the top level) it could be either,
// and the reparse declines.
Place place_of(const ParseError& e, const ReparseRegion& region) {
  // The end test comes first: a run of empty children ends where it starts.
  if (e.start == e.end && e.start == region.end && error_group(e.kind) == ErrorGroup::Lexical) return Place::After;
  if (e.start == e.end && e.start == region.start) {
    if (region.first_is_node || error_group(e.kind) == ErrorGroup::Lexical) return Place::Dropped;
    return region.first_is_trivia ? Place::Before : Place::Crossing;
  }
  if (e.start == e.end && e.start == region.end) {
    if (region.last_is_node) return Place::Dropped;
    return region.last_is_trivia ? Place::After : Place::Crossing;
  }
  if (e.end <= region.start) return Place::Before;
  if (e.start >= region.end) return Place::After;
  if (e.start < region.start || e.end > region.end) return Place::Crossing;
  return Place::Dropped;
}

}  // namespace

std::optional<std::vector<ParseError>> merge_region_errors(std::span<const ParseError> old_errors,
                                                           std::span<const ParseError> region_errors,
                                                           const ReparseRegion& region, int64_t delta) {
  using Groups = std::array<std::vector<ParseError>, ERROR_GROUP_COUNT>;
  Groups before;
  Groups after;
  for (const ParseError& e : old_errors) {
    size_t group = static_cast<size_t>(error_group(e.kind));
    switch (place_of(e, region)) {
      case Place::Crossing: return std::nullopt;
      case Place::Dropped: break;
      case Place::Before: before[group].push_back(e); break;
      case Place::After:
        after[group].push_back(
            {e.message, static_cast<uint32_t>(e.start + delta), static_cast<uint32_t>(e.end + delta), e.kind});
        break;
    }
  }
  std::vector<ParseError> merged;
  merged.reserve(old_errors.size() + region_errors.size());
  for (size_t group = 0; group < ERROR_GROUP_COUNT; ++group) {
    merged.insert(merged.end(), before[group].begin(), before[group].end());
    for (const ParseError& e : region_errors) {
      if (static_cast<size_t>(error_group(e.kind)) != group) continue;
      merged.push_back({e.message, e.start + region.start, e.end + region.start, e.kind});
    }
    merged.insert(merged.end(), after[group].begin(), after[group].end());
  }
  return merged;
}

}  // namespace quelm::syntax
