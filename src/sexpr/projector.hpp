#pragma once
// The projection's machinery, shared by the files of this folder: one
// Projector per `to_sexpr` call holds the parse errors (indexed for the
// lookups by offset) and renders node after node. Each construct's rules live
// in the file named after it:
//
//   frame.cpp       dispatch, lists, element helpers, identifiers, operator
//                   spellings, NAME, var"...", CONDITION, ERROR
//   operators.cpp   infix, prefix, postfix, comparisons, ranges, assignments,
//                   arrows, ternaries, juxtaposition, `::`, `where`, parens,
//                   calls and argument lists
//   literals.cpp    numbers, characters, strings, commands, interpolation
//   macro_calls.cpp macro calls and macro names
//   blocks.cpp      blocks and control flow
//   definitions.cpp definitions, modules, imports and exports
//   arrays.cpp      tuples, arrays, concatenation and comprehensions

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/stack_room.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::sexpr {

// The projection is written in the syntax library's vocabulary throughout.
using namespace syntax;

// The first child node of `parent` of this kind; none when there is none.
SyntaxNode first_child_of(const SyntaxNode& parent, SyntaxKind kind);

// A keyword other than the literals `true` and `false`.
inline bool is_word_keyword(SyntaxKind kind) {
  return is_keyword(kind) && kind != SyntaxKind::TRUE_KW && kind != SyntaxKind::FALSE_KW;
}

using Texts = std::vector<std::string>;

enum class OperatorClass : uint8_t { Plain, Syntactic, Dot, Dotted };
struct OperatorSpelling {
  OperatorClass op_class;
  std::string_view text;
};

// The parse errors, by kind and offsets only.
class ErrorTable {
 public:
  explicit ErrorTable(std::span<const ParseError> errors);
  // Rows of `kind` with start == end == offset.
  size_t count_zero_width(ParseErrorKind kind, uint32_t offset) const;
  bool zero_width(ParseErrorKind kind, uint32_t offset) const { return count_zero_width(kind, offset) > 0; }
  // A row of `kind` starting at `offset`, whatever its end.
  bool starts_at(ParseErrorKind kind, uint32_t offset) const;
  size_t count_starting_at(ParseErrorKind kind, uint32_t offset) const;  // rows of `kind` starting at `offset`
  // A row of one of `kinds` with start >= range.start and end <= range.end.
  bool any_inside(std::initializer_list<ParseErrorKind> kinds, TextRange range) const;

 private:
  struct Row {
    uint32_t start, end;
    uint8_t kind;
    uint32_t order;
  };
  std::vector<Row> rows_;  // sorted by start, then order
};

bool is_insignificant_kind(SyntaxKind kind);
bool is_operator_kind(SyntaxKind kind);
OperatorSpelling operator_spelling(SyntaxKind kind);
std::string normalize_identifier(std::string_view text);
std::string normalize_operator_text(std::string_view text);
std::string unescape_raw_content(std::string_view text);
std::string sexpr_list(std::string_view head, Texts items);
bool ends_with_suffix_char(std::string_view text);
// The pieces of a format string joined in order. Also keeps g++ 12 from its
// false -Wrestrict alarm on `"literal" + temporary`.
inline std::string concat(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  for (std::string_view part : parts) out += part;
  return out;
}

class Projector {
 public:
  explicit Projector(std::span<const ParseError> errors) : errors(errors) {}

  ErrorTable errors;

  // ----- frame
  std::string node(const SyntaxNode& node);
  std::string dispatch(const SyntaxNode& node);
  std::vector<SyntaxNode> child_nodes(const SyntaxNode& node);
  Texts children(const SyntaxNode& node);
  Texts nodes(std::span<const SyntaxNode> nodes);
  std::vector<SyntaxElement> significant_elements(const SyntaxNode& node);
  std::optional<std::string> first_operator_text(std::span<const SyntaxElement> elements);
  std::optional<std::string> element(const SyntaxElement& element);
  std::optional<std::string> element_name_or_sexpr(const SyntaxElement& element);
  std::string elements(std::span<const SyntaxElement> elements);
  std::string name_atom(const SyntaxNode& node);
  std::string string_content_text(const SyntaxNode& node);
  Texts annotate_unterminated(const SyntaxNode& literal, Texts children);
  std::optional<std::string> error_keyword(const SyntaxNode& node);
  bool error_t_in_range(const SyntaxNode& node);
  std::string error_list(std::string_view head, const SyntaxNode& node);
  std::optional<std::string> error_element(const SyntaxElement& element);
  std::string nonstandard_identifier(const SyntaxNode& node);
  std::string condition(const SyntaxNode& node);
  std::string error_node(const SyntaxNode& node);

  // ----- operators, calls and arguments
  std::optional<SyntaxToken> first_operator_token(const SyntaxNode& node);
  std::vector<std::string_view> operator_token_texts(const SyntaxNode& node);
  bool rhs_error_at(TextRange range);
  std::optional<std::string> infix_call_string(const SyntaxToken& op, const std::string& left,
                                               const std::string& right);
  std::string first_child_sexpr(const SyntaxNode& node);
  bool has_trailing_comma(const SyntaxNode& list);
  Texts argument_list_items(const SyntaxNode& list);
  std::string keyword_arg(const SyntaxNode& node);
  std::string parameters(const SyntaxNode& node);
  Texts paren_block_items(const SyntaxNode& node);
  bool is_short_function_lhs(const SyntaxNode& node);
  std::string binary_expr(const SyntaxNode& node);
  // The left operand of one level of a binary chain: a mark in the level's
  // text, which binary_expr replaces by the operand's own text.
  class LeftOperand {
   public:
    static constexpr std::string_view MARK = "\x01<left>\x01";
    std::string text() {
      used_ = true;
      return std::string(MARK);
    }
    bool used() const { return used_; }

   private:
    bool used_ = false;
  };
  std::string binary_level(const SyntaxNode& node, const std::vector<SyntaxNode>& operands, LeftOperand& left);
  std::string unary_expr(const SyntaxNode& node);
  std::string postfix(const SyntaxNode& node);
  std::string comparison(const SyntaxNode& node);
  std::string range_expr(const SyntaxNode& node);
  std::string assignment(const SyntaxNode& node);
  std::string arrow(const SyntaxNode& node);
  std::string ternary(const SyntaxNode& node);
  std::string juxtapose(const SyntaxNode& node);
  std::string type_annotation(const SyntaxNode& node);
  std::string where(const SyntaxNode& node);
  std::string paren_expr(const SyntaxNode& node);
  std::string operator_atom(const SyntaxNode& node);
  std::string call_like(std::string head, const SyntaxNode& node);
  std::string dot_call(const SyntaxNode& node);
  std::string splat(const SyntaxNode& node);
  std::string paren_block(const SyntaxNode& node);

  // ----- literals, characters and strings
  std::string literal(const SyntaxNode& node);
  std::string char_atom(const SyntaxToken& token);
  std::string string_literal(const SyntaxNode& node);
  std::string cmd_literal(const SyntaxNode& node);
  std::string interpolation(const SyntaxNode& node);
  std::string interpolation_content(const SyntaxNode& node, bool error_mode);

  // ----- macro calls
  std::string macro_call(const SyntaxNode& node);
  std::string macro_name(const SyntaxNode& node);
  std::string broadcast_macro_call(const SyntaxNode& node);

  // ----- blocks and control flow
  std::string if_expr(const SyntaxNode& node);
  std::string while_expr(const SyntaxNode& node);
  std::string for_expr(const SyntaxNode& node);
  std::string let_expr(const SyntaxNode& node);
  std::string try_expr(const SyntaxNode& node);
  std::string do_expr(const SyntaxNode& node);
  std::string begin_block(const SyntaxNode& node);
  std::string quote_expr(const SyntaxNode& node);
  std::string typegroup(const SyntaxNode& node);
  std::string return_expr(const SyntaxNode& node);
  std::string jump(std::string_view head, const SyntaxNode& node);
  std::string declaration(std::string_view head, const SyntaxNode& node);
  std::string const_stmt(const SyntaxNode& node);
  void append_missing_end_marks(const SyntaxNode& node, Texts& items);
  std::string body_block(const SyntaxNode& node);

  // ----- definitions, modules and imports
  std::string signature(const SyntaxNode& node);
  std::string struct_def(const SyntaxNode& node);
  std::string abstract_def(const SyntaxNode& node);
  std::string primitive_def(const SyntaxNode& node);
  std::string module_def(const SyntaxNode& node);
  std::string export_stmt(const SyntaxNode& node);
  std::string public_stmt(const SyntaxNode& node);
  std::string import_stmt(std::string_view head, const SyntaxNode& node);
  std::string import_path(const SyntaxNode& node);
  std::string import_alias(const SyntaxNode& node);
  std::string quote_symbol(const SyntaxNode& node);
  std::string function_def(std::string_view head, const SyntaxNode& node);

  // ----- arrays, concatenation and comprehensions
  std::string bracketed_list(std::string_view head, const SyntaxNode& node);
  std::string matrix(const SyntaxNode& node);
  std::string typed_matrix(const SyntaxNode& node);
  std::string bracescat(const SyntaxNode& node);
  std::string generator(const SyntaxNode& node);
  std::string comprehension(std::string_view head, const SyntaxNode& node);
  std::string typed_comprehension(const SyntaxNode& node);
  std::string iteration(const SyntaxNode& node);
};

// "(unsupported KIND)".
std::string unsupported(SyntaxKind kind);

}  // namespace quelm::sexpr
