// The keyword statements `return`, `break`, `continue`, `global`, `local`
// and `const`. Each takes an optional value (`break` and `continue` first an
// optional label); the value forms keep whatever else stands on the line.
//
//   break foo 1   BREAK_EXPR[break, ws, NAME[foo], ws, LITERAL[1]]
//   break 1       BREAK_EXPR[break, ws, ERROR[LITERAL[1]]]   "expected identifier for break label"
//   return x y    RETURN_EXPR[return, ws, NAME[x], ws, y]
//   local\nx = 1  LOCAL_STMT[local, newline, ASSIGNMENT_EXPR[...]]   (`local` looks past the line end)

#include <string>

#include "syntax/grammar/structural.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// Where a label or a `break` value cannot start.
bool ends_jump(Parser& p, Pos position, bool restricted) {
  return at_statement_end(p, position) || p.is(position, T::COMMA) || (restricted && p.is(position, T::COLON));
}

// The label after `break` or `continue` (at `position`); returns the
// position after it, or `position` when nothing parses there.
Pos parse_label(Parser& p, EventList& events, Pos position) {
  if (p.is(position, T::IDENT)) {
    append_fragment(events, single_token_fragment(K::NAME, position));
    return position + 1;
  }
  if (p.is(position, T::DOLLAR)) {
    return append_fragment(events, parse_dollar_atom(p, position));
  }
  if (p.is(position, T::STRING_PREFIX) && is_nonstandard_identifier_start(p, position))
    if (std::optional<Pos> end = parse_nonstandard_identifier(p, position, events)) return *end;
  OptFragment label = parse_statement(p.in, position, 0, ParseContext{});
  if (!label) return position;
  p.error_at_token(ParseErrorKind::ExpectedBreakLabel, position);
  return wrap_fragment(events, K::ERROR, std::move(*label));
}

// `break` and `continue`: label, then (for `break`) a value.
Pos parse_jump(Parser& p, EventList& events, Pos keyword, KeywordStatementFlags flags) {
  Pos position = keyword + 1;
  Pos label_start = skip_inline_trivia(p, position);
  if (ends_jump(p, label_start, flags.restricted)) {
    if (p.is(label_start, T::COMMA)) {
      std::string message = "unexpected comma after `" + std::string(p.text_of(keyword)) + "`";
      p.error(ParseErrorKind::UnexpectedCommaAfterKeyword, message, p.end_byte(keyword), p.end_byte(keyword));
    }
    return position;
  }
  push_token_range(events, position, label_start);
  position = parse_label(p, events, label_start);
  if (position == label_start || !flags.value) return position;
  Pos value_start = skip_inline_trivia(p, position);
  if (ends_jump(p, value_start, flags.restricted)) return position;
  OptFragment value = parse_statement(p.in, value_start, 0, ParseContext{});
  if (!value) return position;
  push_token_range(events, position, value_start);
  position = value->end;
  append_fragment(events, std::move(*value));
  return position;
}

// `return`, `global`, `local` and `const`: a value, then every further
// token of the statement (`global a b` keeps `b`).
Pos parse_valued(Parser& p, EventList& events, Pos keyword, bool restricted) {
  Pos position = keyword + 1;
  bool is_return = p.is(keyword, T::RETURN_KW);
  Pos value_start = is_return ? skip_inline_trivia(p, position) : p.next_non_trivia(position);
  if (is_return) {
    const LexToken* token = p.token_at(value_start);
    if (token && CLOSERS.contains(token->kind)) return position;
  }
  push_token_range(events, position, value_start);
  position = value_start;
  if (!at_statement_end(p, position)) {
    ParseContext context;
    context.statement_position = true;
    context.restricted = restricted;
    if (OptFragment value = parse_statement(p.in, position, 0, context)) {
      position = value->end;
      append_fragment(events, std::move(*value));
    }
  }
  while (!at_statement_end(p, position)) {
    if (restricted && p.is(p.next_non_whitespace(position), T::FOR_KW)) break;
    if (p.is(position, T::AT)) {
      position = parse_simple_macro_name(p, position, events);
    } else if (p.is(position, T::DOLLAR)) {
      Fragment interpolation = parse_dollar_atom(p, position);
      position = interpolation.end;
      append_fragment(events, std::move(interpolation));
    } else {
      push_token(events, position++);
    }
  }
  return position;
}

}  // namespace

Fragment parse_keyword_statement(Parser& p, Pos keyword, SyntaxKind kind, KeywordStatementFlags flags) {
  Fragment node;
  node.start = keyword;
  start_node(node.events, kind);
  push_token(node.events, keyword);
  node.end = flags.label ? parse_jump(p, node.events, keyword, flags)
                         : parse_valued(p, node.events, keyword, flags.restricted);
  finish_node(node.events);
  return node;
}

}  // namespace quelm::syntax::grammar
