// parse_atom: one primary expression. Literals, names, keyword markers,
// operators standing as values, prefix operators and operator calls are
// handled here; brackets, strings, `:` quotes and macro calls are handed to
// the parsers of their forms.
//
//   -1        LITERAL[-, 1]          - 1     UNARY_EXPR[-, ws, LITERAL[1]]
//   -(a)      UNARY_EXPR[-, PAREN]   -(a, b) CALL_EXPR[-, ARG_LIST]
//   *x        UNARY_EXPR[ERROR[OPERATOR_ATOM[*]], NAME[x]]  (reported)

#include "syntax/grammar/grammar.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// `Set{` stands as the bare operator before a braces form, but these.
constexpr TokenSet CURLY_OPERATORS =
    OPERATOR_VALUES - TokenSet{T::COLON, T::AMP, T::UNICODE_ASSIGN_OP, T::UNICODE_RADICAL};

// Without the six Unicode texts, tested apart.
constexpr TokenSet PREFIX_OPERATORS{T::PLUS,          T::MINUS,       T::DOT_PLUS,  T::DOT_MINUS, T::PLUS_PERCENT,
                                    T::MINUS_PERCENT, T::COLON_COLON, T::SUBTYPE,   T::SUPERTYPE, T::BANG,
                                    T::AMP,           T::TILDE,       T::DOT_TILDE, T::DOT_BANG,  T::UNICODE_RADICAL};

// The tokens that stand as a LITERAL of their own; a character is checked
// apart.
constexpr TokenSet LITERAL_TOKENS =
    NUMBER_LITERALS | TokenSet{T::ERROR_IDENTIFIER_START, T::ERROR_UNKNOWN_CHAR, T::TRUE_KW, T::FALSE_KW};

// The operators called like a function, `*(a, b)`: the values that are no
// prefix operator, but `:`.
constexpr TokenSet CALLABLE_BINARY = OPERATOR_VALUES - PREFIX_OPERATORS - TokenSet{T::COLON};

// The whole text is compared, so one of these signs with anything added to it, such as an operator
// suffix, is no prefix operator here.
bool has_prefix_text(std::string_view text) {
  return text == "\u00B1" || text == "\u2213" || text == "\u22C6" || text == ".\u00B1" || text == ".\u2213" ||
         text == ".\u22C6";
}

// The two Unicode kinds cover other operators as well, so for them the text decides and not the
// kind. The token is read by index without a bounds check: `position` must lie inside the token
// list.
bool is_prefix_operator(Parser& p, Pos position) {
  T kind = p.in.tokens[position].kind;
  if (PREFIX_OPERATORS.contains(kind)) return true;
  return (kind == T::UNICODE_PLUS_OP || kind == T::UNICODE_TIMES_OP) && has_prefix_text(p.text_of(position));
}

// After `::`, `&` and `.!` a parenthesis is the operand: `&(a, b)` becomes a UNARY_EXPR over the
// parenthesized form, while `-(a, b)` becomes a call.
bool is_callable_prefix(T kind) { return kind != T::COLON_COLON && kind != T::AMP && kind != T::DOT_BANG; }

bool is_callable_binary(Parser& p, Pos position) {
  T kind = p.in.tokens[position].kind;
  return CALLABLE_BINARY.contains(kind) && !is_prefix_operator(p, position);
}

// An argument list from `open`, as operator calls take it.
Fragment operator_call(Parser& p, Pos start, Pos open, const ParseContext& context) {
  Fragment call;
  call.start = start;
  start_node(call.events, K::CALL_EXPR);
  // The range stops before `open`, so whitespace between operator and parenthesis becomes a direct
  // child of the CALL_EXPR and the parenthesis itself is left to the argument list.
  push_token_range(call.events, start, open);
  Fragment args = parse_arg_list(p, open, T::RPAREN, K::ARG_LIST, bracket_list_context(context));
  // Read `end` before the next line moves the fragment away.
  call.end = args.end;
  append_fragment(call.events, std::move(args));
  finish_node(call.events);
  return call;
}

