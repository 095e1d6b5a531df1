/*
 * Compares two parses and words the first mismatch it meets as one line. The trees go first,
 * walked in pairs of elements on an explicit stack, so deep nesting does not use up the call
 * stack. The error lists are compared only once the trees agree.
 */
#include "syntax/parse_difference.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "syntax/debug_form.hpp"
#include "syntax/kinds.hpp"

namespace quelm::syntax {

namespace {

using tree::GreenElementRef;

std::string describe(GreenElementRef element, uint32_t offset) {
  if (!element) return "nothing";
  std::string_view name = kind_name(syntax_kind_from_raw(element->kind));
  uint32_t end = offset + element->text_len;
  if (const tree::GreenToken* token = element->as_token())
    return fmt::format("{}@{}..{} {}", name, offset, end, quote_token_text(token->text()));
  return fmt::format("{}@{}..{}", name, offset, end);
}

// Elements are the same when kind and length (so range) agree, and for
// tokens the text; the walk is over the green trees, without handles.
bool same_element(GreenElementRef a, GreenElementRef b) {
  // Nodes match here on kind and length alone; their children are compared by the caller's walk.
  // Checking is_token first lets the next line treat both sides as tokens.
  if (a->is_token != b->is_token || a->kind != b->kind || a->text_len != b->text_len) return false;
  return !a->is_token || a->as_token()->text() == b->as_token()->text();
}

std::optional<std::string> tree_difference(const SyntaxNode& a, const SyntaxNode& b) {
  struct Pending {
    GreenElementRef a;
    GreenElementRef b;
    uint32_t offset;
  };
  // One offset serves both sides: a child pair is pushed only after its earlier siblings agreed in
  // length, so both start at the same byte.
  std::vector<Pending> stack{{&a.green(), &b.green(), a.offset()}};
  while (!stack.empty()) {
    Pending pair = stack.back();
    stack.pop_back();
    // Only the root pair can differ here, because children are compared before they are pushed.
    if (!same_element(pair.a, pair.b))
      return fmt::format("tree: {} against {}", describe(pair.a, pair.offset), describe(pair.b, pair.offset));
    if (pair.a->is_token) continue;
    const tree::GreenNode& x = *pair.a->as_node();
    const tree::GreenNode& y = *pair.b->as_node();
    // Comparing the common children first names the differing element where there is one, instead
    // of just two counts.
    uint32_t count = std::min(x.child_count(), y.child_count());
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t at = pair.offset + x.child_offset(i);
      if (!same_element(x.child(i), y.child(i)))
        return fmt::format("tree: {} against {}", describe(x.child(i), at), describe(y.child(i), at));
    }
    // Both nodes have the same length and their common children agree, so the surplus children on
    // one side hold no text, and only the count reveals them.
    if (x.child_count() != y.child_count())
      return fmt::format("tree: {} with {} children against {}", describe(pair.a, pair.offset), x.child_count(),
                         y.child_count());
    // Pushed in reverse, so the first difference in preorder is reported.
    for (uint32_t i = x.child_count(); i-- > 0;)
      stack.push_back({x.child(i), y.child(i), pair.offset + x.child_offset(i)});
  }
  return std::nullopt;
}

std::string describe(const ParseError& e) {
  return fmt::format("kind {} at {}..{} \"{}\"", e.kind, e.start, e.end, e.message);
}

}  // namespace

std::optional<std::string> parse_difference(const ParseResult& a, const ParseResult& b) {
  if (std::optional<std::string> tree = tree_difference(a.root, b.root)) return tree;
  // With three errors against two, the first two are compared, and only if they match is "errors:
  // 3 against 2" the answer.
  size_t count = std::min(a.errors.size(), b.errors.size());
  for (size_t k = 0; k < count; ++k)
    if (a.errors[k] != b.errors[k])
      return fmt::format("error {}: {} against {}", k, describe(a.errors[k]), describe(b.errors[k]));
  if (a.errors.size() != b.errors.size()) return fmt::format("errors: {} against {}", a.errors.size(), b.errors.size());
  return std::nullopt;
}

}  // namespace quelm::syntax
