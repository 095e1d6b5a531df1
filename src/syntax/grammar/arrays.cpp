// What stands between `[ ]` and `{ }`: empty brackets, comma lists, only
// semicolons, concatenations and comprehensions.
//
//   [a, b]         VECT_EXPR[[, ARG[a], ",", ws, ARG[b], ]]
//   [;;]           MATRIX_EXPR[[, ";", ";", ]]
//   [1 2; 3 4]     MATRIX_EXPR[[, MATRIX_ROW[ARG[1], ws, ARG[2]], ";", ws,
//                              MATRIX_ROW[ARG[3], ws, ARG[4]], ]]
//   [x for x in y] COMPREHENSION[[, x, ws, FOR_BINDING[for, ...], ]]
//
// The first element decides the form. When it turns out to start a comma
// list, the list parses it again; both parses are remembered so that nested
// first elements (`[[[x]]]`) are not parsed again and again. Generator
// clauses, which parentheses and calls parse on trial before the real parse,
// are remembered the same way.

#include <algorithm>
#include <vector>

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// Remembered generator clauses are keyed by a binding power that no
// expression parse uses, so they never meet a remembered expression.
constexpr uint8_t CLAUSES_MEMO_KEY = UINT8_MAX;

enum class BracketForm : uint8_t { List, Concatenation, Comprehension };

// What follows the first element at `element_end` makes the form.
BracketForm form_after_first_element(Parser& p, Pos element_end, TokenKind closer) {
  Pos after = skip_trivia_in_line(p, element_end);
  const LexToken* next = p.token_at(after);
  if (!next || next->kind == T::COMMA || next->kind == closer) return BracketForm::List;
  if (next->kind == T::FOR_KW) return BracketForm::Comprehension;
  if (next->kind == T::NEWLINE) {
    Pos beyond = p.next_non_trivia(after);
    if (p.is(beyond, T::FOR_KW)) return BracketForm::Comprehension;
    if (p.is(beyond, T::COMMA)) return BracketForm::List;
  }
  return BracketForm::Concatenation;
}

bool is_bracket_atom_kind(K kind) {
  return kind == K::VECT_EXPR || kind == K::MATRIX_EXPR || kind == K::COMPREHENSION || kind == K::BRACES ||
         kind == K::BRACESCAT_EXPR || kind == K::BRACES_COMPREHENSION || kind == K::TUPLE_EXPR ||
         kind == K::PAREN_EXPR || kind == K::PAREN_BLOCK;
}

// Whether the element is one bracketed atom, opened at `first`, and nothing
// more: its inside was parsed in the atom's own context, and only inline
// whitespace and comments stand between it and the `,`, closer or end.
bool is_lone_bracket_atom(Parser& p, Pos first, const Fragment& element, TokenKind closer) {
  const EventList& events = element.events;
  if (events.size() < 3 || events[0].tag != Event::Start || !is_bracket_atom_kind(events[0].kind)) return false;
  if (events[1].tag != Event::Token || events[1].token != first) return false;
  size_t depth = 0;
  for (size_t e = 0; e < events.size(); ++e) {
    if (events[e].tag == Event::Start)
      ++depth;
    else if (events[e].tag == Event::Finish && --depth == 0 && e + 1 != events.size())
      return false;
  }
  Pos after = skip_trivia_in_line(p, element.end);
  return after >= p.count() || p.is(after, T::COMMA) || p.is(after, closer);
}

// Whether the list, whose elements parse in `elements`, would parse the first
// element just as the bracket did in `cell`: unless the list marks `end` where
// the bracket does not, the contexts differ only in how trivia counts.
bool same_parse_in_list(Parser& p, Pos first, const Fragment& element, TokenKind closer, const ParseContext& elements,
                        const ParseContext& cell) {
  if (elements.end_marker != cell.end_marker) return false;
  return parses_alike_without_trivia(p, first, element.end, closer) || is_lone_bracket_atom(p, first, element, closer);
}

bool already_remembered(const ParseMemo& memo, Pos position, const ParseContext& context) {
  auto [first, last] = memo.by_position.equal_range(position);
  for (auto found = first; found != last; ++found) {
    const MemoEntry& entry = memo.entries[found->second];
    if (entry.min_bp == 0 && entry.context == context) return true;
  }
  return false;
}

// The comma list parses its first element again, in its own context
// `elements`. That parse is made here and remembered, so that when this
// bracket is parsed once more (as part of an enclosing list's element), it
// costs copies only: each nested bracket is then parsed at most twice. A
// keyword argument `[k = v]` is left to the list.
void remember_list_element(Parser& p, Pos first, const ParseContext& elements) {
  if (p.is(first, T::IDENT) && p.is(p.next_non_whitespace(first + 1), T::EQ)) return;
  if (already_remembered(p.in.memo, first, elements)) return;
  size_t errors_before = p.error_count();
  if (OptFragment element = parse_statement(p.in, first, 0, elements))
    remember_parse(p.in, first, 0, elements, std::move(*element), errors_before);
  p.truncate_errors(errors_before);
}

