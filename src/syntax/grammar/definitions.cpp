// Definitions: `function` and `macro` with their signatures, `struct` and
// `mutable struct`, `abstract type`, `primitive type`, `module` and
// `baremodule`.
//
//   function f end        FUNCTION_DEF[function, ws, SIGNATURE[NAME[f]], BLOCK[ws], end]
//   function (x) x end    FUNCTION_DEF[function, ws, SIGNATURE[TUPLE_EXPR[(, NAME[x], )]], BLOCK[...], end]
//   mutable struct S end  STRUCT_DEF[mutable, ws, struct, ws, SIGNATURE[NAME[S]], BLOCK[ws], end]
//   primitive type P 32 end
//       PRIMITIVE_DEF[primitive, ws, type, ws, SIGNATURE[NAME[P]], ws, LITERAL[32], ws, end]

#include <optional>

#include <fmt/format.h>

#include "syntax/grammar/structural.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// The operators whose parenthesised use names a method of the operator:
// `function (a + b) end` defines `+`, not an anonymous function.
// clang-format off
constexpr TokenSet METHOD_OPERATORS{
    T::PLUS, T::MINUS, T::STAR, T::SLASH, T::BACKSLASH, T::SLASH_SLASH, T::CARET, T::PERCENT, T::PLUS_PERCENT,
    T::PLUS_PLUS, T::MINUS_PERCENT, T::STAR_PERCENT, T::EQ_EQ, T::NOT_EQ, T::LT, T::LE, T::GT, T::GE, T::COLON,
    T::LEFT_RIGHT_ARROW, T::FAT_ARROW, T::SHL, T::SHR, T::USHR, T::DOT_DOT, T::PIPE_GT, T::PIPE_LT, T::AMP,
    T::PIPE, T::TILDE};
// clang-format on

// The index of the first node one level inside the node whose Start is at
// `node`, or none when the node has no child node.
std::optional<size_t> first_child_node(const EventList& events, size_t node) {
  for (size_t i = node + 1; i < events.size(); ++i) {
    if (events[i].begins_node()) return i;
    if (events[i].tag == Event::Finish) return std::nullopt;
  }
  return std::nullopt;
}

// The first non-trivia token one level inside the node whose Start is at
// `node` (its operator, for a BINARY_EXPR).
std::optional<T> first_own_token(const Parser& p, const EventList& events, size_t node) {
  int depth = 0;
  for (size_t i = node + 1; i < events.size(); ++i) {
    const Event& event = events[i];
    if (event.tag == Event::Start) {
      ++depth;
    } else if (event.tag == Event::Finish) {
      if (depth == 0) return std::nullopt;
      --depth;
    } else if (event.tag == Event::Token && depth == 0 && !is_trivia(p.in.tokens[event.token].kind)) {
      return p.in.tokens[event.token].kind;
    }
  }
  return std::nullopt;
}

// Whether the parenthesised signature at events[0] names a method (a call
// or an operator application inside) rather than the parameters of an
// anonymous function.
bool parenthesised_signature_names_method(const Parser& p, const EventList& events) {
  size_t node = 0;
  for (;;) {
    K kind = events[node].kind;
    if (kind == K::CALL_EXPR) return true;
    if (kind == K::BINARY_EXPR) {
      std::optional<T> op = first_own_token(p, events, node);
      return op && METHOD_OPERATORS.contains(*op);
    }
    if (kind != K::PAREN_EXPR && kind != K::TYPE_ANNOTATION && kind != K::WHERE_EXPR) return false;
    std::optional<size_t> child = first_child_node(events, node);
    if (!child) return false;
    node = *child;
  }
}

// `function (x) ... end` and `function (x, y) ... end` define anonymous
// functions: their parameter list becomes a TUPLE_EXPR.
void rewrite_anonymous_signature(const Parser& p, Fragment& signature) {
  EventList& events = signature.events;
  if (events.empty() || events[0].tag != Event::Start) return;
  if (events[0].kind == K::PAREN_BLOCK) {
    events[0].kind = K::TUPLE_EXPR;
    return;
  }
  if (events[0].kind == K::PAREN_EXPR && !parenthesised_signature_names_method(p, events))
    events[0].kind = K::TUPLE_EXPR;
}

Fragment open_definition(K kind, Pos first) {
  Fragment fragment;
  fragment.start = first;
  start_node(fragment.events, kind);
  return fragment;
}

// The body and `end` of a definition opened by the token at `opener`.
Fragment close_with_body(Parser& p, Fragment&& node, Pos position, Pos opener, BlockOptions body = {}) {
  position = parse_block(p, node.events, position, END_STOPS, body);
  node.end = expect_end(p, node.events, position, opener);
  finish_node(node.events);
  return std::move(node);
}

Pos skip_trivia_and_semicolons(Parser& p, EventList& events, Pos position) {
  return push_tokens_while(p, events, position, [](T kind) { return is_trivia(kind) || kind == T::SEMICOLON; });
}

