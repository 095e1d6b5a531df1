// Delimited lists and postfix brackets.
//
//   f(a; b = 1)       CALL_EXPR[f, ARG_LIST[(, ARG[a], PARAMETERS[;, ws, KEYWORD_ARG], )]]
//   f(x for x in xs)  CALL_EXPR[f, GENERATOR[(, x, ..., )]]
//   T[a b]            TYPED_MATRIX_EXPR[T, MATRIX_EXPR[...]]
//
// A bracket after an expression is parsed twice when its first element does
// not decide the form; the first parse is remembered, so the second costs a
// copy.

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

struct ListState {
  bool expecting = true;
  bool has_element = false;
  bool in_parameters = false;
  bool newline_separates = false;  // a line break after an element ends it: `(a; b\n c)`
  Pos element_end = 0;             // after the last element
};

bool newline_between(Parser& p, Pos from, Pos to) {
  for (Pos i = from; i < to; ++i)
    if (p.kind_at(i) == T::NEWLINE) return true;
  return false;
}

void close_parameters(EventList& events, ListState& state) {
  if (!state.in_parameters) return;
  finish_node(events);
  state.in_parameters = false;
}

// KEYWORD_ARG[NAME[ident], ws, =, trivia, value] for `name = value`.
Fragment keyword_argument(Parser& p, Pos ident, Pos eq, const ParseContext& context) {
  Fragment arg;
  arg.start = ident;
  start_node(arg.events, K::KEYWORD_ARG);
  append_fragment(arg.events, single_token_fragment(K::NAME, ident));
  push_token_range(arg.events, ident + 1, eq + 1);
  arg.end = eq + 1;
  Pos value_start = p.next_non_trivia(eq + 1);
  if (OptFragment value = parse_statement(p.in, value_start, 0, context)) {
    push_token_range(arg.events, eq + 1, value_start);
    arg.end = value->end;
    append_fragment(arg.events, std::move(*value));
  }
  finish_node(arg.events);
  return arg;
}

// kind[callee, the tokens from the callee's end to `open` - 1, rest].
Fragment postfix_node(K kind, Fragment&& callee, Pos open, Fragment&& rest) {
  Pos callee_end = callee.end;
  Fragment node = std::move(callee);
  node.events.push_front({Event::Start, kind, 0});
  push_token_range(node.events, callee_end, open);
  node.end = rest.end;
  append_fragment(node.events, std::move(rest));
  finish_node(node.events);
  return node;
}

}  // namespace

bool can_hand_over_first_element(Parser& p, Pos first, TokenKind closer) {
  const LexToken* token = p.token_at(first);
  if (!token) return false;
  T kind = token->kind;
  if (kind == closer || kind == T::COMMA || kind == T::SEMICOLON || kind == T::END_KW) return false;
  return !(kind == T::IDENT && p.is(p.next_non_whitespace(first + 1), T::EQ));
}

bool parses_alike_without_trivia(Parser& p, Pos first, Pos element_end, TokenKind closer) {
  if (element_end < p.count() && !p.is(element_end, T::COMMA) && !p.is(element_end, closer)) return false;
  return !p.in.has_trivia(first, element_end) && can_hand_over_first_element(p, first, closer);
}

ParseContext list_element_context(const ParseContext& list, TokenKind closer, SyntaxKind list_kind) {
  // An index marks the ends of what it indexes: `a[end]`, `a[begin]`.
  bool markers = list.end_marker || (closer == T::RBRACKET && list_kind == K::ARG_LIST);
  return {.newline_insensitive = true, .generator = list.generator, .end_marker = markers, .begin_marker = markers};
}

