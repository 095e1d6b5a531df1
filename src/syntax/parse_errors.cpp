/*
 * Expands the list in parse_errors.def into a table at compile time and looks up names and
 * messages in it, using a kind's number as the index.
 */
#include "syntax/parse_errors.hpp"

#include <array>

namespace quelm::syntax {
namespace {

struct KindEntry {
  uint8_t number;
  std::string_view name;
  std::string_view message;
};

// Each list entry becomes one row, and #name turns the identifier itself into the text of the
// name.
constexpr std::array<KindEntry, PARSE_ERROR_KIND_COUNT> KINDS = {{
#define QUELM_PARSE_ERROR(name, number, message) {number, #name, message},
#include "syntax/parse_errors.def"
}};

// The tables below are indexed by number, so the list must count up from 0.
constexpr bool numbered_in_order() {
  for (size_t i = 0; i < KINDS.size(); ++i)
    if (KINDS[i].number != i) return false;
  return true;
}
static_assert(numbered_in_order(), "parse_errors.def must number its kinds 0, 1, 2, ... in order");

}  // namespace

std::string_view error_kind_name(ParseErrorKind kind) {
  uint8_t raw = raw_error_kind(kind);
  // The enum can carry any uint8_t, so a number past the table is possible and gives an empty
  // name.
  return raw < KINDS.size() ? KINDS[raw].name : std::string_view();
}

std::string_view message_of(ParseErrorKind kind) {
  uint8_t raw = raw_error_kind(kind);
  return raw < KINDS.size() ? KINDS[raw].message : "syntax error";
}

}  // namespace quelm::syntax
