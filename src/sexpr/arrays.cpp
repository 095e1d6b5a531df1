// Tuples, vectors, braces, concatenation, comprehensions and generators.
//
//   [a, b]        (vect a b)                 [a b; c d]  (vcat (row a b) (row c d))
//   [a;; b]       (ncat-2 a b)               T[a b]      (typed_hcat T a b)
//   {a b}         (bracescat (row a b))
//   [x for x in xs if p]   (comprehension (generator x (filter (iteration (in x xs)) p)))

#include <algorithm>

#include "common/invariant.hpp"
#include "sexpr/projector.hpp"

namespace quelm::sexpr {
namespace {

using K = SyntaxKind;

bool is_item(const SyntaxNode& n) { return n.kind() == K::ARG || n.kind() == K::MATRIX_ROW; }

// Direct children only: a nested row counts as one item here, and its own elements are reached
// when `matrix_items` recurses into it.
std::vector<SyntaxNode> concat_items(const SyntaxNode& parent) {
  std::vector<SyntaxNode> out;
  for (const SyntaxNode& child : parent.children())
    if (is_item(child)) out.push_back(child);
  return out;
}

// Every kind other than the two named falls to `}`, so a list kind with another closer needs its
// own case.
K closing_kind(K list_kind) {
  switch (list_kind) {
    case K::TUPLE_EXPR: return K::RPAREN;
    case K::VECT_EXPR: return K::RBRACKET;
    default: return K::RBRACE;
  }
}

// The first two ARG leaves in source order, through nested rows. Rows nest as
// deep as the distinct separator levels, so the walk is a loop.
void collect_leaves(const SyntaxNode& parent, std::vector<SyntaxNode>& out) {
  SyntaxNode at = parent.first_child();
  while (at && out.size() < 2) {
    if (at.kind() == K::ARG) out.push_back(at);
    // Only rows are entered. From anything else the walk takes the next sibling, climbing until an
    // ancestor has one; reaching `parent` leaves `next` empty and ends the loop.
    SyntaxNode next = at.kind() == K::MATRIX_ROW ? at.first_child() : SyntaxNode();
    for (SyntaxNode up = at; !next && up != parent; up = up.parent()) next = up.next_sibling();
    at = next;
  }
}

// Only the tokens between the first two elements are looked at, so nested
// arrays are not walked again at every level.
bool is_row_major(const SyntaxNode& n) {
  // True when no newline or semicolon lies between the first two elements: `[a b; c d]` is
  // row-major, `[a; b]` is not. The answer matters only for how `concat_dimension` reads a `;;`
  // before a line break.
  std::vector<SyntaxNode> leaves;
  collect_leaves(n, leaves);
  if (leaves.size() < 2) return false;
  TextRange first = leaves[0].range(), second = leaves[1].range();
  SyntaxToken token = leaves[0].last_token();
  if (token) token = token.next_token();
  for (; token && token.offset() < second.start; token = token.next_token()) {
    TextRange range = token.range();
    if (range.start >= first.end && range.end <= second.start &&
        (token.kind() == K::NEWLINE || token.kind() == K::SEMICOLON))
      return false;
  }
  return true;
}

// The highest separator level directly inside `n`: 0 for spaces alone, 1 for a newline or `;`, and
// k for k semicolons. Separators within nested rows are not seen, because each row is measured by
// its own call.
uint32_t concat_dimension(const SyntaxNode& n, bool row_major) {
  uint32_t max = 0, semicolons = 0;
  bool seen = false, newline = false, newline_after_semicolon = false;
  for (const SyntaxElement& child : n.children_with_tokens()) {
    if (child.is_token()) {
      if (child.kind() == K::SEMICOLON) {
        ++semicolons;
        newline_after_semicolon = false;
      } else if (child.kind() == K::NEWLINE) {
        newline = true;
        if (semicolons > 0) newline_after_semicolon = true;
      }
      continue;
    }
    if (!is_item(child.as_node())) continue;
    if (seen) {
      // Semicolons outrank a newline in the same gap, so `a;;` followed by a line break and `b` is
      // 2, not 1, unless it is a continuation.
      uint32_t gap = semicolons > 0 ? semicolons : newline ? 1 : 0;
      // A `;;` that ends a line continues the row of a row-major array.
      bool continuation = row_major && semicolons == 2 && newline_after_semicolon;
      if (!continuation) max = std::max(max, gap);
    }
    seen = true;
    semicolons = 0;
    newline = newline_after_semicolon = false;
  }
  // Trailing semicolons count as well, so `[a;;]` has dimension 2, while a trailing newline adds
  // nothing. Semicolons before the first item were dropped by the reset in the loop.
  if (seen && semicolons > 0) max = std::max(max, semicolons);
  return max;
}

// With no items to separate, the longest run of semicolons decides: `[;;]` gives 2. Blanks,
// newlines and comments do not break a run, so `[; ;]` gives 2 too.
uint32_t empty_concat_dimension(const SyntaxNode& n) {
  uint32_t longest = 0, run = 0;
  for (const SyntaxElement& child : n.children_with_tokens()) {
    K kind = child.kind();
    if (child.is_token() && kind == K::SEMICOLON) {
      longest = std::max(longest, ++run);
      continue;
    }
    bool trivia = child.is_token() &&
                  (kind == K::WHITESPACE || kind == K::NEWLINE || kind == K::COMMENT || kind == K::BLOCK_COMMENT);
    if (!trivia) run = 0;
  }
  return longest;
}

std::string numbered(std::string_view head, uint32_t n) { return concat({head, std::to_string(n)}); }

// Writes rows recursively, each under a head taken from its own separators. `row_major` is settled
// once for the whole array and passed down, so that nested rows judge a line-ending `;;` the same
// way.
Texts matrix_items(Projector& p, std::span<const SyntaxNode> items, bool row_major) {
  Texts out;
  for (const SyntaxNode& item : items) {
    if (item.kind() == K::MATRIX_ROW) {
      uint32_t dimension = concat_dimension(item, row_major);
      Texts row = with_stack_room([&] { return matrix_items(p, concat_items(item), row_major); });
      out.push_back(sexpr_list(dimension == 0 ? "row" : numbered("nrow-", dimension), std::move(row)));
      continue;
    }
    out.push_back(p.first_child_sexpr(item));
    // These errors have no width and sit exactly at the element's end. They are counted, not just
    // tested, so several at one place give as many marks.
    uint32_t end = item.range().end;
    out.insert(out.end(), p.errors.count_zero_width(ParseErrorKind::MixedSpaceAndDoubleSemicolon, end), "(error-t)");
    out.insert(out.end(), p.errors.count_zero_width(ParseErrorKind::MisplacedEndInArray, end), "(error-t)");
  }
  return out;
}

struct MatrixParts {
  std::string head;
  Texts items;
};

// A concatenation that the text ends inside, without its closer, ends with
// the mark: `[1 2` gives (hcat 1 2 (error-t)).
void append_unclosed_mark(Projector& p, const SyntaxNode& n, Texts& items) {
  // The error is looked up at the start of `n`, although the mark is written last. The caller must
  // therefore pass the matrix node itself, not the typed expression around it.
  if (p.errors.zero_width(ParseErrorKind::UnterminatedArgumentList, n.range().start)) items.push_back("(error-t)");
}

MatrixParts matrix_head_and_items(Projector& p, const SyntaxNode& n) {
  std::vector<SyntaxNode> items = concat_items(n);
  // `[;;]` becomes (ncat-2), and one semicolon gives (ncat-1): the vcat name is used only when
  // there are items.
  if (items.empty()) return {numbered("ncat-", empty_concat_dimension(n)), {}};
  bool row_major = is_row_major(n);
  uint32_t dimension = concat_dimension(n, row_major);
  std::string head = dimension == 0 ? "hcat" : dimension == 1 ? "vcat" : numbered("ncat-", dimension);
  Texts texts = matrix_items(p, items, row_major);
  append_unclosed_mark(p, n, texts);
  return {std::move(head), std::move(texts)};
}

// Elements of one comma-separated part of a `for` binding, which ends at
// `end` (the offset of the comma after it, or the binding's end). What the
// parser reported missing is written "(error)": `for x; end` gives
// (in x (error)), `for x in; end` the same, `[x for]` (in (error) (error)).
std::string binding_group(Projector& p, std::span<const SyntaxElement> group, uint32_t end) {
  // `x = xs` may arrive as a single assignment node, whose children are already the two sides.
  if (group.size() == 1 && group[0].is_node() && group[0].kind() == K::ASSIGNMENT_EXPR)
    return sexpr_list("in", p.children(group[0].as_node()));
  for (size_t i = 0; i < group.size(); ++i) {
    if (!group[i].is_token()) continue;
    std::string_view text = group[i].as_token().text();
    // The first operator token splits the part; what precedes it is the variable and the rest the
    // collection. An operator inside a nested node is not seen, because only the group's own
    // tokens are tested.
    if (text == "in" || text == "\u2208" || group[i].kind() == K::EQ) {
      bool missing =
          i + 1 == group.size() && p.errors.starts_at(ParseErrorKind::ExpectedRightHandSide, group[i].range().start);
      std::string collection = missing ? "(error)" : p.elements(group.subspan(i + 1));
      return concat({"(in ", p.elements(group.subspan(0, i)), " ", collection, ")"});
    }
  }
  // No operator was found. The error is expected right after the last element, or at `end` for an
  // empty group; without it the elements are written as they stand.
  uint32_t operator_place = group.empty() ? end : group.back().range().end;
  if (p.errors.zero_width(ParseErrorKind::InvalidIterationSpecification, operator_place))
    return concat({"(in ", group.empty() ? "(error)" : p.elements(group), " (error))"});
  return p.elements(group);
}

}  // namespace

// Adds `-,` to the head for a closed list with a trailing comma, so `[a,]` gives (vect-, a). An
// unclosed list does not get it from its comma alone.
std::string Projector::bracketed_list(std::string_view head, const SyntaxNode& n) {
  Texts items = argument_list_items(n);
  bool recovery = false;
  if (n.kind() != K::TUPLE_EXPR) {
    bool has_error = false;
    size_t args = 0;
    for (const SyntaxNode& child : n.children()) {
      has_error |= child.kind() == K::ERROR;
      args += child.kind() == K::ARG;
    }
    bool comma_error = false;
    for (const SyntaxElement& child : n.children_with_tokens())
      if (child.is_token() && child.kind() == K::COMMA &&
          errors.zero_width(ParseErrorKind::MissingElementBeforeComma, child.range().start)) {
        comma_error = true;
        break;
      }
    // After a parse error a list other than a tuple also takes the `-,` head, closed or not, if it
    // has exactly one argument or a comma with no element before it.
    recovery = has_error && (args == 1 || comma_error);
  }
  bool closed = false;
  K closer = closing_kind(n.kind());
  for (const SyntaxElement& child : n.children_with_tokens())
    if (child.is_token() && child.kind() == closer) {
      closed = true;
      break;
    }
  std::string full_head(head);
  if (recovery || (closed && has_trailing_comma(n))) full_head += "-,";
  return sexpr_list(full_head, std::move(items));
}

std::string Projector::matrix(const SyntaxNode& n) {
  MatrixParts parts = matrix_head_and_items(*this, n);
  return sexpr_list(parts.head, std::move(parts.items));
}

std::string Projector::typed_matrix(const SyntaxNode& n) {
  SyntaxNode type = n.first_child();
  require(static_cast<bool>(type), "typed concat has a type child");
  SyntaxNode body = type.next_sibling();
  while (body && body.kind() != K::MATRIX_EXPR) body = body.next_sibling();
  require(static_cast<bool>(body), "typed concat has a matrix body");
  // The head and items come from the matrix body alone; the type is then put in front, so `T[a b]`
  // turns hcat into typed_hcat with `T` first.
  MatrixParts parts = matrix_head_and_items(*this, body);
  Texts items{node(type)};
  for (std::string& item : parts.items) items.push_back(std::move(item));
  return sexpr_list("typed_" + parts.head, std::move(items));
}

std::string Projector::bracescat(const SyntaxNode& n) {
  std::vector<SyntaxNode> items = concat_items(n);
  if (items.empty()) return concat({"(bracescat (", numbered("nrow-", empty_concat_dimension(n)), "))"});
  bool row_major = is_row_major(n);
  uint32_t dimension = concat_dimension(n, row_major);
  Texts texts = matrix_items(*this, items, row_major);
  Texts mark;
  append_unclosed_mark(*this, n, mark);
  // At dimension 1 the items already are the rows: `{a b; c d}` gives (bracescat (row a b) (row c
  // d)). At other dimensions they are wrapped in one row, and the unclosed mark stays outside that
  // wrapper.
  if (dimension == 1) {
    texts.insert(texts.end(), mark.begin(), mark.end());
    return sexpr_list("bracescat", std::move(texts));
  }
  Texts out{sexpr_list(dimension == 0 ? "row" : numbered("nrow-", dimension), std::move(texts))};
  out.insert(out.end(), mark.begin(), mark.end());
  return sexpr_list("bracescat", std::move(out));
}

// The first child that is neither a binding nor a condition becomes the body; bindings follow in
// source order.
std::string Projector::generator(const SyntaxNode& n) {
  std::string body;
  Texts specs;
  for (const SyntaxNode& child : n.children()) {
    switch (child.kind()) {
      case K::FOR_BINDING:
        // The mark goes in before its iteration, which keeps the iteration last in `specs`, where
        // a following `if` looks for it.
        if (errors.zero_width(ParseErrorKind::ExpectedWhitespaceBeforeFor, child.offset()))
          specs.push_back("(error-t)");
        specs.push_back(iteration(child));
        break;
      case K::COMPREHENSION_IF:
        // A condition wraps the latest entry instead of adding one: `x for x in xs if p` ends as a
        // single filter around the iteration. A second `if` would wrap that filter again.
        if (SyntaxNode condition = child.first_child(); condition && !specs.empty())
          specs.back() = concat({"(filter ", specs.back(), " ", node(condition), ")"});
        break;
      case K::KEYWORD_ARG:
        if (body.empty()) body = keyword_arg(child);
        break;
      // The tokens between a call's clauses and its `)`: `f(x for x = xs a)`.
      case K::ERROR:
        if (body.empty())
          body = node(child);
        else
          specs.push_back(node(child));
        break;
      default:
        if (body.empty()) body = node(child);
        break;
    }
  }
  Texts items{std::move(body)};
  for (std::string& spec : specs) items.push_back(std::move(spec));
  return sexpr_list("generator", std::move(items));
}

std::string Projector::comprehension(std::string_view head, const SyntaxNode& n) {
  return sexpr_list(head, {generator(n)});
}

// The element type comes first, then the first generator child; `T[x for x in xs]` gives
// (typed_comprehension T (generator x (iteration (in x xs)))).
std::string Projector::typed_comprehension(const SyntaxNode& n) {
  Texts items;
  if (SyntaxNode type = n.first_child()) items.push_back(node(type));
  for (const SyntaxNode& child : n.children())
    if (child.kind() == K::GENERATOR) {
      items.push_back(generator(child));
      break;
    }
  return sexpr_list("typed_comprehension", std::move(items));
}

// Splits the binding at its own commas, so `x in xs, y in ys` gives (iteration (in x xs) (in y
// ys)).
std::string Projector::iteration(const SyntaxNode& n) {
  std::vector<SyntaxElement> group;
  Texts specs;
  for (const SyntaxElement& child : n.children_with_tokens()) {
    if (child.is_token() && child.kind() == K::COMMA) {
      specs.push_back(binding_group(*this, group, child.range().start));
      group.clear();
      continue;
    }
    if (child.is_token() && is_insignificant_kind(child.kind())) continue;
    group.push_back(child);
  }
  // The last part has no comma after it, so it is written here. This runs even for an empty group,
  // which is how `[x for]` still gets its pair of error marks.
  specs.push_back(binding_group(*this, group, n.range().end));
  return sexpr_list("iteration", std::move(specs));
}

}  // namespace quelm::sexpr
