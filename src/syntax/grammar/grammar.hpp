#pragma once
// The entry points of the recursive-descent grammar, by area. Every function
// takes the position at which it starts and never skips trivia before it
// unless it says so; it returns the position after what it consumed, or a
// fragment, and reports problems to the error list without ever failing.
//
//   expr.cpp           parse_statement, the expression loop, binary operators
//   expr_build.cpp     build_nary_node, binary_node_kind, parse_where_bounds
//   binding_powers.cpp operator classes and binding powers
//   atoms.cpp          parse_atom, prefix operators, parse_dollar_atom
//   postfix.cpp        postfix brackets, do check, juxtaposition, splat, where,
//                      bare tuples
//   ternary.cpp        cond ? a : b
//   calls.cpp          argument lists and postfix bracket chains
//   parens.cpp         parentheses, tuples, blocks in parentheses
//   strings.cpp        string and command literals, interpolation, `:` quotes
//   arrays.cpp         brackets, concatenation, comprehensions, generators
//   macros.cpp         macro names and arguments, nonstandard identifiers
//   imports.cpp        import, using, export, public
//   stray_tokens.cpp   reports of tokens at which nothing starts
//   structural.cpp     statement dispatch, blocks, control flow, keyword
//                      statements
//   definitions.cpp    function, macro, struct, abstract, primitive, module

#include <optional>
#include <span>
#include <vector>

#include "syntax/grammar/core.hpp"
#include "syntax/grammar/token_sets.hpp"

