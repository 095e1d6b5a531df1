// The module-interface statements: import, using, export and public.
//
//   import A.B, C     IMPORT_STMT[import, ws, IMPORT_PATH[A, ., B], ",", ws, IMPORT_PATH[C]]
//   import ..A: b     IMPORT_STMT[import, ws, IMPORT_PATH[.., A], :, ws, IMPORT_PATH[b]]
//   import A as B     IMPORT_STMT[import, ws, IMPORT_ALIAS[IMPORT_PATH[A], ws, as, ws, B]]
//   using A as B      USING_STMT[using, ws, ERROR[IMPORT_ALIAS[...]]]       "invalid `as` alias"
//   export a, @m      EXPORT_STMT[export, ws, a, ",", ws, MACRO_NAME[@, m]]
//
// Path components are bare tokens, and the trivia before a path item lies in
// the statement, outside the path. Whatever follows the last item up to the
// end of the statement stays in the statement, in an ERROR that is reported:
//
//   using A B         USING_STMT[using, ws, IMPORT_PATH[A], ws, ERROR[B]]    "trailing tokens after statement"

#include "common/invariant.hpp"
#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

constexpr TokenSet RELATIVE_DOTS{T::DOT, T::DOT_DOT, T::DOT_DOT_DOT};

// The dotted operators that a path may hold: `import Base.+`, where `.+` is one token.
constexpr TokenSet DOTTED_PATH_OPERATORS{
    T::DOT_PLUS,      T::DOT_MINUS,      T::DOT_STAR,    T::DOT_SLASH,    T::DOT_SLASH_SLASH, T::DOT_CARET,
    T::DOT_PERCENT,   T::DOT_EQ_EQ,      T::DOT_NOT_EQ,  T::DOT_EQ_EQ_EQ, T::DOT_NOT_EQ_EQ,   T::DOT_LT,
    T::DOT_LE,        T::DOT_GT,         T::DOT_GE,      T::DOT_SHL,      T::DOT_SHR,         T::DOT_USHR,
    T::DOT_FAT_ARROW, T::DOT_LONG_ARROW, T::DOT_PIPE_GT, T::DOT_TILDE,    T::DOT_AND_AND,     T::DOT_OR_OR};

// What a path's first component may be as a bare operator, and what may
// follow a component glued to it.
constexpr TokenSet FIRST_COMPONENT_OPERATORS = NAMEABLE_OPERATORS | DOTTED_PATH_OPERATORS | UNICODE_OPERATORS;
constexpr TokenSet GLUED_OPERATORS = DOTTED_PATH_OPERATORS | UNICODE_OPERATORS | TokenSet{T::DOT_DOT_DOT};

// What `import Base: (op)` may name.
constexpr TokenSet PARENTHESIZED_OPERATORS = NAMEABLE_OPERATORS | UNICODE_OPERATORS | TokenSet{T::COLON, T::DOT_DOT};

// ----- parenthesised names

struct ParenOperator {
  Pos op;
  Pos close;
};

// `( op )`: one operator alone in parentheses.
std::optional<ParenOperator> paren_operator_name(Parser& p, Pos open) {
  Pos op = p.next_non_whitespace(open + 1);
  const LexToken* token = p.token_at(op);
  if (!token || !PARENTHESIZED_OPERATORS.contains(token->kind)) return std::nullopt;
  Pos close = p.next_non_whitespace(op + 1);
  if (!p.is(close, T::RPAREN)) return std::nullopt;
  return ParenOperator{op, close};
}

// A piece found alone inside parentheses, and the `)` after it.
struct ParenPiece {
  Fragment piece;
  Pos close;
};

// The `:` quote at `colon` when one parses there; a failed attempt leaves no
// error behind.
OptFragment try_colon_quote(Parser& p, Pos colon) {
  size_t errors_before = p.error_count();
  OptFragment quote = parse_colon_quote(p, colon, ParseContext{});
  if (!quote) p.truncate_errors(errors_before);
  return quote;
}

// `( :x )`: a `:` quote alone in parentheses. The quote is parsed once and
// handed over, so nested quotes cost linear time; when the guard fails its
// errors are withdrawn, and when it holds the caller always takes the quote,
// so the quote's own errors stay.
std::optional<ParenPiece> paren_quoted_import_name(Parser& p, Pos open) {
  Pos colon = p.next_non_whitespace(open + 1);
  if (!p.is(colon, T::COLON)) return std::nullopt;
  size_t errors_before = p.error_count();
  if (OptFragment quote = try_colon_quote(p, colon)) {
    Pos close = p.next_non_whitespace(quote->end);
    if (p.is(close, T::RPAREN)) return ParenPiece{std::move(*quote), close};
  }
  p.truncate_errors(errors_before);
  return std::nullopt;
}

