/*
 * Matches the client's wanted kinds against a fixed list per document kind; one match is enough.
 */
#include "server/code_action_filter.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace quelm::server {

bool code_actions_wanted(DocumentKind kind, const std::optional<std::vector<std::string>>& only) {
  if (!only) return true;
  // Parent kinds stand beside the exact one because texts are compared whole: a client asking for
  // "refactor" must still match.
  constexpr std::array<std::string_view, 3> PROJECT_KINDS = {"", "refactor", "refactor.rewrite"};
  constexpr std::array<std::string_view, 2> JULIA_KINDS = {"", "quickfix"};
  auto offered = [&](const std::string& wanted) {
    if (kind == DocumentKind::Project) return std::ranges::find(PROJECT_KINDS, wanted) != PROJECT_KINDS.end();
    return std::ranges::find(JULIA_KINDS, wanted) != JULIA_KINDS.end();
  };
  return std::ranges::any_of(*only, offered);
}

}  // namespace quelm::server