// Closes an `abstract type` or `primitive type`, which have no BLOCK.
Fragment close_without_body(Parser& p, Fragment&& node, Pos position, Pos opener) {
  position = skip_trivia_and_semicolons(p, node.events, position);
  node.end = expect_end(p, node.events, position, opener);
  finish_node(node.events);
  return std::move(node);
}

// `struct end`: an empty range after the word that the name should follow.
void report_missing_name(Parser& p, Pos word) {
  uint32_t at = p.end_byte(word);
  p.error(ParseErrorKind::ExpectedDefinitionName,
          fmt::format(fmt::runtime(message_of(ParseErrorKind::ExpectedDefinitionName)), p.text_of(word)), at, at);
}

// SIGNATURE[name] after `struct`, `module` or `baremodule` (at `position`,
// after the `keyword`).
Pos parse_signature(Parser& p, EventList& events, Pos keyword, Pos position) {
  position = push_inline_trivia(p, events, position);
  if (at_statement_end(p, position)) {
    report_missing_name(p, keyword);
    return position;
  }
  ParseContext context;
  context.signature_mode = true;
  OptFragment name = parse_statement(p.in, position, 0, context);
  if (!name && p.is(position, T::DOLLAR)) name = parse_dollar_atom(p, position);
  start_node(events, K::SIGNATURE);
  if (name) {
    position = name->end;
    append_fragment(events, std::move(*name));
  }
  finish_node(events);
  return position;
}

// `abstract type` and `primitive type` up to the trivia after `type`.
Pos push_type_words(Parser& p, EventList& events, Pos first) {
  push_token(events, first);
  Pos type = push_trivia(p, events, first + 1);
  push_token(events, type);
  return push_trivia(p, events, type + 1);
}

// An optional SIGNATURE[expr] at `position` unless `end` stands there, after
// the word `type` at `type`.
Pos parse_type_name(Parser& p, EventList& events, Pos type, Pos position, const ParseContext& context) {
  if (!p.token_at(position) || p.is(position, T::END_KW)) {
    report_missing_name(p, type);
    return position;
  }
  OptFragment name = parse_statement(p.in, position, 0, context);
  if (!name) return position;
  position = name->end;
  wrap_fragment(events, K::SIGNATURE, std::move(*name));
  return position;
}

}  // namespace

Fragment parse_function_def(Parser& p, Pos keyword, SyntaxKind kind) {
  Fragment node = open_definition(kind, keyword);
  push_token(node.events, keyword);
  Pos start = p.next_non_trivia(keyword + 1);
  ParseContext context;
  context.function_signature = true;
  context.signature_mode = true;
  OptFragment signature = parse_statement(p.in, start, 0, context);
  Pos position = keyword + 1;
  if (signature) {
    push_token_range(node.events, position, start);
    if (kind == K::FUNCTION_DEF) rewrite_anonymous_signature(p, *signature);
    position = signature->end;
    wrap_fragment(node.events, K::SIGNATURE, std::move(*signature));
  }
  return close_with_body(p, std::move(node), position, keyword);
}

Fragment parse_struct_def(Parser& p, Pos first) {
  Fragment node = open_definition(K::STRUCT_DEF, first);
  Pos position = first;
  if (p.is(position, T::MUTABLE_KW)) {
    push_token(node.events, position);
    position = push_tokens_while(p, node.events, position + 1, is_whitespace_kind);
  }
  Pos keyword = first;
  if (p.is(position, T::STRUCT_KW)) {
    keyword = position;
    push_token(node.events, position++);
  } else {
    p.error_at_token(ParseErrorKind::ExpectedStruct, first);
  }
  position = parse_signature(p, node.events, keyword, position);
  return close_with_body(p, std::move(node), position, first);
}

Fragment parse_abstract_def(Parser& p, Pos abstract) {
  Fragment node = open_definition(K::ABSTRACT_DEF, abstract);
  Pos position = push_type_words(p, node.events, abstract);
  position = parse_type_name(p, node.events, p.next_non_trivia(abstract + 1), position, ParseContext{});
  return close_without_body(p, std::move(node), position, abstract);
}

Fragment parse_primitive_def(Parser& p, Pos primitive) {
  Fragment node = open_definition(K::PRIMITIVE_DEF, primitive);
  Pos position = push_type_words(p, node.events, primitive);
  ParseContext name_context;
  name_context.space_sensitive = true;
  position = parse_type_name(p, node.events, p.next_non_trivia(primitive + 1), position, name_context);
  position = push_trivia(p, node.events, position);
  if (!p.is(position, T::END_KW))
    if (OptFragment size = parse_statement(p.in, position, 0, ParseContext{})) {
      position = size->end;
      append_fragment(node.events, std::move(*size));
    }
  return close_without_body(p, std::move(node), position, primitive);
}

Fragment parse_module_def(Parser& p, Pos keyword) {
  Fragment node = open_definition(K::MODULE_DEF, keyword);
  push_token(node.events, keyword);
  Pos position = parse_signature(p, node.events, keyword, keyword + 1);
  return close_with_body(p, std::move(node), position, keyword, {.public_allowed = true, .docstrings = true});
}

}  // namespace quelm::syntax::grammar