// ----- concatenation

// The tokens between two cells, or between the last cell and the closer.
struct Separator {
  Pos from = 0;
  Pos to = 0;
  uint32_t semicolons = 0;
  bool newline = false;
  bool newline_after_semicolon = false;
  bool continuation = false;

  bool space_only() const { return semicolons == 0 && !newline; }
  uint32_t level() const {
    if (continuation) return 0;
    if (semicolons != 0) return semicolons;
    return newline ? 1 : 0;
  }
};

Separator collect_separator(Parser& p, Pos position) {
  Separator separator{position, position};
  for (; const LexToken* token = p.token_at(separator.to); ++separator.to) {
    switch (token->kind) {
      case T::WHITESPACE:
      case T::COMMENT:
      case T::BLOCK_COMMENT: continue;
      case T::NEWLINE:
        separator.newline = true;
        if (separator.semicolons != 0) separator.newline_after_semicolon = true;
        continue;
      case T::SEMICOLON:
        ++separator.semicolons;
        separator.newline_after_semicolon = false;
        continue;
      default: break;
    }
    break;
  }
  return separator;
}

// The end of the last token of a cell, where errors about what follows it
// are placed.
uint32_t cell_end_byte(const Parser& p, const Fragment& cell) { return p.end_byte(cell.end - 1); }

// Spaces and `;;` cannot both separate the cells of one row; a `;;` that a
// newline follows continues a row of spaces instead.
void check_separator_mixing(Parser& p, const std::vector<Fragment>& cells, std::vector<Separator>& separators) {
  enum class Mode : uint8_t { Undecided, Spaces, DoubleSemicolon } mode = Mode::Undecided;
  for (size_t k = 0; k < separators.size(); ++k) {
    Separator& separator = separators[k];
    bool reported = false;
    switch (mode) {
      case Mode::Undecided:
        if (separator.space_only())
          mode = Mode::Spaces;
        else if (separator.semicolons == 2)
          mode = Mode::DoubleSemicolon;
        break;
      case Mode::Spaces:
        if (separator.semicolons == 2) {
          if (separator.newline_after_semicolon)
            separator.continuation = true;
          else
            reported = true;
        }
        break;
      case Mode::DoubleSemicolon: reported = separator.space_only(); break;
    }
    if (reported) {
      uint32_t at = cell_end_byte(p, cells[k]);
      p.error(ParseErrorKind::MixedSpaceAndDoubleSemicolon, at, at);
    }
  }
}

// Emits cells [first, last] (inclusive) grouped by separator levels: every
// separator of level `level` closes a group; a group of one cell is ARG, a
// larger one MATRIX_ROW split again at the largest level inside it. Driven by
// an explicit stack, so that many distinct levels cannot exhaust the stack.
void split_rows(EventList& events, std::vector<Fragment>& cells, const std::vector<Separator>& separators,
                uint32_t level) {
  struct Task {
    enum Kind : uint8_t { Split, Group, SeparatorTokens, FinishRow } kind;
    uint32_t first;
    uint32_t last;
    uint32_t level;
  };
  std::vector<Task> tasks;
  tasks.push_back({Task::Split, 0, static_cast<uint32_t>(cells.size() - 1), level});
  while (!tasks.empty()) {
    Task task = tasks.back();
    tasks.pop_back();
    switch (task.kind) {
      case Task::Split: {
        // Pushed in reverse, so that groups and separators come out in order.
        uint32_t group_last = task.last;
        for (uint32_t k = task.last; k-- > task.first;) {
          if (separators[k].level() != task.level) continue;
          tasks.push_back({Task::Group, k + 1, group_last, 0});
          tasks.push_back({Task::SeparatorTokens, k, k, 0});
          group_last = k;
        }
        tasks.push_back({Task::Group, task.first, group_last, 0});
        break;
      }
      case Task::Group: {
        if (task.first == task.last) {
          wrap_fragment(events, K::ARG, std::move(cells[task.first]));
          break;
        }
        uint32_t inner = 0;
        for (uint32_t k = task.first; k < task.last; ++k) inner = std::max(inner, separators[k].level());
        start_node(events, K::MATRIX_ROW);
        tasks.push_back({Task::FinishRow, 0, 0, 0});
        tasks.push_back({Task::Split, task.first, task.last, inner});
        break;
      }
      case Task::SeparatorTokens:
        push_token_range(events, separators[task.first].from, separators[task.first].to);
        break;
      case Task::FinishRow: finish_node(events); break;
    }
  }
}