Fragment parse_arg_list(Parser& p, Pos open, TokenKind closer, SyntaxKind list_kind, const ParseContext& context,
                        OptFragment first_element) {
  ParseContext elements = list_element_context(context, closer, list_kind);
  Fragment list;
  list.start = open;
  start_node(list.events, list_kind);
  push_token(list.events, open);
  ListState state;
  Pos i = open + 1;
  auto unterminated = [&](Pos end) {
    close_parameters(list.events, state);
    p.error_before_token(ParseErrorKind::UnterminatedArgumentList, open);
    finish_node(list.events);
    list.end = end;
    return std::move(list);
  };
  // The rest of the list from `from` up to the closer (found by a flat scan)
  // is one error node, and the list ends after the closer.
  auto rest_is_error = [&](Pos from) {
    Pos close = from;
    while (close < p.count() && p.kind_at(close) != closer) ++close;
    append_fragment(list.events, error_range_fragment(from, close));
    close_parameters(list.events, state);
    if (close < p.count()) {
      push_token(list.events, close);
      ++close;
    }
    finish_node(list.events);
    list.end = close;
    return std::move(list);
  };
  // After an element without a comma before it, the error ends at the
  // closer, or where the list would end unterminated: at an `end` that it
  // does not take, or at the end of the tokens. So `g(a b` typed in a
  // function body leaves the body's `end` to the function.
  auto missing_comma_error = [&](Pos from) {
    Pos stop = from;
    while (stop < p.count() && p.kind_at(stop) != closer && !(p.kind_at(stop) == T::END_KW && !elements.end_marker))
      ++stop;
    if (p.is(stop, closer)) return rest_is_error(from);
    Pos last = stop;
    while (last > from && is_trivia(p.kind_at(last - 1))) --last;
    append_fragment(list.events, error_range_fragment(from, last));
    push_token_range(list.events, last, stop);
    return unterminated(stop);
  };
  for (;;) {
    const LexToken* token = p.token_at(i);
    if (!token) return unterminated(p.count());
    T kind = token->kind;
    if (is_trivia(kind)) {
      push_token(list.events, i++);
      continue;
    }
    if (kind == closer) {
      close_parameters(list.events, state);
      push_token(list.events, i);
      finish_node(list.events);
      list.end = i + 1;
      return list;
    }
    if (kind == T::END_KW && !elements.end_marker && (closer == T::RPAREN || state.has_element)) return unterminated(i);
    if (kind == T::COMMA) {
      if (!state.expecting) {
        push_token(list.events, i++);
        state.expecting = true;
        continue;
      }
      if (closer != T::RPAREN && !state.has_element) {
        p.error_before_token(ParseErrorKind::MissingElementBeforeComma, i);
        state.has_element = true;
        push_token(list.events, i++);
        continue;
      }
      // An extra comma: the rest of the list up to the closer is one error.
      close_parameters(list.events, state);
      p.error(ParseErrorKind::TrailingTokens, "extra comma in list", p.start_byte(i), p.end_byte(i));
      return rest_is_error(i);
    }
    if (kind == T::SEMICOLON) {
      close_parameters(list.events, state);
      start_node(list.events, K::PARAMETERS);
      push_token(list.events, i++);
      state.in_parameters = true;
      state.expecting = true;
      continue;
    }
    Pos eq = kind == T::IDENT ? p.next_non_whitespace(i + 1) : i;
    bool keyword = kind == T::IDENT && p.is(eq, T::EQ);
    OptFragment element;
    size_t errors_before = p.error_count();
    if (first_element && first_element->start == i)
      element = std::exchange(first_element, std::nullopt);
    else
      element = keyword ? keyword_argument(p, i, eq, elements) : parse_statement(p.in, i, 0, elements);
    if (!element) {
      report_stray_token(p, i);
      push_token(list.events, i++);
      continue;
    }
    if (!state.expecting && !(state.newline_separates && newline_between(p, state.element_end, i))) {
      // `f(a b)`: an element without a comma before it; from it to the
      // closer is one error, as after an extra comma, but inside the
      // parameters it follows, with the trivia before it. A line break
      // separates the statements of a block after `;`: `(a; b\n c)`.
      p.truncate_errors(errors_before);
      std::string_view message = closer == T::RPAREN     ? "expected `,` or `)`"
                                 : closer == T::RBRACKET ? "expected `,` or `]`"
                                                         : "expected `,` or `}`";
      p.error(ParseErrorKind::TrailingTokens, message, p.start_byte(i), p.end_byte(i));
      return missing_comma_error(i);
    }
    Pos element_end = element->end;
    if (p.is(p.next_non_trivia(element_end), T::FOR_KW)) {
      start_node(list.events, K::GENERATOR);
      append_fragment(list.events, std::move(*element));
      i = parse_generator_clauses(p, element_end, list.events);
      finish_node(list.events);
    } else {
      if (!keyword) start_node(list.events, K::ARG);
      append_fragment(list.events, std::move(*element));
      if (!keyword) finish_node(list.events);
      i = element_end;
    }
    state.has_element = true;
    state.expecting = false;
    state.element_end = i;
    state.newline_separates = list_kind == K::PAREN_BLOCK;
  }
}

