/*
 * Gives kinds their printable names, turns raw numbers back into syntax kinds, and pins the
 * numbering at compile time. The name tables expand the same list as the enums, so a kind's number
 * is its index. The assertions compare the runs computed from the class tables with fixed numbers,
 * so a kind added, removed or moved across a class border in the list stops the build.
 */
#include "syntax/kinds.hpp"

#include <string>

#include "common/invariant.hpp"

namespace quelm::syntax {
namespace {

using kinds_detail::KindRun;

constexpr std::string_view SYNTAX_KIND_NAMES[] = {
#define QUELM_NODE_KIND(name) #name,
#define QUELM_TOKEN_KIND(kind_class, name) #name,
#include "syntax/kinds.def"
};

constexpr std::string_view TOKEN_KIND_NAMES[] = {
#define QUELM_TOKEN_KIND(kind_class, name) #name,
#define QUELM_EXTRA_TOKEN_KIND(kind_class, name) #name,
#include "syntax/kinds.def"
};

constexpr bool same_run(KindRun run, uint16_t first, uint16_t last) { return run.first == first && run.last == last; }

constexpr KindRun syntax_run(KindClass kind_class) {
  return kinds_detail::run_of(kinds_detail::SYNTAX_KIND_CLASSES, kind_class);
}
constexpr KindRun token_run(KindClass kind_class) {
  return kinds_detail::run_of(kinds_detail::TOKEN_KIND_CLASSES, kind_class);
}

// Whether every number in the class's run belongs to the class.
template <size_t N>
constexpr bool is_one_run(const KindClass (&classes)[N], KindClass kind_class) {
  KindRun run = kinds_detail::run_of(classes, kind_class);
  // A class without kinds has the run {65535, 0}: the loop never starts and the answer is true.
  for (size_t k = run.first; k <= run.last; ++k)
    if (classes[k] != kind_class) return false;
  return true;
}

// Range tests such as is_trivia compare only with a run's ends, so a foreign kind inside a run
// would be misjudged. Node is left out because its run encloses the token kinds.
constexpr bool token_classes_are_runs() {
  for (KindClass kind_class : {KindClass::Trivia, KindClass::Lexical, KindClass::Keyword, KindClass::Operator,
                               KindClass::Punctuation, KindClass::UnicodeOperator})
    if (!is_one_run(kinds_detail::SYNTAX_KIND_CLASSES, kind_class) ||
        !is_one_run(kinds_detail::TOKEN_KIND_CLASSES, kind_class))
      return false;
  return true;
}

// The numbering that stored trees and the projection rely on.
static_assert(SYNTAX_KIND_COUNT == 274 && TOKEN_KIND_COUNT == 190);
static_assert(raw_kind(SyntaxKind::ROOT) == 0 && raw_kind(SyntaxKind::MACRO_NAME) == 87 &&
              raw_kind(SyntaxKind::ERROR) == 273);
// ROOT and ERROR stand at the two ends, so this run spans every number.
static_assert(same_run(syntax_run(KindClass::Node), 0, 273));
static_assert(same_run(syntax_run(KindClass::Trivia), 88, 91));
static_assert(same_run(syntax_run(KindClass::Lexical), 92, 110));
static_assert(same_run(syntax_run(KindClass::Keyword), 111, 141));
static_assert(same_run(syntax_run(KindClass::Operator), 142, 259));
static_assert(same_run(syntax_run(KindClass::Punctuation), 260, 269));
static_assert(same_run(syntax_run(KindClass::UnicodeOperator), 270, 272));
static_assert(same_run(token_run(KindClass::Trivia), 0, 3));
// 182 to 184 are shared and become 270 to 272; 185 to 189 lie past the shared count.
static_assert(same_run(token_run(KindClass::UnicodeOperator), 182, 189));
static_assert(kinds_detail::FIRST_TOKEN_SYNTAX_KIND == 88 && kinds_detail::SHARED_TOKEN_KIND_COUNT == 185);
static_assert(token_classes_are_runs());

}  // namespace

SyntaxKind syntax_kind_from_raw(uint16_t raw) {
  if (raw >= SYNTAX_KIND_COUNT) [[unlikely]]
    invariant_failed("raw syntax kind " + std::to_string(raw) + " out of range");
  return static_cast<SyntaxKind>(raw);
}

std::string_view kind_name(SyntaxKind kind) {
  // The round trip through the raw number checks the range before the table is indexed.
  return SYNTAX_KIND_NAMES[raw_kind(syntax_kind_from_raw(raw_kind(kind)))];
}

std::string_view token_kind_name(TokenKind kind) {
  auto t = static_cast<uint16_t>(kind);
  require(t < TOKEN_KIND_COUNT, "token kind out of range");
  return TOKEN_KIND_NAMES[t];
}

}  // namespace quelm::syntax
