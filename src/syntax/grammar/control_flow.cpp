// Control flow: `if`/`elseif`/`else`, `while`, `for`, `let`, `try` with its
// clauses, the keyword blocks `begin`, `quote` and `typegroup`, and `do`
// blocks.
//
//   if a; elseif b; else; end
//       IF_EXPR[if, ws, CONDITION[a], BLOCK[;, ws], ELSEIF_CLAUSE[elseif, ws, CONDITION[b], BLOCK[;, ws]],
//               ELSE_CLAUSE[else, BLOCK[;, ws]], end]
//   for outer i in xs end
//       FOR_EXPR[for, ws, FOR_BINDING[OUTER_BINDING[outer, ws, NAME[i]], ws, in, ws, NAME[xs]], BLOCK[ws], end]
//   f(x) do a, b end
//       DO_EXPR[CALL_EXPR[...], ws, do, ws, DO_PARAMS[NAME[a], ",", ws, NAME[b]], BLOCK[ws], end]

#include "syntax/grammar/structural.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

constexpr TokenSet IF_STOPS{T::END_KW, T::ELSEIF_KW, T::ELSE_KW};
constexpr TokenSet TRY_STOPS{T::END_KW, T::CATCH_KW, T::ELSE_KW, T::FINALLY_KW};

Fragment open_construct(K kind, Pos keyword) {
  Fragment fragment;
  fragment.start = keyword;
  start_node(fragment.events, kind);
  push_token(fragment.events, keyword);
  return fragment;
}

// Closes the construct with its `end` (opened by the keyword at `opener`).
Fragment close_construct(Parser& p, Fragment&& fragment, Pos position, Pos opener) {
  fragment.end = expect_end(p, fragment.events, position, opener);
  finish_node(fragment.events);
  return std::move(fragment);
}

// CONDITION[expr] after `if`, `elseif` or `while` (at `position`, right
// after the keyword); without one the keyword is reported.
Pos parse_condition(Parser& p, EventList& events, Pos position) {
  Pos start = push_inline_trivia(p, events, position);
  OptFragment condition = parse_statement(p.in, start, 0, ParseContext{});
  if (!condition) {
    p.error_at_token(ParseErrorKind::ExpectedCondition, position - 1);
    return start;
  }
  return wrap_fragment(events, K::CONDITION, std::move(*condition));
}

// A condition and its branch, as `elseif` (and `else if`) take them.
Pos parse_branch(Parser& p, EventList& events, Pos after_keyword) {
  Pos position = parse_condition(p, events, after_keyword);
  return parse_block(p, events, position, IF_STOPS);
}

// LET_BINDINGS: `a = 1, b` and so on, each binding one expression.
Pos parse_let_bindings(Parser& p, EventList& events, Pos position) {
  for (;;) {
    OptFragment binding = parse_statement(p.in, position, 0, ParseContext{});
    if (!binding && p.is(position, T::DOLLAR)) binding = parse_dollar_atom(p, position);
    if (binding) {
      position = binding->end;
      append_fragment(events, std::move(*binding));
    }
    Pos comma = skip_inline_trivia(p, position);
    if (!p.is(comma, T::COMMA)) return position;
    push_token_range(events, position, comma + 1);
    position = comma + 1;
    // A trailing comma leaves the line's end to the block.
    Pos next = p.next_non_trivia(position);
    if (at_statement_end(p, next)) return position;
    push_token_range(events, position, next);
    position = next;
  }
}

// The bindings after `let` or `for` (at `position`, right after the
// keyword). A `let` has none when the line ends there. A `for` looks past
// line breaks and comments for them, and has none only when the statement
// ends there too:
//   for  # each case
//       skip in (false, true)
//   end
Pos parse_binding_list(Parser& p, EventList& events, Pos position, K kind) {
  position = push_inline_trivia(p, events, position);
  if (at_statement_end(p, position)) {
    if (kind != K::FOR_BINDING) return position;
    Pos first = p.next_non_trivia(position);
    if (at_statement_end(p, first)) {
      // `for end`: reported where the bindings should start.
      p.error_before_token(ParseErrorKind::InvalidIterationSpecification, position);
      return position;
    }
    push_token_range(events, position, first);
    position = first;
  }
  start_node(events, kind);
  position = kind == K::FOR_BINDING ? parse_for_bindings(p, events, position, BindingsOf::Loop)
                                    : parse_let_bindings(p, events, position);
  finish_node(events);
  return position;
}

// What may stand right after a word that is alone.
constexpr TokenSet WORD_ENDS = TRIVIA | CLOSERS | TokenSet{T::COMMA, T::SEMICOLON};