Fragment parse_call_chain(Parser& p, Fragment&& callee, Pos open, TokenKind closer, SyntaxKind kind,
                          const ParseContext& context) {
  SpeculationScope speculation(p.in);
  Pos first = p.next_non_trivia(open + 1);
  ParseContext elements = list_element_context(bracket_list_context(context), closer, K::ARG_LIST);
  size_t errors_before = p.error_count();
  OptFragment element;
  if (!p.is(first, closer)) element = parse_statement(p.in, first, 0, elements);
  if (element) {
    if (p.is(p.next_non_trivia(element->end), T::FOR_KW)) {
      bool generator = true;
      if (kind != K::INDEX_EXPR) {
        // A generator followed by `;` parameters is an ordinary argument list.
        EventList scratch;
        size_t errors_at_clauses = p.error_count();
        Pos clauses_end = parse_generator_clauses(p, element->end, scratch);
        p.truncate_errors(errors_at_clauses);
        generator = !p.is(p.next_non_trivia(clauses_end), T::SEMICOLON);
      }
      if (generator) {
        // Junk after a call's generator stays inside the call.
        AfterClauses after = kind == K::CALL_EXPR ? AfterClauses::JunkUpToCloser : AfterClauses::EndsBefore;
        Fragment comprehension = parse_comprehension(p, open, std::move(*element), K::GENERATOR, closer, after);
        K node_kind = kind == K::CALL_EXPR ? K::CALL_EXPR : K::TYPED_COMPREHENSION;
        return postfix_node(node_kind, std::move(callee), open, std::move(comprehension));
      }
    }
    // The list parses its elements in this same context: it takes the
    // element as it is, and nested calls are parsed once. Brackets try an
    // index in a space-sensitive context first, which parses alike only
    // without whitespace and newlines.
    bool alike = closer == T::RPAREN ? can_hand_over_first_element(p, first, closer)
                                     : parses_alike_without_trivia(p, first, element->end, closer);
    if (alike) {
      element->start = first;
      return parse_postfix_opener(p, std::move(callee), open, closer, kind, context, std::move(element));
    }
    remember_parse(p.in, first, 0, elements, std::move(*element), errors_before);
    p.truncate_errors(errors_before);
  }
  return parse_postfix_opener(p, std::move(callee), open, closer, kind, context);
}

Fragment parse_postfix_opener(Parser& p, Fragment&& callee, Pos open, TokenKind closer, SyntaxKind kind,
                              const ParseContext& context, OptFragment first_element) {
  if (closer == T::RBRACKET && !first_element) {
    Pos i = p.next_non_trivia(open + 1);
    if (!p.is(i, T::RBRACKET)) {
      if (OptFragment semicolons = parse_semicolon_only(p, open, i))
        return typed_matrix_fragment(std::move(callee), open, std::move(*semicolons));
      size_t errors_before = p.error_count();
      // Tried as an index first, a concatenation's cell: `T[a b]` is typed.
      ParseContext cell = cell_context(true);
      if (OptFragment element = parse_statement(p.in, i, 0, cell)) {
        Pos after = skip_trivia_in_line(p, element->end);
        const LexToken* next = p.token_at(after);
        bool index = !next || next->kind == T::FOR_KW || next->kind == T::RBRACKET || next->kind == T::COMMA ||
                     // A comma on a later line still separates indices: `T[x\n, y]`.
                     (next->kind == T::NEWLINE && p.is(p.next_non_trivia(after), T::COMMA));
        if (index && parses_alike_without_trivia(p, i, element->end, closer)) {
          element->start = i;
          first_element = std::move(element);
        } else if (index) {
          // Kept for parses of enclosing brackets that try this place again.
          remember_parse(p.in, i, 0, cell, std::move(*element), errors_before);
          p.truncate_errors(errors_before);
        } else {
          remember_parse(p.in, i, 0, cell, *element, errors_before);
          Fragment array = parse_concatenation(p, open, std::move(*element),
                                               {K::VECT_EXPR, K::MATRIX_EXPR, K::COMPREHENSION}, T::RBRACKET, context);
          bool misplaced_end = false;
          for (size_t e = errors_before; e < p.error_count(); ++e)
            misplaced_end |= p.in.errors[e].kind == raw_error_kind(ParseErrorKind::MisplacedEndInArray);
          bool vector = opens_with_node(array, K::VECT_EXPR);
          if (vector && misplaced_end) array.events[0].kind = K::MATRIX_EXPR;
          if (!vector || misplaced_end) return typed_matrix_fragment(std::move(callee), open, std::move(array));
          p.truncate_errors(errors_before);
        }
      }
    }
  }
  Fragment args = parse_arg_list(p, open, closer, K::ARG_LIST, bracket_list_context(context), std::move(first_element));
  bool gap = open > callee.end;
  Fragment node = postfix_node(kind, std::move(callee), open, std::move(args));
  if (gap) p.error_before_token(ParseErrorKind::WhitespaceBeforeOpener, open);
  return node;
}

Fragment typed_matrix_fragment(Fragment&& left, Pos gap_end, Fragment&& right) {
  return postfix_node(K::TYPED_MATRIX_EXPR, std::move(left), gap_end, std::move(right));
}

}  // namespace quelm::syntax::grammar
