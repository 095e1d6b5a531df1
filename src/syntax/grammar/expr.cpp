// parse_statement: the entry of every statement and expression, and the
// expression loop that extends a primary with postfix forms, juxtaposition,
// splats, `where`, bare tuples and binary operators by binding power.
//
//   a + b * c + d   BINARY_EXPR[a, +, BINARY_EXPR[b, *, c], +, d]
//   a < b <= c      COMPARISON_EXPR[a, <, b, <=, c]
//   a:b:c:d         BINARY_EXPR[RANGE_EXPR[a, :, b, :, c], :, d]

#include <string>

#include "common/invariant.hpp"
#include "syntax/grammar/grammar.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;

// Counts nesting across recursive calls; beyond the limit a call parses
// nothing, and the first such call reports it.
class DepthGuard {
 public:
  explicit DepthGuard(ParseInput& in) : in_(in) { ++in_.depth; }
  ~DepthGuard() { --in_.depth; }
  bool too_deep() const { return in_.depth > MAX_NESTING_DEPTH; }

 private:
  ParseInput& in_;
};

void report_too_deep(Parser& p, Pos position) {
  uint8_t kind = raw_error_kind(ParseErrorKind::NestingTooDeep);
  if (p.in.depth_error < p.in.errors.size() && p.in.errors[p.in.depth_error].kind == kind) return;
  p.in.depth_error = p.in.errors.size();
  static_assert(MAX_NESTING_DEPTH == 1000, "the message of NestingTooDeep names the limit");
  p.error(ParseErrorKind::NestingTooDeep, p.start_byte(position), p.end_byte(position));
}

// The operators whose runs make one node: `a + b + c` is BINARY_EXPR[a, +, b, +, c].
constexpr TokenSet CHAIN_OPERATORS{T::PLUS, T::STAR, T::PLUS_PERCENT, T::PLUS_PLUS, T::STAR_PERCENT};

constexpr TokenSet POSTFIX_STARTS = OPENERS | TokenSet{T::TRANSPOSE, T::DOT};

// The tokens after an operand at which no step starts, apart from the steps
// of a line break and a comma, which depend on the context: one test for the
// closers, separators and line breaks that follow most operands.
constexpr TokenSet STEPLESS =
    JUXTAPOSITION_STOPS - INFIX_OPERATORS - POSTFIX_STARTS - TokenSet{T::DO_KW, T::DOT_DOT_DOT, T::WHERE_KW, T::IDENT};

// The steps stay out of line: only the one that recurses is on the stack
// while an operand is parsed, which keeps deep nesting within the stack.
class ExpressionLoop {
 public:
  ExpressionLoop(Parser& p, uint8_t min_bp, const ParseContext& context) : p_(p), min_bp_(min_bp), context_(context) {}

  // Each step is tried only when the token after the operand can start it:
  // most operands are followed by a line break, a comma or a closer, and
  // then no step needs to look.
  Fragment run(Fragment lhs) {
    lhs_ = std::move(lhs);
    for (;;) {
      Next next = look_after_operand();
      if (!next.exists || ends_here(next.kind)) return std::move(lhs_);
      if (POSTFIX_STARTS.contains(next.kind)) {
        while (postfix_step(p_, lhs_, context_)) {
        }
        next = look_after_operand();
      }
      // Postfix forms and a further `do` apply to the whole `do` call:
      // `f(x) do y ... end[1]` indexes the call, not what follows it.
      if (next.exists && next.kind == T::DO_KW && do_step(p_, lhs_)) continue;
      if (!context_.no_juxtaposition && min_bp_ <= JUXTAPOSITION.left && next.adjacent &&
          !stops_juxtaposition(next.kind) && juxtaposition_step(p_, lhs_, context_))
        continue;
      if (!next.exists) return std::move(lhs_);
      T kind = next.kind;
      bool across_line = kind == T::NEWLINE && context_.newline_insensitive;
      if (min_bp_ < RANGE.right && kind == T::DOT_DOT_DOT && splat_step(p_, lhs_)) continue;
      if (!context_.no_where && min_bp_ <= WHERE.left && (kind == T::WHERE_KW || across_line) &&
          where_step(p_, lhs_, context_))
        continue;
      if (context_.statement_position && min_bp_ <= TUPLE.left && kind == T::COMMA &&
          bare_tuple_step(p_, lhs_, context_))
        continue;
      if (!context_.loop_variable && (kind == T::IDENT || across_line)) {
        StepResult word = word_operator_step();
        if (word == StepResult::Replaced) continue;
        if (word == StepResult::WholeResult) return std::move(lhs_);
      }
      if ((is_infix_operator(kind) || across_line) && binary_step() == StepResult::Replaced) continue;
      return std::move(lhs_);
    }
  }