// node[tokens start .. operand start - 1, operand], ending with the operand.
Fragment prefix_node(K kind, Pos start, Fragment&& operand) {
  Fragment node;
  node.start = start;
  start_node(node.events, kind);
  push_token_range(node.events, start, operand.start);
  node.end = operand.end;
  append_fragment(node.events, std::move(operand));
  finish_node(node.events);
  return node;
}

// UNARY_EXPR[ERROR[OPERATOR_ATOM[op]], tokens, operand], reported.
Fragment invalid_prefix(Parser& p, Pos start, Fragment&& operand) {
  p.error_at_token(ParseErrorKind::InvalidPrefixOperator, start);
  Fragment node;
  node.start = start;
  start_node(node.events, K::UNARY_EXPR);
  append_fragment(node.events, error_token_fragment(K::OPERATOR_ATOM, start));
  // The operator already went in with the error node, so the range starts one token later;
  // starting at `start` would add it twice.
  push_token_range(node.events, start + 1, operand.start);
  node.end = operand.end;
  append_fragment(node.events, std::move(operand));
  finish_node(node.events);
  return node;
}

// Tries three readings in order: a call, the bare operator as a value, then a node over an
// operand. Only the four signs tested here can count as suffixed, and a suffixed sign may be
// called but not used as a prefix.
Fragment parse_prefix_operator(Parser& p, Pos start, const ParseContext& context) {
  T kind = p.in.tokens[start].kind;
  bool suffixed = (kind == T::PLUS || kind == T::MINUS || kind == T::DOT_PLUS || kind == T::DOT_MINUS) &&
                  has_operator_suffix(p.text_of(start));
  Pos paren = p.next_non_whitespace(start + 1);
  if (is_callable_prefix(kind) && p.is(paren, T::LPAREN)) {
    bool adjacent = paren == start + 1;
    // Directly before the parenthesis, `-(a, b)` is a call by its arguments and `-(a)` falls
    // through to the unary form, but a suffixed sign is a call even with one argument. With a gap,
    // `- (a, b)` is still a call, though reported, and a suffixed sign goes on to be reported as
    // an invalid prefix.
    if (adjacent ? (suffixed || looks_like_call_args(p, paren)) : (!suffixed && looks_like_call_args(p, paren))) {
      if (!adjacent) p.error_before_token(ParseErrorKind::WhitespaceBeforeOpenerPrefix, paren);
      return operator_call(p, start, paren, context);
    }
  }
  K node_kind = kind == T::COLON_COLON ? K::TYPE_ANNOTATION : K::UNARY_EXPR;
  Pos q = p.next_non_trivia(start + 1);
  // In `- = f` the operator is the name being assigned, so it must not look for an operand.
  if (p.is(q, T::EQ) && kind != T::AMP && kind != T::COLON_COLON) return operator_atom_fragment(start);
  // Skipping trivia above may have crossed a line end. Where newlines count, an operator at the
  // end of its line stands alone instead of taking the next line as its operand.
  if (kind != T::COLON_COLON && newline_follows(p, start, context)) return operator_atom_fragment(start);
  bool subtype = kind == T::SUBTYPE || kind == T::SUPERTYPE;
  ParseContext operand_context = context;
  operand_context.colon_terminated = false;
  if (subtype) {
    operand_context.no_juxtaposition = false;
  } else {
    operand_context.no_where = true;
    operand_context.no_juxtaposition = true;
  }
  // The minimum power sets how far the operand reaches. At 32, `-a^b` takes the power in (34 >=
  // 32) and `-a * b` stops before the product (24 < 32). At 31, the operand of `<:` also admits a
  // `where`, whose left power is 31. Juxtaposition has 34 and would pass either minimum, so it
  // depends on the flag set above.
  OptFragment operand = parse_statement(p.in, q, subtype ? SUBTYPE_OPERAND : PREFIX_OPERAND, operand_context);
  if (!operand) {
    // The fragment covers the operator token alone, so trivia skipped in search of an operand
    // stays unconsumed for the caller.
    if (kind != T::COLON_COLON) return operator_atom_fragment(start);
    // `x = ::` is no value.
    p.error_at_token(ParseErrorKind::ExpectedRightHandSide, start);
    return error_range_fragment(start, start + 1);
  }
  if (suffixed) return invalid_prefix(p, start, std::move(*operand));
  return prefix_node(node_kind, start, std::move(*operand));
}

