// An edit that no single token can take: the run of top-level children of
// the root that it touches is parsed again as a text of its own and spliced
// into the old root, everything else shared. Before it is trusted, the run
// must stand on lines of its own and parse the same next to its neighbours
// as alone:
//
//   a           inserting "x\n" before b reparses the run "\nb"
//   b           and gives a, "\n", x, "\n", b, "\n", c
//   c

#include <algorithm>

#include "common/invariant.hpp"
#include "syntax/checks/error_groups.hpp"
#include "syntax/reparse/reparse_parts.hpp"

namespace quelm::syntax {

namespace {

using K = SyntaxKind;
using tree::GreenElementRef;
using tree::GreenNode;

// Runs longer than this are reparsed only in a file four times their length.
constexpr uint32_t REGION_LIMIT = 4096;

// The children of a root as ranges, read from its green node without a
// handle per child (the root starts at 0).
struct Children {
  const GreenNode& green;

  uint32_t count() const { return green.child_count(); }
  uint32_t start(uint32_t i) const { return green.child_offset(i); }
  uint32_t end(uint32_t i) const { return green.child_offset(i) + green.child_len(i); }
  GreenElementRef at(uint32_t i) const { return green.child(i); }
  bool is_node(uint32_t i) const { return !green.child_is_token(i); }
  bool empty(uint32_t i) const { return green.child_len(i) == 0; }
  bool is_nonempty_node(uint32_t i) const { return is_node(i) && !empty(i); }
  K kind(uint32_t i) const { return syntax_kind_from_raw(green.child_kind(i)); }
};

// A child index, or none.
using Index = std::optional<uint32_t>;

template <class Test>
Index last_before(uint32_t index, Test test) {
  for (uint32_t i = index; i-- > 0;)
    if (test(i)) return i;
  return std::nullopt;
}

template <class Test>
Index first_after(const Children& children, uint32_t index, Test test) {
  for (uint32_t i = index + 1; i < children.count(); ++i)
    if (test(i)) return i;
  return std::nullopt;
}

// The region's run of children: every child that touches the edit (one that
// only meets it at an end counts), with the empty children just before it.
// Found by binary search over the child offsets.
std::optional<ReparseRegion> choose_region(const Children& children, const SourceEdit& edit) {
  uint32_t count = children.count();
  if (count == 0) return std::nullopt;
  std::span<const uint32_t> starts = children.green.child_offsets();
  // Child ends are the next child's start, so the first child ending at or
  // after the edit's start is the one before the first later start.
  auto later = std::lower_bound(starts.begin() + 1, starts.end(), edit.start);
  uint32_t first = static_cast<uint32_t>(later - starts.begin()) - 1;
  auto beyond = std::upper_bound(starts.begin(), starts.end(), edit.end);
  uint32_t last = static_cast<uint32_t>(beyond - starts.begin()) - 1;
  ReparseRegion region;
  region.start = children.start(first);
  while (first > 0 && children.empty(first - 1) && children.start(first - 1) == region.start) --first;
  if (first == 0 && last == count - 1) return std::nullopt;
  region.first = first;
  region.last = last;
  region.end = children.end(last);
  region.first_is_node = children.is_node(first);
  region.last_is_node = children.is_node(last);
  region.first_is_trivia = !region.first_is_node && !is_significant(*children.at(first));
  region.last_is_trivia = !region.last_is_node && !is_significant(*children.at(last));
  return region;
}

// Whether a NEWLINE token with a line feed stands among the children in
// [from, to). A line feed inside a block comment ends no line: `a #= \n =# b`
// is one line.
bool has_newline_child(const Children& children, uint32_t from, uint32_t to) {
  for (uint32_t i = from; i < to; ++i)
    if (!children.is_node(i) && children.kind(i) == K::NEWLINE && children.at(i)->as_token()->text().ends_with('\n'))
      return true;
  return false;
}

// The first and the last significant children of a root, or none.
struct SignificantSpan {
  Index first;
  Index last;
};
SignificantSpan significant_span(const Children& children) {
  SignificantSpan span;
  for (uint32_t i = 0; i < children.count(); ++i) {
    if (!is_significant(*children.at(i))) continue;
    if (!span.first) span.first = i;
    span.last = i;
  }
  return span;
}

// What stands around the region among the old root's children.
struct Neighbours {
  Index previous_node;         // the last non-empty node before the region
  Index next_node;             // the first non-empty node after it
  Index previous_significant;  // the last significant element before it
};

Neighbours find_neighbours(const Children& old, const ReparseRegion& region) {
  auto nonempty_node = [&](uint32_t i) { return old.is_nonempty_node(i); };
  return {last_before(region.first, nonempty_node), first_after(old, region.last, nonempty_node),
          last_before(region.first, [&](uint32_t i) { return is_significant(*old.at(i)); })};
}

// Everything one check needs: texts, the region, its parse and neighbours.
struct RegionContext {
  std::string_view old_text;
  std::string_view new_text;
  std::span<const ParseError> old_errors;
  const Children& old;
  const ReparseRegion& region;
  int64_t delta;
  std::string_view new_region;
  const ParseResult& region_parse;
  const Children& fresh;  // the region parse's root children
  Neighbours around;