// `outer i`: "outer" alone, then a variable after it. Returns the variable
// when the binding is an outer one; both are parsed as tuple elements are,
// which stops them before the `=` of `for outer i = 1:3`.
OptFragment outer_variable(Parser& p, Pos outer, const ParseContext& variable_context) {
  Pos next = p.next_non_trivia(outer + 1);
  if (p.is(next, T::EQ) || p.is_ident(next, "in") || is_element_of(p, next)) return std::nullopt;
  // Anything right against the word but a separator or closer (a call, an
  // index, a field, an operator) continues it: no trial parse is needed, and
  // none runs over what may be a large nested expression, which nested loops
  // would otherwise parse twice at every level.
  if (const LexToken* adjacent = p.token_at(outer + 1))
    if (!WORD_ENDS.contains(adjacent->kind)) return std::nullopt;
  // Nor is a trial needed for an infix operator after a space that does not
  // make it a prefix: the word continues as a binary expression.
  if (std::optional<InfixPeek> op = peek_infix_operator(p, outer + 1, false))
    if (!space_splits_operator(p, outer + 1, op->position)) return std::nullopt;
  size_t errors_before = p.error_count();
  ParseContext alone = variable_context;
  alone.space_sensitive = true;
  OptFragment word = parse_statement(p.in, outer, TUPLE.right, alone);
  p.truncate_errors(errors_before);
  if (!word || word->end != outer + 1) return std::nullopt;
  OptFragment variable = parse_statement(p.in, next, TUPLE.right, variable_context);
  if (!variable) p.truncate_errors(errors_before);
  return variable;
}

}  // namespace

Pos parse_for_bindings(Parser& p, EventList& events, Pos position, BindingsOf owner) {
  bool generator = owner == BindingsOf::Generator;
  ParseContext variable_context{.newline_insensitive = generator, .loop_variable = true};
  ParseContext iterable_context{.newline_insensitive = generator, .generator = generator};
  for (;;) {
    position = push_trivia(p, events, position);
    bool outer = false;
    bool assignment = false;  // `i = 1:n`, parsed whole as the variable
    OptFragment variable;
    if (p.is_ident(position, "outer")) {
      variable = outer_variable(p, position, variable_context);
      outer = variable.has_value();
    }
    if (!outer) variable = parse_statement(p.in, position, 0, variable_context);
    if (outer) {
      start_node(events, K::OUTER_BINDING);
      push_token_range(events, position, variable->start);
      position = variable->end;
      append_fragment(events, std::move(*variable));
      finish_node(events);
    } else if (variable) {
      assignment = opens_with_node(*variable, K::ASSIGNMENT_EXPR);
      position = variable->end;
      append_fragment(events, std::move(*variable));
    }
    Pos op = p.next_non_trivia(position);
    if (p.is_ident(op, "in") || is_element_of(p, op) || (outer && p.is(op, T::EQ))) {
      push_token_range(events, position, op + 1);
      position = push_trivia(p, events, op + 1);
      if (OptFragment iterable = parse_statement(p.in, position, 0, iterable_context)) {
        position = iterable->end;
        append_fragment(events, std::move(*iterable));
      } else {
        p.error_at_token(ParseErrorKind::ExpectedRightHandSide, op);
      }
    } else if (!assignment) {
      // `for x; end`, `[x for x]`: reported where the operator belongs, right
      // after the variable (or where the variable should start).
      p.error_before_token(ParseErrorKind::InvalidIterationSpecification, position);
    }
    Pos comma = p.next_non_trivia(position);
    if (!p.is(comma, T::COMMA)) return position;
    push_token_range(events, position, comma + 1);
    position = comma + 1;
  }
}

Fragment parse_if(Parser& p, Pos keyword) {
  Fragment node = open_construct(K::IF_EXPR, keyword);
  EventList& events = node.events;
  Pos position = parse_branch(p, events, keyword + 1);
  for (;;) {
    const LexToken* token = p.token_at(position);
    if (token && token->kind == T::ELSEIF_KW) {
      start_node(events, K::ELSEIF_CLAUSE);
      push_token(events, position);
      position = parse_branch(p, events, position + 1);
      finish_node(events);
      continue;
    }
    if (!token || token->kind != T::ELSE_KW) break;
    Pos after = p.next_non_whitespace(position + 1);
    if (p.is(after, T::IF_KW)) {
      // `else if` on one line: taken as the `elseif` it means.
      p.error_at_token(ParseErrorKind::ElseIfShouldBeElseif, keyword);
      start_node(events, K::ELSEIF_CLAUSE);
      push_token_range(events, position, after + 1);
      position = parse_branch(p, events, after + 1);
      finish_node(events);
      continue;
    }
    start_node(events, K::ELSE_CLAUSE);
    push_token(events, position);
    position = parse_block(p, events, position + 1, END_STOPS);
    finish_node(events);
    break;
  }
  return close_construct(p, std::move(node), position, keyword);
}