 private:
  // The first token after the operand that is not inline trivia.
  struct Next {
    bool exists;
    T kind;
    bool adjacent;  // right after the operand, no trivia between
  };
  Next look_after_operand() {
    const std::vector<LexToken>& tokens = p_.in.tokens;
    Pos count = p_.count();
    Pos at = lhs_.end;
    while (at < count && is_inline_trivia(tokens[at].kind)) ++at;
    p_.record_peek(at);
    if (at >= count) return {false, T::WHITESPACE, false};
    return {true, tokens[at].kind, at == lhs_.end};
  }
  // Whether the token after the operand starts no step.
  bool ends_here(T kind) const {
    if (!STEPLESS.contains(kind)) return false;
    if (kind == T::NEWLINE) return !context_.newline_insensitive;
    if (kind == T::COMMA) return !(context_.statement_position && min_bp_ <= TUPLE.left);
    return true;
  }

  // `in` and `isa`, which are identifiers and never chain.
  [[gnu::noinline]] StepResult word_operator_step() {
    Pos i = lhs_.end;
    while (const LexToken* token = p_.token_at(i)) {
      if (!is_inline_trivia(token->kind)) break;
      ++i;
    }
    if (p_.is(i, T::NEWLINE)) {
      if (!context_.newline_insensitive) return StepResult::EndsHere;
      i = lhs_.end;
      while (const LexToken* token = p_.token_at(i)) {
        if (token->kind != T::WHITESPACE && token->kind != T::NEWLINE) break;
        ++i;
      }
    }
    if (!is_word_operator(p_, i)) return StepResult::EndsHere;
    if (min_bp_ > COMPARISON.left) return StepResult::EndsHere;
    OptFragment operand = parse_statement(p_.in, p_.next_non_trivia(i + 1), COMPARISON.right, context_);
    if (operand) {
      lhs_ = build_binary_node(SyntaxKind::BINARY_EXPR, std::move(lhs_), std::move(*operand));
      return StepResult::Replaced;
    }
    p_.error_at_token(ParseErrorKind::ExpectedRightHandSide, i);
    lhs_ = error_range_fragment(lhs_.start, through_line_end(p_, i + 1));
    return StepResult::WholeResult;
  }

  [[gnu::noinline]] StepResult binary_step() {
    auto peek = peek_infix_operator(p_, lhs_.end, context_.newline_insensitive);
    if (!peek) return StepResult::EndsHere;
    Pos op_pos = peek->position;
    T op = peek->kind;
    if (context_.loop_variable && op == T::UNICODE_COMPARISON_OP && p_.text_of(op_pos) == "\u2208")
      return StepResult::EndsHere;
    if (context_.space_sensitive && space_splits_operator(p_, lhs_.end, op_pos)) return StepResult::EndsHere;
    if (op == T::DOT && p_.is(p_.next_non_trivia(op_pos + 1), T::AT)) return qualified_macro_call(op_pos);
    bool comparison = is_comparison_operator_kind(op);
    if (context_.colon_terminated && !comparison && op == T::COLON) return StepResult::EndsHere;
    if (comparison) return comparison_chain(op_pos);
    if (op == T::COLON) return range(op_pos);
    if (CHAIN_OPERATORS.contains(op) && !has_operator_suffix(p_.text_of(op_pos))) return operator_chain(op_pos, op);
    if (op == T::QUESTION) return ternary_step(p_, lhs_, op_pos, min_bp_, context_);
    std::optional<BindingPower> power =
        is_assignment_operator(op) ? std::optional<BindingPower>(ASSIGNMENT) : binary_binding_power(op);
    if (!power || power->left < min_bp_) return StepResult::EndsHere;
    if (op == T::ARROW) arrow_parameters();
    return general_binary(op_pos, op, *power);
  }