namespace quelm::syntax::grammar {

// ----- expressions

// One statement or expression from `position` at a minimum binding power.
OptFragment parse_statement(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context);

// kind[left, the tokens between, right].
Fragment build_binary_node(SyntaxKind kind, Fragment&& left, Fragment&& right);
// kind[operand 1, tokens between, operand 2, ...]; stops at the first absent
// operand; with `end`, the tokens up to `end` close the node.
Fragment build_nary_node(SyntaxKind kind, std::span<OptFragment> operands, std::optional<Pos> end = std::nullopt);
SyntaxKind binary_node_kind(TokenKind kind);
// The bounds after the `where` at `where`; `lhs` is what stands before it.
Fragment parse_where_bounds(Parser& p, Fragment&& lhs, Pos where, const ParseContext& context);

// ----- atoms

OptFragment parse_atom(Parser& p, Pos start, const ParseContext& context);
Fragment parse_dollar_atom(Parser& p, Pos dollar);
struct ParenFollows {
  bool follows;
  Pos stopped_at;
};
// After the token at `position`: whether a `(` follows that the token may
// take, and where the skip over trivia stopped. Newline-insensitive and
// space-sensitive contexts skip differently.
ParenFollows paren_follows(Parser& p, Pos position, const ParseContext& context);
// Whether a line break follows the token at `position` where it ends an
// expression (never in a newline-insensitive context that is not also
// space-sensitive).
bool newline_follows(Parser& p, Pos position, const ParseContext& context);
bool looks_like_call_args(Parser& p, Pos paren);

// ----- postfix and adjacency steps of the expression loop (postfix.cpp)

// Each returns whether it replaced `lhs`.
bool postfix_step(Parser& p, Fragment& lhs, const ParseContext& context);
bool do_step(Parser& p, Fragment& lhs);
bool juxtaposition_step(Parser& p, Fragment& lhs, const ParseContext& context);
bool splat_step(Parser& p, Fragment& lhs);
bool where_step(Parser& p, Fragment& lhs, const ParseContext& context);
bool bare_tuple_step(Parser& p, Fragment& lhs, const ParseContext& context);

// ----- ternary (ternary.cpp)

enum class StepResult : uint8_t {
  Replaced,     // lhs was replaced: start a new pass
  EndsHere,     // the expression ends before the operator
  WholeResult,  // lhs now holds the result of the whole parse_statement call
};
StepResult ternary_step(Parser& p, Fragment& lhs, Pos question, uint8_t min_bp, const ParseContext& context);

// ----- calls and lists (calls.cpp)

// `first_element`, when given, is the list's first element already parsed in
// the list's own context (see can_hand_over_first_element); the list takes it
// instead of parsing that place again.
// Of `context`, the list reads `end_marker` and `generator`, which carry into
// its elements.
Fragment parse_arg_list(Parser& p, Pos open, TokenKind closer, SyntaxKind list_kind, const ParseContext& context,
                        OptFragment first_element = std::nullopt);
// The context of a bracketed list opened in `context`: `for` may follow its
// elements, and `end` marks as it does outside.
inline ParseContext bracket_list_context(const ParseContext& context) {
  return {.generator = true, .end_marker = context.end_marker};
}
// The context of a list's elements, in a list whose own context is `list`:
// newlines are whitespace, `for` may follow an element as `list` says, and
// `end` and `begin` mark the ends of what an index indexes (`a[end]`).
ParseContext list_element_context(const ParseContext& list, TokenKind closer, SyntaxKind list_kind);
// Whether the element parsed at `first` may be handed to parse_arg_list: the
// list parses a keyword argument `k = v` differently, and skips a `,`, `;`,
// closer or `end` there without parsing.
bool can_hand_over_first_element(Parser& p, Pos first, TokenKind closer);
// The same for an element parsed in a context that differs from the list's
// only in how whitespace and newlines count: it parses alike when it has none
// of them up to the `,`, closer or end of input right after it.
bool parses_alike_without_trivia(Parser& p, Pos first, Pos element_end, TokenKind closer);
// A bracket after `callee` in `context`, of which only `end_marker` counts.
Fragment parse_call_chain(Parser& p, Fragment&& callee, Pos open, TokenKind closer, SyntaxKind kind,
                          const ParseContext& context);
Fragment parse_postfix_opener(Parser& p, Fragment&& callee, Pos open, TokenKind closer, SyntaxKind kind,
                              const ParseContext& context, OptFragment first_element = std::nullopt);
Fragment typed_matrix_fragment(Fragment&& left, Pos gap_end, Fragment&& right);

// ----- parentheses (parens.cpp)

// Of `context`, reads `end_marker` and `generator`, which carry inside.
Fragment parse_parenthesized(Parser& p, Pos open, const ParseContext& context);
bool is_paren_block(Parser& p, Pos open);

// ----- strings (strings.cpp)

// At a STRING_PREFIX, STRING_DELIM_OPEN or CMD_DELIM_OPEN token.
Fragment parse_string_literal(Parser& p, Pos start);
// Where a `$` interpolates: a string reports `$(a, b)`, code takes it.
enum class InterpolationPlace : uint8_t { Code, String };
// At a DOLLAR token; appends the interpolation and returns the position after it.
Pos parse_interpolation(Parser& p, EventList& events, Pos dollar, InterpolationPlace place);
// What the `:` at `colon` quotes, in `context`: with `keywords_as_names`, a
// block keyword after whitespace is quoted too; `end_marker`,
// `newline_insensitive` and `generator` carry into the quoted form.
OptFragment parse_colon_quote(Parser& p, Pos colon, const ParseContext& context);

// ----- arrays and comprehensions (arrays.cpp)

struct BracketKinds {
  SyntaxKind list;           // VECT_EXPR or BRACES
  SyntaxKind concatenation;  // MATRIX_EXPR or BRACESCAT_EXPR
  SyntaxKind comprehension;  // COMPREHENSION or BRACES_COMPREHENSION
};
// The context of each cell of a concatenation, and of the first element of
// any bracket form: whitespace separates cells, newlines count.
ParseContext cell_context(bool end_marker);
// Of `context`, the bracket reads `end_marker`.
Fragment parse_bracket(Parser& p, Pos open, TokenKind closer, BracketKinds kinds, const ParseContext& context);
OptFragment parse_semicolon_only(Parser& p, Pos open, Pos after_trivia);
Fragment parse_concatenation(Parser& p, Pos open, Fragment&& first, BracketKinds kinds, TokenKind closer,
                             const ParseContext& context);
// What a comprehension does with tokens after its clauses that are not its
// closer: end before them (unclosed), or keep them in an ERROR when its
// closer follows them.
enum class AfterClauses : uint8_t { EndsBefore, JunkUpToCloser };
Fragment parse_comprehension(Parser& p, Pos open, Fragment&& first, SyntaxKind kind, TokenKind closer,
                             AfterClauses after = AfterClauses::EndsBefore);
Pos parse_generator_clauses(Parser& p, Pos position, EventList& events);

// ----- macros (macros.cpp)

bool is_nonstandard_identifier_start(Parser& p, Pos position);
// Appends the nonstandard identifier and returns the position after it.
std::optional<Pos> parse_nonstandard_identifier(Parser& p, Pos position, EventList& events);
// After the `@`: appends the name tokens into the MACRO_NAME's events.
Pos parse_macro_name(Parser& p, Pos position, EventList& events);
// Of `context`, the arguments read `newline_insensitive` and `generator`.
Pos parse_macro_args(Parser& p, Pos position, EventList& events, const ParseContext& context);
// MACRO_NAME[`@`, name] at an AT token.
Pos parse_simple_macro_name(Parser& p, Pos at, EventList& events);

// ----- imports and exports (imports.cpp)

Fragment parse_import_statement(Parser& p, Pos keyword, SyntaxKind kind);
Fragment parse_export_statement(Parser& p, Pos keyword, SyntaxKind kind);

// ----- statements (structural.cpp, definitions.cpp)

// What the statement dispatch found at the start of an expression.
struct StatementStart {
  enum Role : uint8_t {
    None,     // nothing here: parse an atom
    Whole,    // a statement that is the whole result of parse_statement
    Primary,  // a construct the expression loop continues from
  };
  Role role = None;
  OptFragment fragment;
};
StatementStart dispatch_statement(Parser& p, Pos position, const ParseContext& context);
// Whether an identifier of this length may be a contextual word that starts
// a statement ("public", "abstract", "primitive", "typegroup"); other names
// start a plain expression.
inline bool may_be_contextual_word(size_t length) { return length >= 6 && length <= 9; }

// The `do` block after `expression` (at the DO_KW at `do_position`).
Fragment parse_do_block(Parser& p, Fragment&& expression, Pos do_position);

bool at_statement_end(Parser& p, Pos position);

// What a block takes besides one statement a line.
struct BlockOptions {
  bool public_allowed = false;  // `public` starts a statement, as in a module
  bool docstrings = false;      // a plain string and the statement it documents share a line
};
// Appends BLOCK[...] from `position`; returns the position of the token that
// ended the block, one of the kinds in `stops`.
Pos parse_block(Parser& p, EventList& events, Pos position, const TokenSet& stops, BlockOptions options = {});
// Closes an end-terminated construct opened by the keyword at `opener`.
Pos expect_end(Parser& p, EventList& events, Pos position, Pos opener);
// The bindings of a `for` loop, or of a generator or comprehension, which
// run across line breaks.
enum class BindingsOf : uint8_t { Loop, Generator };
// Comma-separated loop bindings.
Pos parse_for_bindings(Parser& p, EventList& events, Pos position, BindingsOf owner);

// ----- stray tokens (stray_tokens.cpp)

// Reports a token that the grammar keeps where it stands because nothing
// starts there (`--` in `f(--x)`, `,` in `, x`), by what it is.
void report_stray_token(Parser& p, Pos position);
// "invalid operator `--`" over the token: `**`, `--` and their dotted forms.
void report_invalid_operator(Parser& p, Pos position);

// ----- operator classes and binding powers (binding_powers.cpp)

bool is_word_operator(Parser& p, Pos position);
struct InfixPeek {
  Pos position;
  TokenKind kind;
};
std::optional<InfixPeek> peek_infix_operator(Parser& p, Pos position, bool across_newlines);
bool space_splits_operator(Parser& p, Pos after_operand, Pos operator_position);
// Whether the last character of an operator's text is a suffix: `+₁`.
bool ends_with_operator_suffix(std::string_view text);
bool is_number_fragment(const Parser& p, const Fragment& fragment);
bool is_paren_block_construct(const Fragment& fragment);
// A string literal without prefix: what may be a docstring.
bool is_plain_string_fragment(const ParseInput& in, const Fragment& fragment);
bool is_block_construct_kind(SyntaxKind kind);
inline bool is_number_kind(TokenKind kind) { return NUMBERS.contains(kind); }

}  // namespace quelm::syntax::grammar
