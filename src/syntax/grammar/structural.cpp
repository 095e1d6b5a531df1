// The statement layer: which keyword starts which construct at the start of
// an expression, the statement list of every end-terminated construct, and
// its closing `end`.
//
//   begin x; y end   BEGIN_EXPR[begin, BLOCK[ws, NAME[x], ;, ws, NAME[y], ws], end]
//   begin x ) end    BEGIN_EXPR[begin, BLOCK[ws, NAME[x], ws]]   "expected `end`"
//   if a b c end     IF_EXPR[if, ws, CONDITION[a], BLOCK[ws, b, ws], ERROR[c, ws], end]
//
// The constructs themselves live in control_flow.cpp, keyword_statements.cpp
// and definitions.cpp.

#include "syntax/grammar/structural.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// The keywords that cannot name anything.
constexpr TokenSet RESERVED_KEYWORDS = KEYWORDS - TokenSet{T::TRUE_KW, T::FALSE_KW, T::MUTABLE_KW, T::WHERE_KW};

constexpr TokenSet BLOCK_CLOSERS = BLOCK_KEYWORDS | CLOSERS;

StatementStart whole(Fragment&& fragment) { return {StatementStart::Whole, std::move(fragment)}; }
StatementStart primary(Fragment&& fragment) { return {StatementStart::Primary, std::move(fragment)}; }

// `public` starts a statement unless it is used as a name: `public = 1`,
// `public(x)`, `public[1]`, or the last word of the text.
bool starts_public_statement(Parser& p, Pos position) {
  const LexToken* next = p.token_at(p.next_non_trivia(position + 1));
  return next && next->kind != T::EQ && next->kind != T::LPAREN && next->kind != T::LBRACKET;
}

// `typegroup` opens a block only before what a type definition starts with.
bool starts_typegroup(Parser& p, Pos position) {
  Pos next = p.next_non_trivia(position + 1);
  const LexToken* token = p.token_at(next);
  if (!token) return false;
  switch (token->kind) {
    case T::STRING_DELIM_OPEN:
    case T::STRUCT_KW:
    case T::MUTABLE_KW:
    case T::AT: return true;
    default: return p.is_ident(next, "abstract") || p.is_ident(next, "primitive");
  }
}

// The restricted bit of `return`, `global`, `local` and `const`: a statement
// of its own, unless the caller says otherwise, is unrestricted.
bool value_statement_restricted(const ParseContext& context) {
  return context.statement_position ? context.restricted : true;
}

// `break` and `continue` end the expression, except that a comma right after
// the bare keyword goes on into a tuple.
StatementStart loop_jump(Parser& p, Pos position, K kind, KeywordStatementFlags flags, const ParseContext& context) {
  flags.label = true;
  flags.restricted = context.colon_terminated;
  Fragment fragment = parse_keyword_statement(p, position, kind, flags);
  if (fragment.end == position + 1 && p.is(skip_inline_trivia(p, position + 1), T::COMMA))
    return primary(std::move(fragment));
  return whole(std::move(fragment));
}

StatementStart value_statement(Parser& p, Pos position, K kind, const ParseContext& context) {
  return whole(parse_keyword_statement(p, position, kind, {.restricted = value_statement_restricted(context)}));
}

StatementStart dispatch_by_kind(Parser& p, Pos position, T kind, const ParseContext& context) {
  switch (kind) {
    case T::FUNCTION_KW: return primary(parse_function_def(p, position, K::FUNCTION_DEF));
    case T::MACRO_KW: return primary(parse_function_def(p, position, K::MACRO_DEF));
    case T::IF_KW: return primary(parse_if(p, position));
    case T::BEGIN_KW:
      if (context.begin_marker) return {};
      return primary(parse_keyword_block(p, position, K::BEGIN_EXPR));
    case T::WHILE_KW: return primary(parse_while(p, position));
    case T::FOR_KW: return primary(parse_for_or_let(p, position, K::FOR_EXPR));
    case T::LET_KW: return primary(parse_for_or_let(p, position, K::LET_EXPR));
    case T::QUOTE_KW: return primary(parse_keyword_block(p, position, K::QUOTE_EXPR));
    case T::TRY_KW: return primary(parse_try(p, position));
    case T::STRUCT_KW:
    case T::MUTABLE_KW: return primary(parse_struct_def(p, position));
    case T::MODULE_KW:
    case T::BAREMODULE_KW: return primary(parse_module_def(p, position));
    case T::RETURN_KW: return value_statement(p, position, K::RETURN_EXPR, context);
    case T::BREAK_KW: return loop_jump(p, position, K::BREAK_EXPR, {.value = true}, context);
    case T::CONTINUE_KW: return loop_jump(p, position, K::CONTINUE_EXPR, {}, context);
    case T::CONST_KW: return value_statement(p, position, K::CONST_STMT, context);
    case T::GLOBAL_KW: return value_statement(p, position, K::GLOBAL_STMT, context);
    case T::LOCAL_KW: return value_statement(p, position, K::LOCAL_STMT, context);
    case T::IMPORT_KW: return whole(parse_import_statement(p, position, K::IMPORT_STMT));
    case T::USING_KW: return whole(parse_import_statement(p, position, K::USING_STMT));
    case T::EXPORT_KW: return whole(parse_export_statement(p, position, K::EXPORT_STMT));
    default: return {};
  }
}

}  // namespace

bool is_element_of(Parser& p, Pos position) {
  return p.is(position, T::UNICODE_COMPARISON_OP) && p.text_of(position) == "\u2208";
}