// An operator that cannot be a prefix operator, met where an atom starts.
Fragment parse_operator_in_prefix_position(Parser& p, Pos start, const ParseContext& context) {
  T kind = p.in.tokens[start].kind;
  Pos paren = p.next_non_whitespace(start + 1);
  // Where spaces separate elements, `[* (a)]` holds the operator and the parenthesized form as two
  // elements, so the gap ends the atom here.
  if (paren > start + 1 && context.space_sensitive && p.is(paren, T::LPAREN)) return operator_atom_fragment(start);
  Pos q = p.next_non_trivia(start + 1);
  if (kind != T::QUESTION && p.is(q, T::EQ)) return operator_atom_fragment(start);
  OptFragment operand;
  if (!newline_follows(p, start, context)) {
    ParseContext operand_context = context;
    operand_context.colon_terminated = false;
    // Unlike the operand of a true prefix operator, this one is parsed without space sensitivity,
    // even inside a bracket that separates by spaces.
    operand_context.space_sensitive = false;
    operand_context.no_juxtaposition = true;
    operand = parse_statement(p.in, q, PREFIX_OPERAND, operand_context);
  }
  if (!operand) {
    // `?` cannot stand as a value, so without an operand it is reported, yet its token is still
    // kept in an error node.
    if (kind != T::QUESTION) return operator_atom_fragment(start);
    p.error_at_token(ParseErrorKind::OperatorNotAValue, start);
    return error_token_fragment(K::OPERATOR_ATOM, start);
  }
  return invalid_prefix(p, start, std::move(*operand));
}

// A sign directly before a number merges into the literal, unless a power,
// an index or a braces form follows (`-2^2` negates `2^2`).
bool merges_sign(Parser& p, Pos start) {
  T kind = p.in.tokens[start].kind;
  if (kind != T::PLUS && kind != T::MINUS) return false;
  if (ends_with_operator_suffix(p.text_of(start))) return false;
  // Only the very next token counts, so `- 1` has whitespace here and stays a unary expression.
  const LexToken* next = p.token_at(start + 1);
  if (!next) return false;
  // A plus merges with any number kind, a minus only with DECIMAL_NUMBERS; other numbers after a
  // minus become the operand of a UNARY_EXPR.
  bool allowed = kind == T::PLUS ? is_number_kind(next->kind) : DECIMAL_NUMBERS.contains(next->kind);
  if (!allowed) return false;
  // Whitespace is skipped before looking for the power, so `-2 ^2` keeps its sign apart just as
  // `-2^2` does. A number that ends the input merges.
  const LexToken* after = p.token_at(p.next_non_whitespace(start + 2));
  if (!after) return true;
  T k = after->kind;
  return k != T::CARET && k != T::DOT_CARET && k != T::LBRACKET && k != T::LBRACE && k != T::UNICODE_POWER_OP;
}

// Both tokens must be direct children of one node: is_number_fragment recognizes a signed number
// by its length of two tokens and its opening LITERAL node.
Fragment two_token_fragment(K kind, Pos start) {
  Fragment fragment;
  fragment.start = start;
  fragment.end = start + 2;
  start_node(fragment.events, kind);
  push_token(fragment.events, start);
  push_token(fragment.events, start + 1);
  finish_node(fragment.events);
  return fragment;
}

}  // namespace

