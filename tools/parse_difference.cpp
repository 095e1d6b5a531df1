/*
 * Finds the first place where two parse results part and words it as one line of text. The trees
 * are walked in step with an explicit stack, and the error lists are compared by index only once
 * the trees agree. Each stage returns an empty optional for a match.
 */
#include "parse_difference.hpp"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "syntax/kinds.hpp"
#include "tree/green.hpp"

namespace quelm::tools {
namespace {

using tree::GreenElementRef;

// Token text is printed in fmt's debug form, quoted and with newlines escaped, so that a
// difference in whitespace can be seen.
std::string describe(GreenElementRef element) {
  std::string kind(syntax::kind_name(syntax::syntax_kind_from_raw(element->kind)));
  if (const tree::GreenToken* token = element->as_token()) return fmt::format("{} {:?}", kind, token->text());
  return fmt::format("{} of {} children", kind, element->as_node()->child_count());
}

// Nodes with the same children have the same length, so a length that differs
// shows further down, where it is clearer.
bool same_element(GreenElementRef a, GreenElementRef b) {
  // Comparing is_token here is what lets the lines below treat both sides as the same sort of
  // element.
  if (a->kind != b->kind || a->is_token != b->is_token) return false;
  if (a->is_token) return a->as_token()->text() == b->as_token()->text();
  return a->as_node()->child_count() == b->as_node()->child_count();
}

// Walks both trees side by side; subtrees that are one shared node are equal
// without a look inside.
std::optional<std::string> tree_difference(GreenElementRef got, GreenElementRef expected) {
  std::vector<std::pair<GreenElementRef, GreenElementRef>> stack{{got, expected}};
  // Runs parallel to the stack, one offset per pair, so the two must be pushed and popped
  // together. The offsets come from the got tree but hold for both, since all text to the left has
  // already matched.
  std::vector<uint32_t> offsets{0};
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    uint32_t offset = offsets.back();
    stack.pop_back();
    offsets.pop_back();
    if (a == b) continue;
    if (!same_element(a, b))
      return fmt::format("tree differs at offset {}: got {}, expected {}", offset, describe(a), describe(b));
    if (a->is_token) continue;
    const tree::GreenNode* na = a->as_node();
    const tree::GreenNode* nb = b->as_node();
    // Pushing the last child first makes the leftmost one pop next, so the difference reported is
    // the earliest in the text. Children at 0, 3 and 5 of a node at offset 10 are pushed as 15, 13
    // and 10, and 10 is taken first. The equal child counts checked above keep nb->child(i) in
    // range.
    for (uint32_t i = na->child_count(); i-- > 0;) {
      stack.emplace_back(na->child(i), nb->child(i));
      offsets.push_back(offset + na->child_offset(i));
    }
  }
  return std::nullopt;
}

std::string describe(const syntax::ParseError& error) {
  return fmt::format("kind {} at {}..{}: {}", error.kind, error.start, error.end, error.message);
}

std::optional<std::string> error_difference(const std::vector<syntax::ParseError>& got,
                                            const std::vector<syntax::ParseError>& expected) {
  for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
    if (!(got[i] == expected[i]))
      return fmt::format("error {} differs: got {}, expected {}", i, describe(got[i]), describe(expected[i]));
  // The lists agree over the shorter length here, so the first surplus entry sits at the other
  // list's size: with three errors got and two expected, got[2] is the extra one.
  if (got.size() > expected.size()) return fmt::format("extra error {}", describe(got[expected.size()]));
  if (got.size() < expected.size()) return fmt::format("missing error {}", describe(expected[got.size()]));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> parse_difference(const syntax::ParseResult& got, const syntax::ParseResult& expected) {
  if (auto difference = tree_difference(&got.root.green(), &expected.root.green())) return difference;
  return error_difference(got.errors, expected.errors);
}

}  // namespace quelm::tools
