// Operator classes and binding powers: the precedence table of the expression
// parser, laid out as a table, and the small tests on tokens and fragments
// that the grammar shares.

#include <array>

#include "common/utf8.hpp"
#include "syntax/grammar/grammar.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;

// One precedence level: the two powers and the token kinds that share them. `left` must not be 0,
// as that marks a kind as not binary. A kind listed in two bands would take its powers from the
// later one.
struct Band {
  uint8_t left;
  uint8_t right;
  std::initializer_list<TokenKind> kinds;
};

// Lowest precedence first. A right power below the left one makes a level
// right-associative; one above makes it left-associative.
constexpr Band BANDS[] = {
    {2, 1, {T::COLON_EQ, T::TILDE, T::DOT_TILDE, T::UNICODE_ASSIGN_OP}},
    {4, 3, {T::LONG_ARROW, T::LEFT_RIGHT_ARROW, T::LEFT_LONG_ARROW, T::FAT_ARROW, T::DOT_FAT_ARROW,
            T::DOT_LONG_ARROW, T::DOT_LEFT_LONG_ARROW, T::DOT_LEFT_RIGHT_ARROW, T::UNICODE_OP}},
    {6, 5, {T::OR_OR, T::DOT_OR_OR}},
    {8, 7, {T::AND_AND, T::DOT_AND_AND}},
    {10, 11, {T::EQ_EQ, T::NOT_EQ, T::EQ_EQ_EQ, T::NOT_EQ_EQ, T::LT, T::LE, T::GT, T::GE, T::SUBTYPE,
              T::SUPERTYPE, T::DOT_EQ_EQ, T::DOT_NOT_EQ, T::DOT_EQ_EQ_EQ, T::DOT_NOT_EQ_EQ, T::DOT_LT,
              T::DOT_LE, T::DOT_GT, T::DOT_GE, T::DOT_SUBTYPE, T::DOT_SUPERTYPE, T::UNICODE_COMPARISON_OP}},
    {12, 11, {T::PIPE_LT}},
    {13, 14, {T::PIPE_GT, T::DOT_PIPE_GT}},
    {14, 15, {T::COLON, T::DOT_DOT, T::UNICODE_COLON_OP}},
    {18, 19, {T::STAR_STAR, T::MINUS_MINUS, T::DOT_STAR_STAR, T::DOT_MINUS_MINUS}},
    {20, 21, {T::PLUS, T::MINUS, T::PLUS_PERCENT, T::PLUS_PLUS, T::MINUS_PERCENT, T::PIPE, T::DOT_PLUS,
              T::DOT_MINUS, T::DOT_PIPE, T::DOLLAR, T::UNICODE_PLUS_OP}},
    {24, 25, {T::STAR, T::SLASH, T::BACKSLASH, T::PERCENT, T::STAR_PERCENT, T::AMP, T::DOT_STAR, T::DOT_SLASH,
              T::DOT_BACKSLASH, T::DOT_PERCENT, T::DOT_AMP, T::UNICODE_TIMES_OP}},
    {28, 29, {T::SLASH_SLASH, T::DOT_SLASH_SLASH}},
    {30, 31, {T::SHL, T::SHR, T::USHR, T::DOT_SHL, T::DOT_SHR, T::DOT_USHR}},
    {34, 33, {T::CARET, T::DOT_CARET, T::UNICODE_POWER_OP}},
    {35, 1, {T::ARROW}},
    {36, 37, {T::COLON_COLON}},
    {40, 41, {T::DOT}},
};

// Answers each question about a token kind with one array access, with a slot for every TokenKind.
// The steps of the constructor depend on their order, because `infix` is derived from `assignment`
// and `powers`.
struct Tables {
  std::array<BindingPower, TOKEN_KIND_COUNT> powers{};  // left 0: not binary
  std::array<bool, TOKEN_KIND_COUNT> assignment{};
  std::array<bool, TOKEN_KIND_COUNT> infix{};
  std::array<bool, TOKEN_KIND_COUNT> colon_quote{};
  std::array<bool, TOKEN_KIND_COUNT> comparison{};
  std::array<bool, TOKEN_KIND_COUNT> splitting{};