// The order of the tests carries meaning, since one token can satisfy several; the context flags
// come before the general operator rules. An empty result means that no atom starts here, and
// callers use it to tell a missing operand.
OptFragment parse_atom(Parser& p, Pos start, const ParseContext& context) {
  const LexToken* token = p.token_at(start);
  if (!token) return std::nullopt;
  T t = token->kind;
  // Names, the most common atoms, take none of the special forms below.
  if (t == T::IDENT) return single_token_fragment(K::NAME, start);
  const LexToken* next = p.token_at(start + 1);

  if (CURLY_OPERATORS.contains(t) && next && next->kind == T::LBRACE) return bare_token_fragment(start);
  // This comes before the marker tests, so where keywords serve as names, `end` and `begin` are
  // names even if the marker flags are set.
  if (context.keywords_as_names && is_keyword(t)) return single_token_fragment(K::NAME, start);
  if (t == T::END_KW && context.end_marker) return single_token_fragment(K::END_MARKER, start);
  if (t == T::BEGIN_KW && context.begin_marker) return single_token_fragment(K::BEGIN_MARKER, start);
  if (context.signature_mode && OPERATOR_VALUES.contains(t) && t != T::COLON &&
      !(t == T::AMP && next && next->kind == T::LPAREN)) {
    // In a signature the parenthesis always opens parameters, so `-(a)` is a CALL_EXPR here,
    // without asking looks_like_call_args; elsewhere it is a UNARY_EXPR.
    if (next && next->kind == T::LPAREN) return operator_call(p, start, start + 1, context);
    return operator_atom_fragment(start);
  }
  // Must run before the prefix test, which accepts every `+` and `-` and would leave no signed
  // literals.
  if (merges_sign(p, start)) return two_token_fragment(K::LITERAL, start);
  if (is_prefix_operator(p, start)) return parse_prefix_operator(p, start, context);
  if (is_callable_binary(p, start)) {
    ParenFollows paren = paren_follows(p, start, context);
    if (paren.follows) {
      // For `* (a)` with the operator at 0, the scan stops at 2, which is past 1, so the gap is
      // reported and the call is still built. Unlike a prefix operator, `*` is called with a
      // single argument too.
      if (paren.stopped_at > start + 1) p.error_before_token(ParseErrorKind::WhitespaceBeforeOpener, paren.stopped_at);
      return operator_call(p, start, paren.stopped_at, context);
    }
  }

  if (LITERAL_TOKENS.contains(t)) return single_token_fragment(K::LITERAL, start);
  switch (t) {
    case T::CHAR: {
      std::string_view text = p.text_of(start);
      // The size test catches a lone quote, whose last character is itself a quote. The token
      // remains a LITERAL after the report.
      if (text.size() < 2 || text.back() != '\'')
        p.error(ParseErrorKind::UnterminatedLiteral, "unterminated character literal", token->start, token->start);
      return single_token_fragment(K::LITERAL, start);
    }
    case T::IDENT:
    case T::WHERE_KW: return single_token_fragment(K::NAME, start);
    case T::STRING_DELIM_OPEN:
    case T::CMD_DELIM_OPEN:
    case T::STRING_PREFIX: return parse_string_literal(p, start);
    case T::COLON: return fragment_or_operator_atom(parse_colon_quote(p, start, context), start);
    case T::LPAREN: return parse_parenthesized(p, start, context);
    case T::LBRACKET:
      return parse_bracket(p, start, T::RBRACKET, {K::VECT_EXPR, K::MATRIX_EXPR, K::COMPREHENSION}, context);
    case T::LBRACE:
      return parse_bracket(p, start, T::RBRACE, {K::BRACES, K::BRACESCAT_EXPR, K::BRACES_COMPREHENSION}, context);
    case T::AT: return macro_call_fragment(p, start, context);
    case T::DOLLAR: return parse_dollar_atom(p, start);
    default: break;
  }
  if (NEVER_VALUES.contains(t)) {
    p.error_at_token(ParseErrorKind::OperatorNotAValue, start);
    return error_token_fragment(K::OPERATOR_ATOM, start);
  }
  if (OPERATOR_VALUES.contains(t) || t == T::QUESTION) return parse_operator_in_prefix_position(p, start, context);
  return std::nullopt;
}