// `( name )` or `( $x )`, parsed once like the quote above.
std::optional<ParenPiece> paren_path_name(Parser& p, Pos open) {
  Pos name = p.next_non_whitespace(open + 1);
  const LexToken* token = p.token_at(name);
  if (!token) return std::nullopt;
  if (token->kind == T::IDENT) {
    Pos close = p.next_non_whitespace(name + 1);
    if (!p.is(close, T::RPAREN)) return std::nullopt;
    return ParenPiece{bare_token_fragment(name), close};
  }
  if (token->kind != T::DOLLAR) return std::nullopt;
  size_t errors_before = p.error_count();
  Fragment interpolation = parse_dollar_atom(p, name);
  Pos close = p.next_non_whitespace(interpolation.end);
  if (p.is(close, T::RPAREN)) return ParenPiece{std::move(interpolation), close};
  p.truncate_errors(errors_before);
  return std::nullopt;
}

// ERROR[quote], reported over its `:`: a quoted symbol names nothing that
// could be imported.
Fragment quoted_import_name(Parser& p, Fragment&& quote) {
  require(p.is(quote.start, T::COLON), "guarded quoted import name");
  p.error_at_token(ParseErrorKind::QuotedImportName, quote.start);
  wrap_in_place(quote, K::ERROR);
  return std::move(quote);
}

OptFragment parse_quoted_import_name(Parser& p, Pos colon) {
  OptFragment quote = try_colon_quote(p, colon);
  if (!quote) return std::nullopt;
  return quoted_import_name(p, std::move(*quote));
}

// `(`, the whitespace, the piece, the whitespace and `)`; the position after.
Pos push_parenthesized(Parser& p, EventList& events, Pos open, Fragment&& piece, Pos close, const char* guard) {
  require(p.is(close, T::RPAREN) && piece.start > open && piece.end <= close, guard);
  Pos piece_end = piece.end;
  push_token_range(events, open, piece.start);
  append_fragment(events, std::move(piece));
  push_token_range(events, piece_end, close + 1);
  return close + 1;
}

// A `(` that opens the first component: `(+)`, `(:x)` (reported) or `(a)`.
Pos parenthesized_first_component(Parser& p, Pos open, EventList& path) {
  if (std::optional<ParenOperator> op = paren_operator_name(p, open)) {
    require(PARENTHESIZED_OPERATORS.contains(p.kind_at(op->op)) && p.is(op->close, T::RPAREN), "guarded above");
    push_token_range(path, open, op->op);
    append_fragment(path, operator_atom_fragment(op->op));
    push_token_range(path, op->op + 1, op->close + 1);
    return op->close + 1;
  }
  if (std::optional<ParenPiece> quoted = paren_quoted_import_name(p, open))
    return push_parenthesized(p, path, open, quoted_import_name(p, std::move(quoted->piece)), quoted->close,
                              "guarded by `paren_quoted_import_name`");
  if (std::optional<ParenPiece> name = paren_path_name(p, open))
    return push_parenthesized(p, path, open, std::move(name->piece), name->close, "guarded by `paren_path_name`");
  return open;
}

// ----- path items

// The first component of a path, at `i` itself; `i` when there is none.
Pos first_component(Parser& p, Pos i, EventList& path) {
  const LexToken* token = p.token_at(i);
  if (!token) return i;
  T kind = token->kind;
  if (kind == T::IDENT) {
    push_token(path, i);
    return i + 1;
  }
  if (kind == T::STRING_PREFIX) return parse_nonstandard_identifier(p, i, path).value_or(i);
  if (kind == T::COLON) {
    OptFragment name = parse_quoted_import_name(p, i);
    return name ? append_fragment(path, std::move(*name)) : i;
  }
  if (FIRST_COMPONENT_OPERATORS.contains(kind)) {
    push_token(path, i);
    return i + 1;
  }
  if (kind == T::LPAREN) return parenthesized_first_component(p, i, path);
  if (kind == T::AT) return parse_simple_macro_name(p, i, path);
  if (kind == T::DOLLAR) return append_fragment(path, parse_dollar_atom(p, i));
  return i;
}

// `.(:+)`: a quote in parentheses right after a dot; `dot` when there is none.
Pos parenthesized_quote_component(Parser& p, Pos dot, EventList& path) {
  Pos open = dot + 1;
  size_t errors_before = p.error_count();
  OptFragment quote = try_colon_quote(p, open + 1);
  if (!quote || !p.is(quote->end, T::RPAREN)) {
    p.truncate_errors(errors_before);
    return dot;
  }
  Pos close = quote->end;
  push_token_range(path, dot, open);
  start_node(path, K::PAREN_EXPR);
  push_token(path, open);
  append_fragment(path, std::move(*quote));
  push_token(path, close);
  finish_node(path);
  return close + 1;
}