StatementStart dispatch_statement(Parser& p, Pos position, const ParseContext& context) {
  const LexToken* token = p.token_at(position);
  if (!token) return {};
  T kind = token->kind;
  if (kind == T::IDENT) {
    std::string_view word = p.text_of(position);
    if (!may_be_contextual_word(word.size())) return {};
    if (context.public_allowed && word == "public" && starts_public_statement(p, position))
      return whole(parse_export_statement(p, position, K::PUBLIC_STMT));
    if (word == "abstract" || word == "primitive") {
      if (p.is_ident(p.next_non_trivia(position + 1), "type"))
        return primary(word == "abstract" ? parse_abstract_def(p, position) : parse_primitive_def(p, position));
    } else if (word == "typegroup" && starts_typegroup(p, position)) {
      return primary(parse_keyword_block(p, position, K::TYPEGROUP_DEF));
    }
    return {};
  }
  if (context.signature_mode && RESERVED_KEYWORDS.contains(kind)) {
    p.error_at_token(ParseErrorKind::ReservedKeywordAsName, position);
    return primary(error_token_fragment(K::NAME, position));
  }
  return dispatch_by_kind(p, position, kind, context);
}

bool at_statement_end(Parser& p, Pos position) {
  const LexToken* token = p.token_at(position);
  return !token || STATEMENT_ENDS.contains(token->kind);
}

namespace {

// A block's statements past this many events are set aside as a chunk.
constexpr size_t CHUNK_EVENTS = 2048;
// The events a list keeps in front of its block's statements when that is no
// more than this; beyond it, the statements are copied out instead.
constexpr size_t MOVED_HEAD_EVENTS = 256;

// Sets the statements that `events` holds from `body` on aside as a chunk
// once they are many, leaving a Chunk event in their place; returns where the
// block's next statements begin. The buffer, which is the larger side, goes
// to the chunk and the head before `body` is copied, so events are not
// copied again and again as a long body grows.
size_t spill_statements(ParseInput& in, EventList& events, size_t body) {
  if (events.size() - body < CHUNK_EVENTS) return body;
  Event chunk{Event::Chunk, K::ROOT, static_cast<uint32_t>(in.chunks.size())};
  // Room for the next stretch, within the sizes the buffer pool keeps.
  EventList rest;
  rest.reserve((body < MOVED_HEAD_EVENTS ? 1 : body) + CHUNK_EVENTS + CHUNK_EVENTS / 2);
  if (body < MOVED_HEAD_EVENTS) {
    for (size_t e = 0; e < body; ++e) rest.push_back(events[e]);
    events.drop_front(body);
    in.chunks.push_back(std::move(events));
  } else {
    EventList statements;
    statements.reserve(events.size() - body);
    for (size_t e = body; e < events.size(); ++e) statements.push_back(events[e]);
    for (size_t e = 0; e < body; ++e) rest.push_back(events[e]);
    in.chunks.push_back(std::move(statements));
  }
  rest.push_back(chunk);
  events = std::move(rest);
  return events.size();
}

}  // namespace

Pos parse_block(Parser& p, EventList& events, Pos position, const TokenSet& stops, BlockOptions options) {
  ParseContext context{.public_allowed = options.public_allowed, .statement_position = true};
  start_node(events, K::BLOCK);
  size_t body = events.size();
  bool not_first = false;
  bool after_plain_string = false;
  for (;;) {
    bool separated = false;
    while (const LexToken* token = p.token_at(position)) {
      if (!is_trivia(token->kind) && token->kind != T::SEMICOLON) break;
      if (token->kind == T::NEWLINE || token->kind == T::SEMICOLON) separated = true;
      push_token(events, position++);
    }
    const LexToken* token = p.token_at(position);
    if (!token || stops.contains(token->kind)) break;
    // Two statements on one line end the block, except a docstring and
    // the statement it documents.
    if (not_first && !separated && !(options.docstrings && after_plain_string)) break;
    OptFragment statement = parse_statement(p.in, position, 0, context);
    if (!statement) {
      report_stray_token(p, position);
      push_token(events, position++);
      continue;
    }
    not_first = true;
    after_plain_string = is_plain_string_fragment(p.in, *statement);
    position = statement->end;
    // Copied while it fits: a statement larger than the list so far would
    // otherwise take the list's events in front of its own, moving itself.
    if (events.has_room_for(statement->events.size()))
      events.append_copy(statement->events);
    else
      append_fragment(events, std::move(*statement));
    body = spill_statements(p.in, events, body);
  }
  finish_node(events);
  return position;
}

Pos expect_end(Parser& p, EventList& events, Pos position, Pos opener) {
  const LexToken* token = p.token_at(position);
  if (!token || (BLOCK_CLOSERS.contains(token->kind) && token->kind != T::END_KW)) {
    p.error_at_token(ParseErrorKind::ExpectedEnd, opener);
    return position;
  }
  if (token->kind == T::END_KW) {
    push_token(events, position);
    return position + 1;
  }
  // Tokens the block did not take: kept in an ERROR up to the next closer.
  Pos first = position;
  start_node(events, K::ERROR);
  while (const LexToken* next = p.token_at(position)) {
    if (BLOCK_CLOSERS.contains(next->kind)) break;
    push_token(events, position++);
  }
  finish_node(events);
  p.error_at_token(ParseErrorKind::TrailingTokens, first);
  if (p.is(position, T::END_KW)) push_token(events, position++);
  return position;
}

}  // namespace quelm::syntax::grammar