  constexpr Tables() {
    for (const Band& band : BANDS)
      for (TokenKind kind : band.kinds) powers[index(kind)] = {band.left, band.right};
    // The ranges follow the declaration order of TokenKind and include both ends. A kind inserted
    // between them becomes an assignment operator too, and moving an end changes the set.
    mark_range(assignment, T::PLUS_EQ, T::XOR_EQ);
    mark_range(assignment, T::DOT_PLUS_EQ, T::DOT_XOR_EQ);
    assignment[index(T::EQ)] = assignment[index(T::DOT_EQ)] = true;
    // Has to come after the powers and all the assignment marks are set. COLON_EQ, for one, is
    // infix through its band with left power 2, although it is not marked as an assignment.
    for (size_t k = 0; k < TOKEN_KIND_COUNT; ++k) infix[k] = assignment[k] || powers[k].left != 0;
    // These two have no band, so binary_binding_power gives nullopt for them even though
    // peek_infix_operator reports them. A caller has to handle them before it asks for powers.
    infix[index(T::WHERE_KW)] = infix[index(T::QUESTION)] = true;
    for (TokenKind kind : {T::COLON_EQ, T::DOT, T::DOT_DOT, T::QUESTION, T::DOLLAR}) colon_quote[index(kind)] = true;
    // Also depends on the enumeration order: every kind from UNICODE_ASSIGN_OP to UNICODE_POWER_OP
    // is marked.
    mark_range(colon_quote, T::UNICODE_ASSIGN_OP, T::UNICODE_POWER_OP);
    // The comparison level is recognised by its left power of 10. If the bands are renumbered,
    // this number must change with them, or the set ends up empty or holds another level.
    for (const Band& band : BANDS)
      if (band.left == 10)
        for (TokenKind kind : band.kinds) comparison[index(kind)] = true;
    for (TokenKind kind : {T::PLUS, T::MINUS, T::PLUS_PERCENT, T::MINUS_PERCENT, T::COLON, T::AMP, T::TILDE,
                           T::DOT_PLUS, T::DOT_MINUS, T::DOT_TILDE, T::DOLLAR})
      splitting[index(kind)] = true;
  }

  static constexpr size_t index(TokenKind kind) { return static_cast<size_t>(kind); }
  static constexpr void mark_range(std::array<bool, TOKEN_KIND_COUNT>& set, TokenKind first, TokenKind last) {
    for (size_t k = index(first); k <= index(last); ++k) set[k] = true;
  }
};

constexpr Tables TABLES;
const Tables& tables() { return TABLES; }

size_t index(TokenKind kind) { return static_cast<size_t>(kind); }

// Steps back from the last byte over continuation bytes to the lead byte, so that a whole
// character is tested. For `+₁`, four bytes long, `start` goes 3, 2, 1 and the three bytes of `₁`
// are passed on. The `start > 0` test keeps malformed text from running past the front.
bool ends_with_suffix_char(std::string_view text) {
  if (text.empty()) return false;
  size_t start = text.size() - 1;
  while (start > 0 && utf8::is_continuation(static_cast<unsigned char>(text[start]))) --start;
  return has_operator_suffix(text.substr(start));
}

// The first event of a fragment that adds a token, if any.
const Event* first_token_event(const Fragment& fragment) {
  for (const Event& event : fragment.events)
    if (event.adds_token()) return &event;
  return nullptr;
}

}  // namespace

// PLUS gives {20, 21} and STAR {24, 25}. After `a + b`, the 24 on the left of `*` exceeds the 21
// on the right of `+`, so `*` binds tighter and takes `b`. An assignment such as EQ has no powers
// here and gives nullopt.
std::optional<BindingPower> binary_binding_power(TokenKind kind) {
  BindingPower power = tables().powers[index(kind)];
  if (power.left == 0) return std::nullopt;
  return power;
}

bool is_assignment_operator(TokenKind kind) { return tables().assignment[index(kind)]; }
bool is_infix_operator(TokenKind kind) { return tables().infix[index(kind)]; }
bool is_colon_quote_operator(TokenKind kind) { return tables().colon_quote[index(kind)]; }
bool is_comparison_operator_kind(TokenKind kind) { return tables().comparison[index(kind)]; }