Fragment parse_while(Parser& p, Pos keyword) {
  Fragment node = open_construct(K::WHILE_EXPR, keyword);
  Pos position = parse_condition(p, node.events, keyword + 1);
  position = parse_block(p, node.events, position, END_STOPS);
  return close_construct(p, std::move(node), position, keyword);
}

Fragment parse_for_or_let(Parser& p, Pos keyword, SyntaxKind kind) {
  Fragment node = open_construct(kind, keyword);
  K bindings = kind == K::FOR_EXPR ? K::FOR_BINDING : K::LET_BINDINGS;
  Pos position = parse_binding_list(p, node.events, keyword + 1, bindings);
  position = parse_block(p, node.events, position, END_STOPS);
  return close_construct(p, std::move(node), position, keyword);
}

Fragment parse_try(Parser& p, Pos keyword) {
  Fragment node = open_construct(K::TRY_EXPR, keyword);
  EventList& events = node.events;
  Pos position = parse_block(p, events, keyword + 1, TRY_STOPS);
  bool clause_seen = false;
  bool catch_seen = false;
  for (;;) {
    const LexToken* token = p.token_at(position);
    if (!token) break;
    if (token->kind == T::CATCH_KW) {
      start_node(events, K::CATCH_CLAUSE);
      push_token(events, position);
      position = push_inline_trivia(p, events, position + 1);
      if (!at_statement_end(p, position))
        if (OptFragment variable = parse_statement(p.in, position, 0, ParseContext{})) {
          position = variable->end;
          append_fragment(events, std::move(*variable));
        }
      position = parse_block(p, events, position, TRY_STOPS);
      finish_node(events);
      clause_seen = catch_seen = true;
      continue;
    }
    if (token->kind == T::ELSE_KW) {
      start_node(events, K::ELSE_CLAUSE);
      push_token(events, position);
      if (catch_seen) {
        position = parse_block(p, events, position + 1, TRY_STOPS);
      } else {
        p.error_at_token(ParseErrorKind::ElseWithoutCatch, position);
        start_node(events, K::ERROR);
        position = parse_block(p, events, position + 1, TRY_STOPS);
        finish_node(events);
      }
      finish_node(events);
      continue;
    }
    if (token->kind != T::FINALLY_KW) break;
    start_node(events, K::FINALLY_CLAUSE);
    push_token(events, position);
    position = parse_block(p, events, position + 1, TRY_STOPS);
    finish_node(events);
    clause_seen = true;
    // A `catch` after `finally` is still taken.
    if (!p.is(position, T::CATCH_KW)) break;
  }
  if (!clause_seen) p.error_at_token(ParseErrorKind::ExpectedCatchOrFinally, keyword);
  return close_construct(p, std::move(node), position, keyword);
}

Fragment parse_keyword_block(Parser& p, Pos keyword, SyntaxKind kind) {
  Fragment node = open_construct(kind, keyword);
  Pos position = parse_block(p, node.events, keyword + 1, END_STOPS, {.docstrings = true});
  return close_construct(p, std::move(node), position, keyword);
}

Fragment parse_do_block(Parser& p, Fragment&& expression, Pos do_position) {
  Fragment node;
  node.start = expression.start;
  EventList& events = node.events;
  start_node(events, K::DO_EXPR);
  Pos expression_end = append_fragment(events, std::move(expression));
  push_token_range(events, expression_end, do_position + 1);
  Pos position = push_inline_trivia(p, events, do_position + 1);
  if (!at_statement_end(p, position)) {
    start_node(events, K::DO_PARAMS);
    for (;;) {
      OptFragment parameter = parse_statement(p.in, position, 0, ParseContext{});
      if (!parameter) break;
      position = parameter->end;
      append_fragment(events, std::move(*parameter));
      Pos comma = skip_inline_trivia(p, position);
      if (!p.is(comma, T::COMMA)) break;
      push_token_range(events, position, comma + 1);
      position = push_inline_trivia(p, events, comma + 1);
    }
    finish_node(events);
  }
  position = parse_block(p, events, position, END_STOPS);
  node.end = expect_end(p, events, position, do_position);
  finish_node(events);
  return node;
}

}  // namespace quelm::syntax::grammar