Fragment parse_dollar_atom(Parser& p, Pos dollar) {
  const LexToken* next = p.token_at(dollar + 1);
  if (next && (next->kind == T::IDENT || next->kind == T::LPAREN)) {
    Fragment fragment;
    fragment.start = dollar;
    fragment.end = parse_interpolation(p, fragment.events, dollar, InterpolationPlace::Code);
    return fragment;
  }
  // The atom is parsed in a default context, so the flags of the surrounding expression do not
  // reach it. It may be another `$`, which leads back into this function.
  OptFragment atom = parse_atom(p, dollar + 1, ParseContext{});
  Fragment fragment;
  fragment.start = dollar;
  start_node(fragment.events, K::INTERPOLATION);
  push_token(fragment.events, dollar);
  // Without an atom the node holds just the `$`, and nothing is reported here.
  fragment.end = dollar + 1;
  if (atom) {
    fragment.end = atom->end;
    append_fragment(fragment.events, std::move(*atom));
  }
  finish_node(fragment.events);
  return fragment;
}

ParenFollows paren_follows(Parser& p, Pos position, const ParseContext& context) {
  Pos i = position + 1;
  // Newlines may be skipped only where they carry no meaning; in a space-sensitive bracket only
  // whitespace is passed, and the gap then rules out a call anyway.
  bool all_trivia = context.newline_insensitive && !context.space_sensitive;
  while (const LexToken* token = p.token_at(i)) {
    if (all_trivia ? !is_trivia(token->kind) : token->kind != T::WHITESPACE) break;
    ++i;
  }
  bool follows = p.is(i, T::LPAREN) && !(context.space_sensitive && i > position + 1);
  // `stopped_at` is set even when no parenthesis follows; it is the parenthesis only when
  // `follows` is true.
  return {follows, i};
}

bool newline_follows(Parser& p, Pos position, const ParseContext& context) {
  // Space sensitivity overrides newline insensitivity, so in such a bracket a line end still cuts
  // an operator off from the next line.
  if (context.newline_insensitive && !context.space_sensitive) return false;
  return p.is(skip_trivia_in_line(p, position + 1), T::NEWLINE);
}

// Looks ahead without building anything. Empty parentheses count as arguments; after a leading
// semicolon is_paren_block decides.
bool looks_like_call_args(Parser& p, Pos paren) {
  Pos i = p.next_non_trivia(paren + 1);
  const LexToken* first = p.token_at(i);
  if (!first) return false;
  if (first->kind == T::RPAREN) return true;
  if (first->kind == T::SEMICOLON) return !is_paren_block(p, paren);
  // Depth 0 is the inside of the opening parenthesis, which the scan has already passed. In `(a,
  // b)` the comma is met at 0 and means arguments; in `((a, b))` it is met at 1 and skipped, and
  // the last closer at 0 answers no. A semicolon further in does not count, and neither does input
  // that ends unclosed.
  int depth = 0;
  for (; const LexToken* token = p.token_at(i); ++i) {
    switch (token->kind) {
      case T::LPAREN:
      case T::LBRACKET:
      case T::LBRACE: ++depth; break;
      case T::RPAREN:
      case T::RBRACKET:
      case T::RBRACE:
        if (depth == 0) return false;
        --depth;
        break;
      case T::COMMA:
      case T::DOT_DOT_DOT:
        if (depth == 0) return true;
        break;
      default: break;
    }
  }
  return false;
}

}  // namespace quelm::syntax::grammar
