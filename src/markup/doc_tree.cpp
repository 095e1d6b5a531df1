/*
 * Checks raw kind numbers and names the kinds; the name table and the enum expand the same list,
 * so a kind's number is its index.
 */
#include "markup/doc_tree.hpp"

#include <array>
#include <string>

#include "common/invariant.hpp"

namespace quelm::syntax {

namespace {

constexpr std::array<std::string_view, DOC_KIND_COUNT> DOC_KIND_NAMES = {
#define QUELM_DOC_KIND(name) #name,
#include "markup/doc_kinds.def"
#undef QUELM_DOC_KIND
};

// Fixed points in the kind list: a kind added before TEXT would shift it from 27 and stop the
// build.
static_assert(static_cast<uint16_t>(DocKind::DOC_UNUSED_26) == 26);
static_assert(static_cast<uint16_t>(DocKind::TEXT) == 27);
static_assert(static_cast<uint16_t>(DocKind::DOC_UNUSED_47) == 47);

}  // namespace

DocKind doc_kind_from_raw(uint16_t raw) {
  if (raw >= DOC_KIND_COUNT) [[unlikely]]
    invariant_failed("invalid documentation syntax kind");
  return static_cast<DocKind>(raw);
}

std::string_view doc_kind_name(DocKind kind) {
  // The round trip through `doc_kind_from_raw` is the bounds check: a kind cast from 48 stops the
  // program before the table is read.
  return DOC_KIND_NAMES[raw_doc_kind(doc_kind_from_raw(raw_doc_kind(kind)))];
}

}  // namespace quelm::syntax
