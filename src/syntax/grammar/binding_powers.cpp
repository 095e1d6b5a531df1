// Binding powers by token kind, from the precedence table, and the small
// tests on tokens and fragments that the grammar shares.

#include <array>

#include "common/utf8.hpp"
#include "syntax/grammar/grammar.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;

// Left power 0: not an operator of the table.
constexpr std::array<BindingPower, TOKEN_KIND_COUNT> POWERS = [] {
  std::array<BindingPower, TOKEN_KIND_COUNT> powers{};
  for (const PrecedenceLevel& level : PRECEDENCE)
    for (size_t k = 0; k < TOKEN_KIND_COUNT; ++k)
      if (level.operators.contains(static_cast<T>(k))) powers[k] = level.power;
  return powers;
}();

// The operators that a space before and none after turn into a prefix where
// spaces separate elements: `[a -b]` holds two elements.
constexpr TokenSet SPACE_SPLIT_OPERATORS{T::PLUS,  T::MINUS,    T::PLUS_PERCENT, T::MINUS_PERCENT, T::COLON, T::AMP,
                                         T::TILDE, T::DOT_PLUS, T::DOT_MINUS,    T::DOT_TILDE,     T::DOLLAR};

size_t index(TokenKind kind) { return static_cast<size_t>(kind); }

// The first event of a fragment that adds a token, if any.
const Event* first_token_event(const Fragment& fragment) {
  for (const Event& event : fragment.events)
    if (event.adds_token()) return &event;
  return nullptr;
}

}  // namespace

std::optional<BindingPower> binary_binding_power(TokenKind kind) {
  BindingPower power = POWERS[index(kind)];
  if (power.left == 0) return std::nullopt;
  return power;
}

bool is_word_operator(Parser& p, Pos position) {
  const LexToken* token = p.token_at(position);
  if (!token || token->kind != TokenKind::IDENT) return false;
  std::string_view text = p.text_of(position);
  return text == "in" || text == "isa";
}

std::optional<InfixPeek> peek_infix_operator(Parser& p, Pos position, bool across_newlines) {
  // Runs for nearly every operand: reads the tokens directly and counts one peek.
  const std::vector<LexToken>& tokens = p.in.tokens;
  Pos count = p.count();
  Pos i = position;
  while (i < count && is_inline_trivia(tokens[i].kind)) ++i;
  if (i < count && tokens[i].kind == TokenKind::NEWLINE) {
    if (!across_newlines) {
      p.record_peek(i);
      return std::nullopt;
    }
    // Across newlines: whitespace and newlines only; a comment stops.
    i = position;
    while (i < count && (tokens[i].kind == TokenKind::WHITESPACE || tokens[i].kind == TokenKind::NEWLINE)) ++i;
  }
  p.record_peek(i);
  if (i >= count || !INFIX_OPERATORS.contains(tokens[i].kind)) return std::nullopt;
  return InfixPeek{i, tokens[i].kind};
}

bool ends_with_operator_suffix(std::string_view text) {
  if (text.empty()) return false;
  size_t start = text.size() - 1;
  while (start > 0 && utf8::is_continuation(static_cast<unsigned char>(text[start]))) --start;
  return has_operator_suffix(text.substr(start));
}

bool space_splits_operator(Parser& p, Pos after_operand, Pos operator_position) {
  if (after_operand >= operator_position) return false;
  const LexToken* op = p.token_at(operator_position);
  if (!op || !SPACE_SPLIT_OPERATORS.contains(op->kind)) return false;
  if (ends_with_operator_suffix(p.text_of(operator_position))) return false;
  const LexToken* next = p.token_at(operator_position + 1);
  return next && next->kind != TokenKind::WHITESPACE && next->kind != TokenKind::NEWLINE;
}

bool is_number_fragment(const Parser& p, const Fragment& fragment) {
  const auto& tokens = p.in.tokens;
  if (fragment.end == fragment.start + 1) {
    const Event* token = first_token_event(fragment);
    if (!token) return false;
    return NUMBER_LITERALS.contains(tokens[token->token].kind);
  }
  if (fragment.end != fragment.start + 2 || fragment.events.empty()) return false;
  const Event& first = fragment.events.front();
  if (!first.begins_node() || first.kind != SyntaxKind::LITERAL) return false;
  return is_number_kind(tokens[fragment.start + 1].kind);
}

bool is_block_construct_kind(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::IF_EXPR:
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_DEF:
    case SyntaxKind::BEGIN_EXPR:
    case SyntaxKind::WHILE_EXPR:
    case SyntaxKind::FOR_EXPR:
    case SyntaxKind::LET_EXPR:
    case SyntaxKind::QUOTE_EXPR:
    case SyntaxKind::TRY_EXPR:
    case SyntaxKind::STRUCT_DEF:
    case SyntaxKind::ABSTRACT_DEF:
    case SyntaxKind::PRIMITIVE_DEF:
    case SyntaxKind::MODULE_DEF: return true;
    default: return false;
  }
}

bool is_paren_block_construct(const Fragment& fragment) {
  if (!opens_with_node(fragment, SyntaxKind::PAREN_EXPR)) return false;
  const EventList& events = fragment.events;
  // The first child node: the next node at depth one.
  for (size_t i = 1; i < events.size(); ++i) {
    if (events[i].begins_node()) return is_block_construct_kind(events[i].kind);
    if (events[i].tag == Event::Finish) return false;
  }
  return false;
}

bool is_plain_string_fragment(const ParseInput& in, const Fragment& fragment) {
  if (!opens_with_node(fragment, SyntaxKind::STRING_LITERAL)) return false;
  const Event* token = first_token_event(fragment);
  return !token || in.tokens[token->token].kind != TokenKind::STRING_PREFIX;
}

}  // namespace quelm::syntax::grammar