// `in` and `isa` arrive as plain IDENT tokens, so the tables cannot know them and
// peek_infix_operator passes them by. They have to be recognised by their text, in a separate
// call.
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
    // The first loop may have passed over more than whitespace. When newlines may be crossed, the
    // search therefore restarts at `position` under the stricter rule below, so that an operator
    // on a later line counts only if nothing but blank space lies between.
    if (!across_newlines) {
      p.record_peek(i);
      return std::nullopt;
    }
    // Across newlines: whitespace and newlines only; a comment stops.
    i = position;
    while (i < count && (tokens[i].kind == TokenKind::WHITESPACE || tokens[i].kind == TokenKind::NEWLINE)) ++i;
  }
  p.record_peek(i);
  // The bounds test comes first because `i` equals `count` when only trivia is left.
  if (i >= count || !TABLES.infix[index(tokens[i].kind)]) return std::nullopt;
  return InfixPeek{i, tokens[i].kind};
}

// Tells `a -b` from `a - b` and `a-b`. In the first, the operand ends at token 1, the operator is
// token 2 and `b` follows directly, so the result is true. In the second, whitespace follows the
// operator; in the third, both positions are 1, so there is no gap before it.
bool space_splits_operator(Parser& p, Pos after_operand, Pos operator_position) {
  if (after_operand >= operator_position) return false;
  const LexToken* op = p.token_at(operator_position);
  if (!op || !tables().splitting[index(op->kind)]) return false;
  // An operator that carries a suffix stays binary whatever the spacing.
  if (ends_with_suffix_char(p.text_of(operator_position))) return false;
  const LexToken* next = p.token_at(operator_position + 1);
  return next && next->kind != TokenKind::WHITESPACE && next->kind != TokenKind::NEWLINE;
}

// Covers every kind declared from INTEGER to FLOAT32, so the order of the enumeration matters here
// as well.
bool is_number_kind(TokenKind kind) { return kind >= TokenKind::INTEGER && kind <= TokenKind::FLOAT32; }

bool is_number_fragment(const Parser& p, const Fragment& fragment) {
  const auto& tokens = p.in.tokens;
  // `end` is exclusive, so this is a fragment of exactly one token. The two error kinds count as
  // numbers too, so a malformed number is treated like a well-formed one.
  if (fragment.end == fragment.start + 1) {
    const Event* token = first_token_event(fragment);
    if (!token) return false;
    TokenKind kind = tokens[token->token].kind;
    return is_number_kind(kind) || kind == TokenKind::ERROR_INVALID_NUMBER || kind == TokenKind::ERROR_HEX_FLOAT_NO_P;
  }
  // The other accepted shape is two tokens that open with a LITERAL node and whose second token is
  // a number, as `-1` would be if parsed into one LITERAL. The first token is not examined.
  if (fragment.end != fragment.start + 2 || fragment.events.empty()) return false;
  const Event& first = fragment.events.front();
  if (!first.begins_node() || first.kind != SyntaxKind::LITERAL) return false;
  return is_number_kind(tokens[fragment.start + 1].kind);
}

// A kind missing from this list quietly counts as no block, so a new block construct has to be
// added here for is_paren_block_construct to see it.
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
  const EventList& events = fragment.events;
  if (events.empty() || events[0].tag != Event::Start || events[0].kind != SyntaxKind::PAREN_EXPR) return false;
  // The first child node: the next node at depth one.
  for (size_t i = 1; i < events.size(); ++i) {
    // The first node inside the parentheses decides alone: `(begin end)` gives true if BEGIN_EXPR
    // comes first, while a block further along is not looked at. A Finish reached earlier closes
    // the parentheses without a child node.
    if (events[i].begins_node()) return is_block_construct_kind(events[i].kind);
    if (events[i].tag == Event::Finish) return false;
  }
  return false;
}

bool is_plain_string_fragment(const Parser& p, const Fragment& fragment) {
  const EventList& events = fragment.events;
  if (events.empty() || events[0].tag != Event::Start || events[0].kind != SyntaxKind::STRING_LITERAL) return false;
  const Event* token = first_token_event(fragment);
  // A prefix is looked for in the first token only. A literal whose events add no token counts as
  // plain.
  return !token || p.in.tokens[token->token].kind != TokenKind::STRING_PREFIX;
}

}  // namespace quelm::syntax::grammar