  // `A.@m args`: the qualifier and the dot become part of the macro name.
  [[gnu::noinline]] StepResult qualified_macro_call(Pos dot) {
    Pos at = p_.next_non_trivia(dot + 1);
    Fragment call;
    call.start = lhs_.start;
    start_node(call.events, SyntaxKind::MACRO_CALL);
    start_node(call.events, SyntaxKind::MACRO_NAME);
    Pos lhs_end = lhs_.end;
    call.events.append(std::move(lhs_.events));
    push_token_range(call.events, lhs_end, at + 1);
    if (p_.is(at + 1, T::IDENT) && p_.is(at + 2, T::DOT) && p_.is(at + 3, T::IDENT))
      p_.error_before_token(ParseErrorKind::MisplacedMacroSigil, at);
    Pos name_end = parse_macro_name(p_, at + 1, call.events);
    finish_node(call.events);
    call.end = parse_macro_args(p_, name_end, call.events, context_);
    finish_node(call.events);
    lhs_ = std::move(call);
    return StepResult::Replaced;
  }

  [[gnu::noinline]] StepResult comparison_chain(Pos op_pos) {
    if (!binary_binding_power(p_.in.tokens[op_pos].kind)) invariant_failed("comparison binds");
    if (min_bp_ > COMPARISON.left) return StepResult::EndsHere;
    std::vector<OptFragment> operands;
    operands.reserve(4);  // most chains are one comparison: one allocation
    operands.push_back(std::move(lhs_));
    Chain chain = chain_operands(op_pos, COMPARISON.right, operands,
                                 [](Pos, T kind) { return is_comparison_operator_kind(kind); });
    SyntaxKind kind = chain.operators == 1 ? SyntaxKind::BINARY_EXPR : SyntaxKind::COMPARISON_EXPR;
    lhs_ = build_nary_node(kind, operands, chain.end);
    return StepResult::Replaced;
  }

  [[gnu::noinline]] StepResult range(Pos colon) {
    const LexToken* after = p_.token_at(colon + 1);
    if (after && (after->kind == T::LT || after->kind == T::GT)) {
      if (min_bp_ > RANGE.left || built_colon_comparison_) return StepResult::EndsHere;
      built_colon_comparison_ = true;
      p_.error_before_token(ParseErrorKind::InvalidOperator, colon);
      OptFragment operand = parse_statement(p_.in, p_.next_non_trivia(colon + 2), RANGE.right, context_);
      if (operand) {
        lhs_ = build_binary_node(SyntaxKind::BINARY_EXPR, std::move(lhs_), std::move(*operand));
      } else {
        p_.error(ParseErrorKind::ExpectedRightHandSide, p_.start_byte(colon), p_.end_byte(colon + 1));
        OptFragment operands[1] = {std::move(lhs_)};
        lhs_ = build_nary_node(SyntaxKind::BINARY_EXPR, operands, colon + 2);
      }
      return StepResult::Replaced;
    }
    if (min_bp_ > RANGE.left || built_colon_comparison_) return StepResult::EndsHere;
    OptFragment first = std::move(lhs_);
    OptFragment middle;
    for (;;) {
      OptFragment operand;
      if (!newline_follows(p_, colon, context_))
        operand = parse_statement(p_.in, p_.next_non_trivia(colon + 1), RANGE.right, context_);
      if (!operand) {
        p_.error_at_token(ParseErrorKind::ExpectedRightHandSide, colon);
        OptFragment operands[2] = {std::move(first), std::move(middle)};
        SyntaxKind kind = operands[1] ? SyntaxKind::RANGE_EXPR : SyntaxKind::BINARY_EXPR;
        lhs_ = build_nary_node(kind, operands, colon + 1);
        return StepResult::Replaced;
      }
      Pos operand_end = operand->end;
      if (!middle) {
        middle = std::move(operand);
      } else {
        OptFragment operands[3] = {std::move(first), std::move(middle), std::move(operand)};
        first = build_nary_node(SyntaxKind::RANGE_EXPR, operands);
        middle.reset();
      }
      std::optional<Pos> next = next_chain_operator(operand_end, [](Pos, T kind) { return kind == T::COLON; });
      if (!next) break;
      colon = *next;
    }
    lhs_ =
        middle ? build_binary_node(SyntaxKind::BINARY_EXPR, std::move(*first), std::move(*middle)) : std::move(*first);
    return StepResult::Replaced;
  }