// One component glued to the path by the dot at `dot`; `dot` when what
// follows the dot continues no path.
Pos dotted_component(Parser& p, Pos dot, EventList& path) {
  Pos c = dot + 1;
  const LexToken* token = p.token_at(c);
  if (!token) return dot;
  switch (token->kind) {
    case T::IDENT: push_token_range(path, dot, c + 1); return c + 1;
    case T::COLON: {
      OptFragment quote = try_colon_quote(p, c);
      if (!quote) return dot;
      push_token(path, dot);
      return append_fragment(path, std::move(*quote));
    }
    case T::LPAREN: {
      if (p.is(c + 1, T::COLON)) return parenthesized_quote_component(p, dot, path);
      std::optional<ParenPiece> name = paren_path_name(p, c);
      if (!name) return dot;
      push_token(path, dot);
      return push_parenthesized(p, path, c, std::move(name->piece), name->close, "guarded by `paren_path_name`");
    }
    case T::AT: push_token(path, dot); return parse_simple_macro_name(p, c, path);
    case T::DOLLAR: push_token(path, dot); return append_fragment(path, parse_dollar_atom(p, c));
    default: return dot;
  }
}

// The components after the first, each glued to the one before.
Pos further_components(Parser& p, Pos i, EventList& path) {
  while (const LexToken* token = p.token_at(i)) {
    T kind = token->kind;
    if (kind == T::DOT) {
      Pos next = dotted_component(p, i, path);
      if (next == i) break;
      i = next;
    } else if (GLUED_OPERATORS.contains(kind)) {
      push_token(path, i++);
    } else {
      break;
    }
  }
  return i;
}

// Leading dots of a relative path, with the whitespace between them.
Pos relative_dots(Parser& p, Pos i, EventList& path) {
  for (;;) {
    Pos dot = p.next_non_whitespace(i);
    const LexToken* token = p.token_at(dot);
    if (!token || !RELATIVE_DOTS.contains(token->kind)) return i;
    push_token_range(path, i, dot + 1);
    i = dot + 1;
  }
}

// A path item read but not yet placed: whether its alias is valid depends on
// what follows it, which the statement learns only after reading it.
struct PathItem {
  Pos trivia_start;  // the leading trivia runs from here to `first`
  Pos first;
  EventList events;  // IMPORT_PATH[...] or IMPORT_ALIAS[IMPORT_PATH[...], ...]
  Pos end;
  std::optional<Pos> as;  // the `as` of an alias
};

// The alias after the path in `item` (`A as B`, `A as @m`), when there is one.
void read_alias(Parser& p, PathItem& item) {
  Pos as = p.next_non_whitespace(item.end);
  if (!p.is_ident(as, "as")) return;
  Pos alias = p.next_non_whitespace(as + 1);
  bool macro = p.is(alias, T::AT) && p.is(alias + 1, T::IDENT);
  if (!macro && !p.is(alias, T::IDENT)) return;
  item.events.push_front({Event::Start, K::IMPORT_ALIAS, 0});
  push_token_range(item.events, item.end, alias);
  if (macro) {
    item.end = parse_simple_macro_name(p, alias, item.events);
  } else {
    push_token(item.events, alias);
    item.end = alias + 1;
  }
  finish_node(item.events);
  item.as = as;
}

// The path item after the trivia at `position`; absent when no path starts
// there.
std::optional<PathItem> read_path_item(Parser& p, Pos position) {
  PathItem item{position, p.next_non_trivia(position), {}, 0, std::nullopt};
  start_node(item.events, K::IMPORT_PATH);
  Pos i = relative_dots(p, item.first, item.events);
  i = first_component(p, i, item.events);
  if (i == item.first) return std::nullopt;
  item.end = further_components(p, i, item.events);
  finish_node(item.events);
  read_alias(p, item);
  return item;
}

// Appends the item's leading trivia and the item. An alias where the alias
// mode (0 to 2) forbids it is wrapped in that many ERROR nodes and reported
// once.
Pos place_path_item(Parser& p, EventList& events, PathItem&& item, uint8_t alias_mode) {
  push_token_range(events, item.trivia_start, item.first);
  uint8_t wraps = item.as ? alias_mode : 0;
  for (uint8_t n = 0; n < wraps; ++n) start_node(events, K::ERROR);
  events.append(std::move(item.events));
  for (uint8_t n = 0; n < wraps; ++n) finish_node(events);
  if (wraps) p.error_at_token(ParseErrorKind::InvalidAsAlias, *item.as);
  return item.end;
}

Pos parse_import_path(Parser& p, Pos position, EventList& events, uint8_t alias_mode) {
  std::optional<PathItem> item = read_path_item(p, position);
  if (!item) return position;
  return place_path_item(p, events, std::move(*item), alias_mode);
}