// ----- generator clauses

// The `closer` that closes the bracket around `from`: the first one outside
// the brackets opened after `from`. None when another closer, a block
// keyword or the end of the input comes first.
std::optional<Pos> matching_closer(Parser& p, Pos from, TokenKind closer) {
  uint32_t depth = 0;
  for (Pos i = from; const LexToken* token = p.token_at(i); ++i) {
    if (OPENERS.contains(token->kind)) {
      ++depth;
    } else if (CLOSERS.contains(token->kind)) {
      if (depth == 0) return token->kind == closer ? std::optional<Pos>(i) : std::nullopt;
      --depth;
    } else if (depth == 0 && BLOCK_KEYWORDS.contains(token->kind)) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

Pos append_generator_clauses(Parser& p, Pos position, EventList& events) {
  ParseContext condition_context;
  condition_context.newline_insensitive = true;
  condition_context.generator = true;
  for (;;) {
    Pos keyword = p.next_non_trivia(position);
    if (!p.is(keyword, T::FOR_KW)) return position;
    // The token before `for` may be trivia already consumed, such as the
    // whitespace after an `if` without condition.
    if (keyword == position && !is_trivia(p.kind_at(keyword - 1)))
      p.error_before_token(ParseErrorKind::ExpectedWhitespaceBeforeFor, keyword);
    push_token_range(events, position, keyword);
    start_node(events, K::FOR_BINDING);
    push_token(events, keyword);
    position = parse_for_bindings(p, events, keyword + 1, BindingsOf::Generator);
    finish_node(events);

    Pos filter = p.next_non_trivia(position);
    if (!p.is(filter, T::IF_KW)) continue;
    push_token_range(events, position, filter);
    start_node(events, K::COMPREHENSION_IF);
    push_token(events, filter);
    position = p.next_non_trivia(filter + 1);
    push_token_range(events, filter + 1, position);
    if (OptFragment condition = parse_statement(p.in, position, 0, condition_context)) {
      position = condition->end;
      append_fragment(events, std::move(*condition));
    }
    finish_node(events);
  }
}

}  // namespace

ParseContext cell_context(bool end_marker) {
  return {.space_sensitive = true, .generator = true, .end_marker = end_marker, .begin_marker = end_marker};
}

Fragment parse_bracket(Parser& p, Pos open, TokenKind closer, BracketKinds kinds, const ParseContext& context) {
  SpeculationScope speculation(p.in);
  Pos first = p.next_non_trivia(open + 1);
  ParseContext list = bracket_list_context(context);
  if (p.is(first, closer)) return parse_arg_list(p, open, closer, kinds.list, list);
  if (OptFragment semicolons = parse_semicolon_only(p, open, first)) return std::move(*semicolons);

  ParseContext cell = cell_context(context.end_marker);
  size_t errors_before = p.error_count();
  bool recalled = already_remembered(p.in.memo, first, cell);
  OptFragment element = parse_statement(p.in, first, 0, cell);
  if (element) {
    switch (form_after_first_element(p, element->end, closer)) {
      case BracketForm::Comprehension:
        return parse_comprehension(p, open, std::move(*element), kinds.comprehension, closer);
      case BracketForm::Concatenation: return parse_concatenation(p, open, std::move(*element), kinds, closer, context);
      case BracketForm::List: {
        // Without whitespace, newlines or comments up to the `,` or closer,
        // the list's own context parses the element just as this one did:
        // the list takes it, and nested brackets are parsed once.
        ParseContext elements = list_element_context(list, closer, kinds.list);
        if (same_parse_in_list(p, first, *element, closer, elements, cell)) {
          element->start = first;
          return parse_arg_list(p, open, closer, kinds.list, list, std::move(element));
        }
        if (!recalled) remember_parse(p.in, first, 0, cell, std::move(*element), errors_before);
        p.truncate_errors(errors_before);
        remember_list_element(p, first, elements);
        break;
      }
    }
  }
  p.truncate_errors(errors_before);
  return parse_arg_list(p, open, closer, kinds.list, list);
}

OptFragment parse_semicolon_only(Parser& p, Pos open, Pos after_trivia) {
  bool braces = p.is(open, T::LBRACE);
  T closer = braces ? T::RBRACE : T::RBRACKET;
  uint32_t semicolons = 0;
  Pos i = after_trivia;
  for (; const LexToken* token = p.token_at(i); ++i) {
    if (token->kind == T::SEMICOLON)
      ++semicolons;
    else if (!is_trivia(token->kind))
      break;
  }
  if (semicolons == 0 || !p.is(i, closer)) return std::nullopt;
  return range_node_fragment(braces ? K::BRACESCAT_EXPR : K::MATRIX_EXPR, open, i + 1);
}

Fragment parse_concatenation(Parser& p, Pos open, Fragment&& first, BracketKinds kinds, TokenKind closer,
                             const ParseContext& context) {
  ParseContext cell = cell_context(context.end_marker);
  Pos first_start = first.start;
  std::vector<Fragment> cells;
  std::vector<Separator> separators;
  cells.push_back(std::move(first));
  Separator trailing;
  bool closed = false;
  for (;;) {
    Separator separator = collect_separator(p, cells.back().end);
    const LexToken* token = p.token_at(separator.to);
    if (!token || token->kind == closer) {
      trailing = separator;
      closed = token != nullptr;
      // `x = [1 2` at the end of the text: reported like an unclosed list.
      if (!closed) p.error_before_token(ParseErrorKind::UnterminatedArgumentList, open);
      break;
    }
    if (token->kind == T::END_KW && !context.end_marker) {
      // The array closes before the `end`, which is left to the caller.
      uint32_t at = cell_end_byte(p, cells.back());
      p.error(ParseErrorKind::MisplacedEndInArray, at, at);
      trailing = separator;
      break;
    }
    separators.push_back(separator);
    if (token->kind == T::AT && separator.from == separator.to) {
      // A macro sigil glued to an element: the rest of the array is an error.
      Pos stop = separator.to;
      while (stop < p.count() && p.kind_at(stop) != closer) ++stop;
      cells.push_back(error_range_fragment(separator.to, stop));
      p.error(ParseErrorKind::TrailingTokens, "trailing tokens in array", p.start_byte(separator.to),
              p.end_byte(separator.to));
      continue;
    }
    OptFragment element = parse_statement(p.in, separator.to, 0, cell);
    // A token at which no element starts is kept as a cell of its own.
    if (!element) report_stray_token(p, separator.to);
    cells.push_back(element ? std::move(*element) : bare_token_fragment(separator.to));
  }

  check_separator_mixing(p, cells, separators);
  uint32_t key_level = trailing.semicolons;
  for (const Separator& separator : separators) key_level = std::max(key_level, separator.level());

  Fragment node;
  node.start = open;
  node.end = closed ? trailing.to + 1 : trailing.to;
  start_node(node.events, cells.size() == 1 && key_level == 0 ? kinds.list : kinds.concatenation);
  push_token_range(node.events, open, first_start);
  split_rows(node.events, cells, separators, key_level);
  push_token_range(node.events, trailing.from, node.end);
  finish_node(node.events);
  return node;
}

Fragment parse_comprehension(Parser& p, Pos open, Fragment&& first, SyntaxKind kind, TokenKind closer,
                             AfterClauses after) {
  Fragment node;
  node.start = open;
  start_node(node.events, kind);
  push_token_range(node.events, open, first.start);
  Pos element_end = append_fragment(node.events, std::move(first));
  Pos clauses_end = parse_generator_clauses(p, element_end, node.events);
  Pos close = p.next_non_trivia(clauses_end);
  push_token_range(node.events, clauses_end, close);
  std::optional<Pos> matching;
  if (after == AfterClauses::JunkUpToCloser && !p.is(close, closer)) matching = matching_closer(p, close, closer);
  if (matching) {
    // `f(x for x = xs a)`: the junk stays inside, and the `)` still closes.
    append_fragment(node.events, error_range_fragment(close, *matching));
    p.error(ParseErrorKind::TrailingTokens, "trailing tokens after generator", p.start_byte(close), p.end_byte(close));
    close = *matching;
  }
  if (p.is(close, closer)) {
    push_token(node.events, close);
    node.end = close + 1;
  } else {
    p.error_at_token(ParseErrorKind::UnclosedComprehension, open);
    node.end = close;
  }
  finish_node(node.events);
  return node;
}

Pos parse_generator_clauses(Parser& p, Pos position, EventList& events) {
  // Parentheses and calls parse the clauses once on trial and once for real;
  // the trial is remembered so that generators nested in iterables do not
  // double the work at every level.
  if (!p.in.memo.entries.empty())
    if (OptFragment recalled = recall_parse(p.in, position, CLAUSES_MEMO_KEY, ParseContext{})) {
      events.append(std::move(recalled->events));
      return recalled->end;
    }
  size_t errors_before = p.error_count();
  Fragment clauses;
  clauses.start = position;
  clauses.end = append_generator_clauses(p, position, clauses.events);
  if (clauses.end != position) remember_parse(p.in, position, CLAUSES_MEMO_KEY, ParseContext{}, clauses, errors_before);
  events.append(std::move(clauses.events));
  return clauses.end;
}

}  // namespace quelm::syntax::grammar