  [[gnu::noinline]] StepResult operator_chain(Pos op_pos, T op) {
    std::optional<BindingPower> power = binary_binding_power(op);
    if (!power) invariant_failed("arith binds");
    if (power->left < min_bp_) return StepResult::EndsHere;
    std::vector<OptFragment> operands;
    operands.push_back(std::move(lhs_));
    Chain chain = chain_operands(op_pos, power->right, operands, [&](Pos position, T kind) {
      return kind == op && !has_operator_suffix(p_.text_of(position));
    });
    lhs_ = build_nary_node(SyntaxKind::BINARY_EXPR, operands, chain.end);
    return StepResult::Replaced;
  }

  // The operator after the operand that ends at `operand_end` when it goes on
  // with a chain: `continues` takes it, and no space splits it off as a
  // prefix of what follows.
  template <class Continues>
  std::optional<Pos> next_chain_operator(Pos operand_end, Continues continues) {
    auto next = peek_infix_operator(p_, operand_end, context_.newline_insensitive);
    if (!next || !continues(next->position, next->kind) ||
        (context_.space_sensitive && space_splits_operator(p_, operand_end, next->position)))
      return std::nullopt;
    return next->position;
  }

  struct Chain {
    size_t operators = 0;
    std::optional<Pos> end;  // after the operator that misses its operand (reported)
  };
  // The operands after the operator at `op_pos`, each parsed at `right`, for
  // as long as the operator after one goes on with the chain. Inlined into
  // the steps, whose frames stay as they are while the operands recurse.
  template <class Continues>
  [[gnu::always_inline]] Chain chain_operands(Pos op_pos, uint8_t right, std::vector<OptFragment>& operands,
                                              Continues continues) {
    Chain chain;
    for (;;) {
      if (!binary_binding_power(p_.in.tokens[op_pos].kind)) invariant_failed("chain operator binds");
      OptFragment operand = parse_statement(p_.in, p_.next_non_trivia(op_pos + 1), right, context_);
      ++chain.operators;
      if (!operand) {
        p_.error_at_token(ParseErrorKind::ExpectedRightHandSide, op_pos);
        chain.end = op_pos + 1;
        return chain;
      }
      Pos operand_end = operand->end;
      operands.push_back(std::move(operand));
      std::optional<Pos> next = next_chain_operator(operand_end, continues);
      if (!next) return chain;
      op_pos = *next;
    }
  }