// Pushes tokens up to the end of the statement. A string or command literal
// among them is read whole, so that one left open is reported: as bare
// tokens, `using "a` would parse cleanly and every formatting pass would add
// a line break inside the open string.
Pos push_to_statement_end(Parser& p, EventList& events, Pos i) {
  while (!at_statement_end(p, i)) {
    T token = p.kind_at(i);
    if (token == T::STRING_PREFIX || token == T::STRING_DELIM_OPEN || token == T::CMD_DELIM_OPEN) {
      i = append_fragment(events, parse_string_literal(p, i));
    } else {
      push_token(events, i++);
    }
  }
  return i;
}

// What follows the statement's last item up to its end: the whitespace
// before a comment or line break stays in the statement, anything else is
// kept in an ERROR and reported, as after any statement (`using A B`).
Pos absorb_to_statement_end(Parser& p, EventList& events, Pos i) {
  Pos junk = skip_inline_trivia(p, i);
  push_token_range(events, i, junk);
  if (at_statement_end(p, junk)) return junk;
  p.error_at_token(ParseErrorKind::TrailingTokens, junk);
  start_node(events, K::ERROR);
  Pos end = push_to_statement_end(p, events, junk);
  finish_node(events);
  return end;
}

}  // namespace

Fragment parse_import_statement(Parser& p, Pos keyword, SyntaxKind kind) {
  const uint8_t using_mode = kind == K::USING_STMT ? 1 : 0;
  Fragment statement;
  statement.start = keyword;
  EventList& events = statement.events;
  start_node(events, kind);
  push_token(events, keyword);

  // Whether a `:` follows the first item decides whether that item may carry
  // an alias (`import A as B`, not `import A as B: c`).
  Pos i = keyword + 1;
  std::optional<PathItem> first = read_path_item(p, i);
  bool colon_follows = p.is(p.next_non_whitespace(first ? first->end : i), T::COLON);
  if (first) i = place_path_item(p, events, std::move(*first), static_cast<uint8_t>(colon_follows + using_mode));

  bool separator_seen = false;
  bool colon_seen = false;
  for (;;) {
    Pos separator = p.next_non_whitespace(i);
    const LexToken* token = p.token_at(separator);
    if (!token) break;
    if (token->kind == T::COMMA) {
      push_token_range(events, i, separator + 1);
      separator_seen = true;
      i = parse_import_path(p, separator + 1, events, colon_seen ? 0 : using_mode);
      continue;
    }
    if (token->kind != T::COLON) break;
    push_token_range(events, i, separator + 1);
    if (colon_follows && !separator_seen) {
      separator_seen = colon_seen = true;
      i = parse_import_path(p, separator + 1, events, 0);
      continue;
    }
    // A second `:`, or one after a comma: the item after it is kept in an
    // ERROR and the rest of the statement is absorbed.
    start_node(events, K::ERROR);
    i = parse_import_path(p, separator + 1, events, 0);
    finish_node(events);
    if (i > separator + 1) p.error_at_token(ParseErrorKind::RecoveryColonInImport, i - 1);
    break;
  }
  statement.end = absorb_to_statement_end(p, events, i);
  finish_node(events);
  return statement;
}

Fragment parse_export_statement(Parser& p, Pos keyword, SyntaxKind kind) {
  const bool is_public = kind == K::PUBLIC_STMT;
  Fragment statement;
  statement.start = keyword;
  EventList& events = statement.events;
  start_node(events, kind);
  push_token(events, keyword);
  Pos i = push_tokens_while(p, events, keyword + 1, is_trivia_kind);
  while (!at_statement_end(p, i)) {
    T token = p.kind_at(i);
    if (token == T::COMMA) {
      push_token(events, i);
      i = push_tokens_while(p, events, i + 1, is_trivia_kind);
      continue;
    }
    bool item = true;
    if (is_nonstandard_identifier_start(p, i)) {
      i = append_fragment(events, parse_string_literal(p, i));
    } else if (token == T::LPAREN && !is_public) {
      i = append_fragment(events, parse_parenthesized(p, i, ParseContext{}));
    } else if (token == T::AT) {
      i = parse_simple_macro_name(p, i, events);
    } else if (token == T::DOLLAR) {
      i = append_fragment(events, parse_dollar_atom(p, i));
    } else {
      item = !is_trivia(token);
      push_token(events, i++);
    }
    if (!item) continue;
    // `public a b` ends after `a`: only a comma continues the list. An
    // `export` list is comma-separated too, and what follows it is reported.
    if (is_public && !p.is(p.next_non_whitespace(i), T::COMMA)) break;
    if (!is_public && !p.is(skip_inline_trivia(p, i), T::COMMA)) {
      i = absorb_to_statement_end(p, events, i);
      break;
    }
  }
  statement.end = i;
  finish_node(events);
  return statement;
}

}  // namespace quelm::syntax::grammar