  std::string_view old_slice(uint32_t from, uint32_t to) const { return old_text.substr(from, to - from); }
  std::string_view node_text(uint32_t i) const { return old_slice(old.start(i), old.end(i)); }
};

// Only trivia stands between the run and its neighbouring nodes: the checks
// below vouch for the neighbours, not for a stray token beside the run
// ("]" after a statement may join an ERROR once the statement changes).
bool only_trivia_around(const RegionContext& c) {
  Index next_significant = first_after(c.old, c.region.last, [&](uint32_t i) { return is_significant(*c.old.at(i)); });
  return c.around.previous_significant == c.around.previous_node && next_significant == c.around.next_node;
}

// The run starts and ends on lines of its own, in the old and the new text:
// a line break stands between it and the significant elements around it.
// Only trivia stands there, the old root's children outside the run and the
// run parse's children inside it.
bool lines_hold(const RegionContext& c) {
  SignificantSpan fresh = significant_span(c.fresh);
  uint32_t region_end = c.region.last + 1;
  if (c.around.previous_significant) {
    bool before = has_newline_child(c.old, *c.around.previous_significant + 1, c.region.first) ||
                  has_newline_child(c.fresh, 0, fresh.first.value_or(c.fresh.count()));
    if (!before) return false;
  }
  if (!c.around.next_node) return true;
  uint32_t next = *c.around.next_node;
  bool after = has_newline_child(c.fresh, fresh.last ? *fresh.last + 1 : 0, c.fresh.count()) ||
               has_newline_child(c.old, region_end, next);
  if (!after) return false;
  Index old_last =
      last_before(region_end, [&](uint32_t i) { return i >= c.region.first && is_significant(*c.old.at(i)); });
  Index a = old_last ? old_last : c.around.previous_significant;
  return has_newline_child(c.old, a ? *a + 1 : 0, next);
}

// With nothing significant left, the run must not join its neighbours.
bool empty_run_holds(const RegionContext& c) {
  if (significant_span(c.fresh).first || !c.around.previous_node || !c.around.next_node) return true;
  uint32_t previous = *c.around.previous_node;
  uint32_t next = *c.around.next_node;
  std::string text(c.node_text(previous));
  text += c.old_slice(c.old.end(previous), c.region.start);
  uint32_t offset = static_cast<uint32_t>(text.size());
  text += c.new_region;
  text += c.old_slice(c.region.end, c.old.start(next));
  text += c.node_text(next);
  ParseResult joined = parse_source(text);
  return is_top_level_boundary(joined.root, offset) &&
         is_top_level_boundary(joined.root, offset + static_cast<uint32_t>(c.new_region.size()));
}

bool first_child_is_node(const Children& fresh) { return fresh.count() > 0 && fresh.is_node(0); }
bool last_child_is_node(const Children& fresh) { return fresh.count() > 0 && fresh.is_node(fresh.count() - 1); }

bool is_lexical(const ParseError& e) { return error_group(e.kind) == ErrorGroup::Lexical; }

// The previous node may look past its line (`:` and a line break quote what
// follows, or report the gap when nothing does): the errors of the joined
// parse before the run at `o` must be the old ones. Not compared: those at
// the previous node's start, which the statement before it may have made
// ("trailing tokens after statement" over an ERROR), and the run's own. An
// empty error at the run's start is the previous node's where the merge
// keeps it, before a trivia token; an unclosed "#=" there is the run's own.
bool previous_errors_hold(const RegionContext& c, std::span<const ParseError> joined, uint32_t o, bool node_first) {
  uint32_t from = c.old.start(*c.around.previous_node);
  std::vector<ParseError> head;
  for (const ParseError& e : joined) {
    bool in_run = e.start > o || (e.start == o && (e.end > o || node_first));
    if (!in_run && e.start > 0 && !(e.start == o && is_lexical(e)))
      head.push_back({e.message, e.start + from, e.end + from, e.kind});
  }
  std::vector<ParseError> old_head;
  for (const ParseError& e : c.old_errors) {
    bool at_run = e.start == c.region.start && e.end == c.region.start;
    if (e.start > from && e.end <= c.region.start && !(at_run && (c.region.first_is_node || is_lexical(e))))
      old_head.push_back(e);
  }
  return head == old_head;
}

// After the previous node, the run parses alone as it does there, and the
// previous node keeps its errors.
bool left_context_holds(const RegionContext& c) {
  if (!c.around.previous_node) return true;
  uint32_t previous = *c.around.previous_node;
  std::string text(c.node_text(previous));
  text += c.old_slice(c.old.end(previous), c.region.start);
  uint32_t o = static_cast<uint32_t>(text.size());
  text += c.new_region;
  ParseResult joined = parse_source(text);
  if (!is_top_level_boundary(joined.root, o)) return false;
  bool node_first = first_child_is_node(c.fresh);
  std::vector<ParseError> tail;
  for (const ParseError& e : joined.errors) {
    if (e.start > o || (e.start == o && (e.end > o || node_first)))
      tail.push_back({e.message, e.start - o, e.end - o, e.kind});
  }
  return tail == c.region_parse.errors && previous_errors_hold(c, joined.errors, o, node_first);
}

struct Signature {
  uint32_t start;
  tree::RawKind kind;
  bool is_node;
  uint32_t length;
  friend bool operator==(const Signature&, const Signature&) = default;
};

Signature signature_of(const Children& children, uint32_t i) {
  return {children.start(i), children.at(i)->kind, children.is_node(i), children.at(i)->text_len};
}

// Before what follows it, the run parses alone as it does there, and what
// follows it stays as it was.
bool right_context_holds(const RegionContext& c) {
  uint32_t suffix_end = c.around.next_node ? c.old.end(*c.around.next_node) : static_cast<uint32_t>(c.old_text.size());
  std::string_view suffix = c.old_slice(c.region.end, suffix_end);
  if (suffix.empty()) return true;
  std::string text(c.new_region);
  text += suffix;
  uint32_t length = static_cast<uint32_t>(c.new_region.size());
  ParseResult joined = parse_source(text);
  if (!is_top_level_boundary(joined.root, length)) return false;
  Children together{joined.root.green()};

  std::vector<Signature> expected;
  for (uint32_t i = 0; i < c.fresh.count(); ++i) expected.push_back(signature_of(c.fresh, i));
  std::vector<Signature> found;
  for (uint32_t i = 0; i < together.count() && together.end(i) <= length; ++i)
    if (!(together.empty(i) && together.start(i) == length)) found.push_back(signature_of(together, i));
  if (found != expected) return false;

  bool node_last = last_child_is_node(c.fresh);
  std::vector<ParseError> head;
  for (const ParseError& e : joined.errors)
    if (e.end < length || (e.end == length && (e.start < length || node_last))) head.push_back(e);
  if (head != c.region_parse.errors) return false;

  // Through the next node, or to the end of the text: a literal the run
  // leaves open would take in the line break after it.
  uint32_t kept_end = c.around.next_node ? *c.around.next_node + 1 : c.old.count();
  std::vector<Signature> kept;
  for (uint32_t i = c.region.last + 1; i < kept_end; ++i) {
    Signature old = signature_of(c.old, i);
    old.start = old.start - c.region.end + length;
    kept.push_back(old);
  }
  std::vector<Signature> after;
  for (uint32_t i = 0; i < together.count(); ++i)
    if (together.start(i) >= length) after.push_back(signature_of(together, i));
  return after == kept;
}

}  // namespace

bool is_significant(const tree::GreenHeader& element) {
  if (!element.is_token) return element.text_len > 0;
  K kind = syntax_kind_from_raw(element.kind);
  return kind != K::WHITESPACE && kind != K::NEWLINE && kind != K::COMMENT && kind != K::BLOCK_COMMENT;
}

bool is_top_level_boundary(const SyntaxNode& root, uint32_t offset) {
  const GreenNode& green = root.green();
  // Only the last child starting at or before the offset can hold it.
  uint32_t i = green.child_index_at(offset);
  if (i == green.child_count()) return true;
  uint32_t start = green.child_offset(i);
  return !(start < offset && offset < start + green.child_len(i));
}

std::optional<ParseResult> reparse_subtree(std::string_view old_text, const ParseResult& old_parse,
                                           const SourceEdit& edit, std::string_view new_text) {
  Children old{old_parse.root.green()};
  std::optional<ReparseRegion> chosen = choose_region(old, edit);
  if (!chosen) return std::nullopt;
  const ReparseRegion& region = *chosen;
  uint32_t length = region.end - region.start;
  if (length > REGION_LIMIT && length > old_text.size() / 4) return std::nullopt;

  int64_t delta = edit_delta(edit);
  uint64_t new_end = region.end + delta;
  require(new_end >= region.start && new_end <= new_text.size(), "reparse region outside the new text");
  std::string_view new_region = new_text.substr(region.start, new_end - region.start);
  ParseResult region_parse = parse_source(new_region);
  Children fresh{region_parse.root.green()};
  RegionContext context{old_text, new_text,   old_parse.errors, old,   region,
                        delta,    new_region, region_parse,     fresh, find_neighbours(old, region)};
  // Nothing up to the old run's end and nothing in the new run may reach
  // beyond itself.
  if (!closed_before(old.green, old_parse.errors, region.end, region.first) ||
      !closed_before(fresh.green, region_parse.errors, UINT32_MAX, UINT32_MAX) || !only_trivia_around(context) ||
      !lines_hold(context) || !empty_run_holds(context) || !left_context_holds(context) ||
      !right_context_holds(context))
    return std::nullopt;

  std::optional<std::vector<ParseError>> errors =
      merge_region_errors(old_parse.errors, region_parse.errors, region, delta);
  if (!errors) return std::nullopt;
  std::vector<tree::GreenElementPtr> elements;
  elements.reserve(fresh.count());
  for (uint32_t i = 0; i < fresh.count(); ++i) elements.push_back(tree::GreenElementPtr::share(fresh.at(i)));
  ParseResult result;
  result.errors = std::move(*errors);
  result.root = old_parse.root.splice_children(region.first, region.last + 1, elements);
  return result;
}

}  // namespace quelm::syntax