  // `(x) -> x` takes its parameters as a tuple: the parentheses' node
  // becomes TUPLE_EXPR unless it holds a `where`.
  void arrow_parameters() {
    EventList& events = lhs_.events;
    if (events.empty() || events[0].tag != Event::Start) return;
    if (events[0].kind != SyntaxKind::PAREN_EXPR && events[0].kind != SyntaxKind::PAREN_BLOCK) return;
    for (size_t i = 1; i < events.size(); ++i) {
      if (!events[i].begins_node() || events[i].kind == SyntaxKind::PAREN_EXPR) continue;
      if (events[i].kind == SyntaxKind::WHERE_EXPR) return;
      break;
    }
    events[0].kind = SyntaxKind::TUPLE_EXPR;
  }

  [[gnu::noinline]] StepResult general_binary(Pos op_pos, T op, BindingPower power) {
    if (INVALID_OPERATORS.contains(op)) report_invalid_operator(p_, op_pos);
    Pos q = p_.next_non_trivia(op_pos + 1);
    OptFragment operand;
    if (op == T::DOT) {
      ParseContext field = context_;
      field.keywords_as_names = true;
      operand = parse_atom(p_, q, field);
    } else {
      ParseContext right = context_;
      right.no_juxtaposition = false;
      // The body of `->` takes no bare comma: `x -> a, b` is a tuple of the
      // function and `b`, while `x = a, b` assigns the tuple.
      if (op == T::ARROW) right.statement_position = false;
      operand = parse_statement(p_.in, q, power.right, right);
    }
    if (!operand) {
      p_.error_at_token(ParseErrorKind::ExpectedRightHandSide, op_pos);
      OptFragment operands[1] = {std::move(lhs_)};
      lhs_ = build_nary_node(binary_node_kind(op), operands, q);
      return StepResult::Replaced;
    }
    if (op == T::COLON_COLON && !context_.no_where && !context_.function_signature) {
      auto next = peek_infix_operator(p_, operand->end, context_.newline_insensitive);
      if (next && next->kind == T::WHERE_KW)
        operand = parse_where_bounds(p_, std::move(*operand), next->position, context_);
    }
    if (op == T::DOT && op_pos > lhs_.end)
      p_.error(ParseErrorKind::WhitespaceBeforeDot, p_.end_byte(op_pos), p_.end_byte(op_pos));
    lhs_ = build_binary_node(binary_node_kind(op), std::move(lhs_), std::move(*operand));
    return StepResult::Replaced;
  }

  Parser& p_;
  uint8_t min_bp_;
  const ParseContext& context_;
  Fragment lhs_;
  bool built_colon_comparison_ = false;  // a `:<` or `:>` form in this call
};

// Kept out of parse_statement, through which every level of nesting passes:
// the loop's many locals would otherwise enlarge each of those frames.
[[gnu::noinline]] Fragment continue_expression(Parser& p, uint8_t min_bp, const ParseContext& context,
                                               Fragment&& primary) {
  return ExpressionLoop(p, min_bp, context).run(std::move(primary));
}

// The expression that continues from its first operand, if there is one.
OptFragment expression_from(Parser& p, uint8_t min_bp, const ParseContext& context, OptFragment primary) {
  if (!primary) return std::nullopt;
  return continue_expression(p, min_bp, context, std::move(*primary));
}

}  // namespace

OptFragment parse_statement(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context) {
  DepthGuard depth(in);
  Parser p(in);
  if (depth.too_deep()) {
    report_too_deep(p, position);
    return std::nullopt;
  }
  if (!in.memo.entries.empty())
    if (OptFragment recalled = recall_parse(in, position, min_bp, context)) return recalled;
  // Most statements and operands start with a plain name: straight to the atom.
  const LexToken* first = p.token_at(position);
  if (first && first->kind == TokenKind::IDENT && !may_be_contextual_word(first->end - first->start))
    return expression_from(p, min_bp, context, parse_atom(p, position, context));
  StatementStart start = dispatch_statement(p, position, context);
  if (start.role == StatementStart::Whole) return std::move(start.fragment);
  return expression_from(
      p, min_bp, context,
      start.role == StatementStart::Primary ? std::move(start.fragment) : parse_atom(p, position, context));
}

}  // namespace quelm::syntax::grammar
