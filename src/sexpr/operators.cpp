// Operators, calls and arguments.
//
//   a + b       (call-i a + b)        a .+ b   (dotcall-i a + b)
//   a.b         (. a b)               a && b   (&& a b)
//   f(x) = x    (function-= (call f x) x)
//   f(a; k=1)   (call f a (parameters (= k 1)))

#include "common/utf8.hpp"
#include "sexpr/projector.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::sexpr {
namespace {

using K = SyntaxKind;

std::string call_i(const std::string& left, std::string_view op, const std::string& right) {
  return "(call-i " + left + " " + std::string(op) + " " + right + ")";
}

// `op` must come without its leading dot, because the head already says that the call is dotted.
std::string dotcall_i(const std::string& left, std::string_view op, const std::string& right) {
  return "(dotcall-i " + left + " " + std::string(op) + " " + right + ")";
}

// A dotted operator text: at least two bytes, a leading "." and no second ".".
bool is_dotted_text(std::string_view text) { return text.size() >= 2 && text[0] == '.' && text[1] != '.'; }

// The operator as a value of its own, not applied to anything: `+` stays `+`, while a dotted one
// is wrapped, as in `(. +)`. BANG is answered before the table is asked.
std::string operator_atom_text(K kind) {
  if (kind == K::BANG) return "!";
  OperatorSpelling spelling = operator_spelling(kind);
  switch (spelling.op_class) {
    case OperatorClass::Plain:
    case OperatorClass::Syntactic: return std::string(spelling.text);
    case OperatorClass::Dot: return ".";
    case OperatorClass::Dotted: return "(. " + std::string(spelling.text) + ")";
  }
  return {};
}

// The separator depends on what has been written so far, so no space stands before the first text
// or after the last.
std::string join(const std::vector<std::string_view>& texts) {
  std::string out;
  for (std::string_view text : texts) {
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

}  // namespace

// Finds the last whole character, not the last byte. In `+₁` (bytes 2B E2 82 81) the scan starts
// at 81, steps back over the continuation bytes 81 and 82 and stops at E2, so the suffix test sees
// all of `₁`.
bool ends_with_suffix_char(std::string_view text) {
  // Without this, `size() - 1` would wrap around on an empty text.
  if (text.empty()) return false;
  size_t start = text.size() - 1;
  while (start > 0 && utf8::is_continuation(static_cast<unsigned char>(text[start]))) --start;
  return has_operator_suffix(text.substr(start));
}

// Looks at the direct children only, so an operator inside a nested operand is not mistaken for
// this node's own.
std::optional<SyntaxToken> Projector::first_operator_token(const SyntaxNode& n) {
  for (const SyntaxElement& child : n.children_with_tokens())
    if (child.is_token() && is_operator_kind(child.kind())) return child.as_token();
  return std::nullopt;
}

// The results are views of the token texts, not copies, and must not outlive them.
std::vector<std::string_view> Projector::operator_token_texts(const SyntaxNode& n) {
  std::vector<std::string_view> out;
  for (const SyntaxElement& child : n.children_with_tokens())
    if (child.is_token() && is_operator_kind(child.kind())) out.push_back(child.as_token().text());
  return out;
}

// Only the start is compared, so the error row must begin exactly where the operator token begins;
// its end plays no part.
bool Projector::rhs_error_at(TextRange range) {
  return errors.starts_at(ParseErrorKind::ExpectedRightHandSide, range.start);
}

// Takes both operands as finished text and picks the form from the operator. An empty result means
// a plain `.`, which is no call: binary_level then writes `(. a b)` itself, with any whitespace
// mark.
std::optional<std::string> Projector::infix_call_string(const SyntaxToken& op, const std::string& left,
                                                        const std::string& right) {
  std::string_view text = op.text();
  // These two kinds use their source text as the head, with no `call-i` around it.
  if (op.kind() == K::COLON_EQ || op.kind() == K::UNICODE_ASSIGN_OP)
    return "(" + std::string(text) + " " + left + " " + right + ")";
  // One kind stands for many operators here, so the text has to tell whether it is dotted. The dot
  // is cut off before normalizing.
  if (op.kind() == K::UNICODE_OP) {
    if (!text.empty() && text[0] == '.') return dotcall_i(left, normalize_operator_text(text.substr(1)), right);
    return call_i(left, normalize_operator_text(text), right);
  }
  OperatorSpelling spelling = operator_spelling(op.kind());
  // The table knows an operator by its kind alone and would lose the suffix, so this test comes
  // before the table's spelling is used. `a .+₁ b` gives `(dotcall-i a +₁ b)`.
  if (ends_with_suffix_char(text)) {
    if (spelling.op_class == OperatorClass::Dotted) {
      // The fallback to the text's size keeps `substr` in range if nothing but dots were found.
      size_t dots = text.find_first_not_of('.');
      return dotcall_i(left, text.substr(dots == std::string_view::npos ? text.size() : dots), right);
    }
    return call_i(left, text, right);
  }
  switch (spelling.op_class) {
    case OperatorClass::Plain: return call_i(left, spelling.text, right);
    case OperatorClass::Syntactic: return "(" + std::string(spelling.text) + " " + left + " " + right + ")";
    case OperatorClass::Dotted: return dotcall_i(left, spelling.text, right);
    case OperatorClass::Dot: return std::nullopt;
  }
  return std::nullopt;
}

// Gives an empty string when there is no child node, so callers may place the result without a
// check of their own.
std::string Projector::first_child_sexpr(const SyntaxNode& n) {
  SyntaxNode first = n.first_child();
  return first ? node(first) : std::string();
}

// A left-deep chain (`a - a - ... - a`, `a.b.b...`) nests one BINARY_EXPR per
// operator. Projected level by level, every level would copy the text of all
// the levels inside it, which is quadratic in the depth; instead the levels
// that put their left operand's text between a prefix and a suffix are taken
// down the chain in a loop, and the text is put together once.
std::string Projector::binary_expr(const SyntaxNode& n) {
  // For `a - b - c` the outer level gives `(call-i <left> - c)` and the next `(call-i <left> -
  // b)`. The prefixes add up to `(call-i (call-i `, the inner text is `a`, and the suffixes are `
  // - c)` and ` - b)`. Written innermost first, they close to `(call-i (call-i a - b) - c)`.
  std::string prefixes;
  std::vector<std::string> suffixes;
  SyntaxNode level = n;
  std::string inner;
  while (true) {
    std::vector<SyntaxNode> operands = child_nodes(level);
    LeftOperand left;
    std::string text = binary_level(level, operands, left);
    // A level that never asked for its left operand is already complete, with nothing left to fill
    // in, so the descent ends with it.
    if (!left.used()) {
      inner = std::move(text);
      break;
    }
    // Only fixed heads stand before the left operand, so the first mark is it.
    size_t at = text.find(LeftOperand::MARK);
    prefixes.append(text, 0, at);
    suffixes.push_back(text.substr(at + LeftOperand::MARK.size()));
    // binary_level asks for the left operand only after checking that there is one, so
    // `operands[0]` exists here. Only a nested BINARY_EXPR continues the loop; another kind is
    // projected on the spot and becomes the innermost text.
    if (operands[0].kind() != K::BINARY_EXPR) {
      inner = node(operands[0]);
      break;
    }
    level = operands[0];
  }
  std::string out = std::move(prefixes);
  out += inner;
  // The suffixes were collected from the outside in, but the innermost level has to close first.
  for (auto suffix = suffixes.rbegin(); suffix != suffixes.rend(); ++suffix) out += *suffix;
  return out;
}

// Writes one level of the chain. Where the left operand belongs it must place
// `left_operand.text()`, once and behind fixed text only, and must not project `operands[0]`
// itself, or binary_expr would split the text in the wrong place or do the work twice. The one
// exception is the fallback to `elements`, which leaves the mark unused.
std::string Projector::binary_level(const SyntaxNode& n, const std::vector<SyntaxNode>& operands,
                                    LeftOperand& left_operand) {
  for (const SyntaxElement& child : n.children_with_tokens()) {
    // `isa` and `in` arrive as IDENT tokens, which the operator search below would miss. Names
    // used as operands are nodes of their own and don't show up as direct tokens.
    if (!child.is_token() || child.kind() != K::IDENT) continue;
    std::string_view word = child.as_token().text();
    if (word != "isa" && word != "in") continue;
    if (operands.size() == 2) return call_i(left_operand.text(), word, node(operands[1]));
    break;
  }
  std::optional<SyntaxToken> op = first_operator_token(n);
  if (!op) return unsupported(K::BINARY_EXPR);
  TextRange op_range = op->range();
  // An invalid operator that begins with `:` may be spread over several tokens. All of them are
  // joined with spaces into one operator text, and a missing right operand becomes `(error)`.
  if (op->kind() == K::COLON && errors.zero_width(ParseErrorKind::InvalidOperator, op_range.start) &&
      !operands.empty()) {
    std::string left = left_operand.text();
    std::string right = operands.size() == 1 ? "(error)" : node(operands[1]);
    return call_i(left, join(operator_token_texts(n)), right);
  }
  // The row sits at the end of the operator, so the mark goes between the dot and the right
  // operand: `(. a (error-t) b)`. Only the plain `.` forms below use it.
  std::string dot_prefix = errors.zero_width(ParseErrorKind::WhitespaceBeforeDot, op_range.end) ? "(error-t) " : "";
  // An operator with nothing after it: `a +` gives `(call-i a + (error))`.
  if (operands.size() == 1 && rhs_error_at(op_range)) {
    std::string left = left_operand.text();
    if (auto text = infix_call_string(*op, left, "(error)")) return *text;
    return "(. " + left + " " + dot_prefix + "(error))";
  }
  // When a chain breaks off, the error sits at its final operator, not at the first, so the last
  // operator token is needed too.
  SyntaxToken last = *op;
  for (const SyntaxElement& child : n.children_with_tokens())
    if (child.is_token() && is_operator_kind(child.kind())) last = child.as_token();
  // Two operands still make a chain when the last operator lacks its right side: `a + b +` gives
  // `(call-i a + b (error))`.
  bool chain = operands.size() >= 3 || (operands.size() == 2 && rhs_error_at(last.range()));
  if (!chain) {
    if (operands.size() == 2) {
      std::string left = left_operand.text();
      std::string right = node(operands[1]);
      // No text comes back for a plain `.`, which leaves the field access below.
      if (auto text = infix_call_string(*op, left, right)) return *text;
      return "(. " + left + " " + dot_prefix + right + ")";
    }
    // Reached with no operand, or with one and no error row to explain it. The significant
    // children are written in order, left operand included, so the mark stays unused and
    // binary_expr stops here.
    std::vector<SyntaxElement> list = significant_elements(n);
    return elements(list);
  }
  // A chain writes its operator once, taken from the first token: `a + b + c` gives `(call-i a + b
  // c)`. The later operators are not compared with it.
  OperatorSpelling spelling = operator_spelling(op->kind());
  std::string head = spelling.op_class == OperatorClass::Dotted ? "dotcall-i" : "call-i";
  std::string op_text = spelling.op_class == OperatorClass::Dot ? std::string(op->text()) : std::string(spelling.text);
  Texts items;
  items.push_back(left_operand.text());
  items.push_back(std::move(op_text));
  for (size_t i = 1; i < operands.size(); ++i) items.push_back(node(operands[i]));
  if (rhs_error_at(last.range())) items.push_back("(error)");
  return sexpr_list(head, std::move(items));
}

// The first ERROR child and the first other child are picked out in one pass. With an ERROR child
// the error's text takes the operator's place; without one the operator token decides the form.
std::string Projector::unary_expr(const SyntaxNode& n) {
  SyntaxNode error;
  std::string operand;
  bool operand_found = false;
  for (const SyntaxNode& child : n.children()) {
    if (child.kind() == K::ERROR) {
      if (!error) error = child;
    } else if (!operand_found) {
      operand = node(child);
      operand_found = true;
    }
  }
  if (error) {
    // The operator is somewhere inside the ERROR node, at any depth, so the head comes from the
    // first operator token met in a preorder walk; later ones have no say.
    std::string head = "call-pre";
    for (const auto& event : error.preorder_with_tokens()) {
      if (event.kind != tree::WalkKind::Enter || !event.item.is_token() || !is_operator_kind(event.item.kind()))
        continue;
      if (is_dotted_text(event.item.as_token().text())) head = "dotcall-pre";
      break;
    }
    return "(" + head + " " + node(error) + " " + operand + ")";
  }
  std::optional<SyntaxToken> op = first_operator_token(n);
  if (!op) return unsupported(K::UNARY_EXPR);
  // Without an ERROR child the operand is the first child, already written:
  // writing it again would double the work at every level of `+ + + x`.
  std::string x = std::move(operand);
  std::string_view text = op->text();
  // `<:`, `>:` and `&` become heads of their own. The dotted kinds write their operator bare,
  // since `dotcall-pre` already carries the dot, and the default case treats the operator as an
  // ordinary prefix call.
  switch (op->kind()) {
    case K::SUBTYPE: return "(<:-pre " + x + ")";
    case K::SUPERTYPE: return "(>:-pre " + x + ")";
    case K::AMP: return "(& " + x + ")";
    case K::DOT_PLUS: return "(dotcall-pre + " + x + ")";
    case K::DOT_MINUS: return "(dotcall-pre - " + x + ")";
    case K::DOT_TILDE: return "(dotcall-pre ~ " + x + ")";
    case K::DOT_BANG: return "(dotcall-pre ! " + x + ")";
    case K::UNICODE_RADICAL:
    case K::UNICODE_OP:
      if (!text.empty() && text[0] == '.') return "(dotcall-pre " + std::string(text.substr(1)) + " " + x + ")";
      return "(call-pre " + normalize_operator_text(text) + " " + x + ")";
    default: return "(call-pre " + normalize_operator_text(text) + " " + x + ")";
  }
}

std::string Projector::postfix(const SyntaxNode& n) {
  std::string x = first_child_sexpr(n);
  // Used when the node has no TRANSPOSE token; otherwise the token's own text replaces it, with
  // whatever follows the quote.
  std::string quote = "'";
  for (const SyntaxElement& e : significant_elements(n))
    if (e.is_token() && e.kind() == K::TRANSPOSE) {
      quote = std::string(e.as_token().text());
      break;
    }
  // A dot before the quote is not accepted as an operator: `a.'` gives `(dotcall-post a (error
  // '))`, with `(error-t)` before the error if whitespace preceded the dot.
  for (const SyntaxElement& child : n.children_with_tokens()) {
    if (!child.is_token() || child.kind() != K::DOT) continue;
    std::string prefix = errors.zero_width(ParseErrorKind::WhitespaceBeforeDot, child.range().end) ? "(error-t) " : "";
    return "(dotcall-post " + x + " " + prefix + "(error " + quote + "))";
  }
  return "(call-post " + x + " " + quote + ")";
}

// Keeps operands and operators in source order, so a mixed chain stays readable: `a < b .< c`
// gives `(comparison a < b (. <) c)`.
std::string Projector::comparison(const SyntaxNode& n) {
  Texts items;
  std::vector<SyntaxElement> list = significant_elements(n);
  // Points into `list`, which must not change before the check after the loop.
  const SyntaxElement* last_token = nullptr;
  for (const SyntaxElement& e : list) {
    if (e.is_node()) {
      items.push_back(node(e.as_node()));
      continue;
    }
    last_token = &e;
    std::string_view text = e.as_token().text();
    items.push_back(is_dotted_text(text) ? "(. " + normalize_operator_text(text.substr(1)) + ")"
                                         : normalize_operator_text(text));
  }
  if (last_token && rhs_error_at(last_token->range())) items.push_back("(error)");
  return sexpr_list("comparison", std::move(items));
}

std::string Projector::range_expr(const SyntaxNode& n) {
  std::vector<SyntaxNode> operands = child_nodes(n);
  // The second colon is not written: `a:b:c` gives `(call-i a : b c)`.
  if (operands.size() == 3)
    return "(call-i " + node(operands[0]) + " : " + node(operands[1]) + " " + node(operands[2]) + ")";
  if (operands.size() == 2) {
    // With two operands the error can only mean a missing third one if it sits at the last colon:
    // `a:b:` gives `(call-i a : b (error))`. Otherwise the elements are written as they stand.
    std::optional<SyntaxToken> last_colon;
    for (const SyntaxElement& child : n.children_with_tokens())
      if (child.is_token() && child.kind() == K::COLON) last_colon = child.as_token();
    if (last_colon && rhs_error_at(last_colon->range()))
      return "(call-i " + node(operands[0]) + " : " + node(operands[1]) + " (error))";
  }
  std::vector<SyntaxElement> list = significant_elements(n);
  return elements(list);
}

// Tells whether `=` after this left side defines a function. Parentheses, `where` and a return
// type are looked through to what they wrap, so `f(x)::T where T` still counts. The recursion goes
// through with_stack_room because its depth follows the nesting in the source.
bool Projector::is_short_function_lhs(const SyntaxNode& n) {
  switch (n.kind()) {
    case K::CALL_EXPR: return true;
    case K::BINARY_EXPR: {
      // Any operator but the plain `.` defines a method: `a + b = 1` is a definition, `a.b = 1` an
      // assignment.
      std::optional<SyntaxToken> op = first_operator_token(n);
      return op && op->kind() != K::DOT;
    }
    case K::PAREN_EXPR:
    case K::WHERE_EXPR: {
      SyntaxNode first = n.first_child();
      return first && with_stack_room([&] { return is_short_function_lhs(first); });
    }
    case K::TYPE_ANNOTATION: {
      std::vector<SyntaxNode> operands = child_nodes(n);
      // With a single operand, as in `::T`, there is no left side that could be a signature.
      return operands.size() >= 2 && with_stack_room([&] { return is_short_function_lhs(operands[0]); });
    }
    default: return false;
  }
}

// Three outcomes: a short function definition, a plain `=` or `.=`, and an updating assignment
// whose operator is written apart from the `=`. The function test has to come first, since it
// shares the `=` with the plain form.
std::string Projector::assignment(const SyntaxNode& n) {
  std::optional<SyntaxToken> op = first_operator_token(n);
  std::string o = op ? normalize_operator_text(op->text()) : "=";
  std::vector<SyntaxNode> operands = child_nodes(n);
  bool missing_rhs = op && operands.size() == 1 && rhs_error_at(op->range());
  if (o == "=" && !operands.empty() && is_short_function_lhs(operands[0]))
    return sexpr_list("function-=", nodes(operands));
  if (o == "=" || o == ".=") {
    if (missing_rhs) return "(" + o + " " + node(operands[0]) + " (error))";
    return sexpr_list(o, nodes(operands));
  }
  // Takes the operator out of the compound token: `.+=` loses its dot, then its `=`, leaving `+`,
  // so `a .+= b` gives `(.op= a + b)`. If no `=` ends the text, the whole of it is kept, dot
  // included.
  bool dotted = o[0] == '.';
  std::string base = dotted && o.size() > 1 ? o.substr(1) : o;
  if (!base.empty() && base.back() == '=')
    base.pop_back();
  else
    base = o;
  Texts items;
  if (!operands.empty()) items.push_back(node(operands[0]));
  items.push_back(normalize_operator_text(base));
  for (size_t i = 1; i < operands.size(); ++i) items.push_back(node(operands[i]));
  if (missing_rhs) items.push_back("(error)");
  return sexpr_list(dotted ? ".op=" : "op=", std::move(items));
}

std::string Projector::arrow(const SyntaxNode& n) {
  std::vector<SyntaxNode> operands = child_nodes(n);
  if (operands.empty()) return "(->)";
  // A left side in one of these three kinds is used as projected. Anything else is a single bare
  // parameter and gets a tuple around it: `x -> y` gives `(-> (tuple x) y)`.
  K first = operands[0].kind();
  std::string parameters = first == K::PAREN_EXPR || first == K::TUPLE_EXPR || first == K::PAREN_BLOCK
                               ? node(operands[0])
                               : sexpr_list("tuple", {node(operands[0])});
  Texts items{std::move(parameters)};
  for (size_t i = 1; i < operands.size(); ++i) items.push_back(node(operands[i]));
  return sexpr_list("->", std::move(items));
}

std::string Projector::ternary(const SyntaxNode& n) {
  std::optional<SyntaxToken> question, colon;
  for (const SyntaxElement& child : n.children_with_tokens()) {
    if (!child.is_token()) continue;
    // The first token of each kind is kept; error rows are looked up by these positions. A nested
    // ternary has its tokens in its own node and does not interfere.
    if (child.kind() == K::QUESTION && !question) question = child.as_token();
    if (child.kind() == K::COLON && !colon) colon = child.as_token();
  }
  std::vector<SyntaxNode> operands = child_nodes(n);
  if (question) {
    // The marks are counted, not just tested: each row adds one `(error-t)` behind the operands,
    // and the head turns into `if`. With one row, `a ? b` gives `(if a b (error-t))`.
    size_t incomplete = errors.count_zero_width(ParseErrorKind::IncompleteTernaryAsIf, question->range().end);
    if (incomplete > 0) {
      Texts items = nodes(operands);
      items.insert(items.end(), incomplete, "(error-t)");
      return sexpr_list("if", std::move(items));
    }
  }
  Texts items;
  for (size_t i = 0; i < operands.size(); ++i) {
    items.push_back(node(operands[i]));
    // Marks for the `?` follow the condition, one for each row, so two rows give `(? a (error-t)
    // (error-t) b c)`.
    if (i == 0 && question)
      items.insert(items.end(),
                   errors.count_zero_width(ParseErrorKind::WhitespaceAroundQuestion, question->range().end),
                   "(error-t)");
    // The parser marks a `:` without space at its end ("a ? b: c"), and a
    // missing `:` at the end of the then-branch ("a ? b c").
    if (i == 1)
      items.insert(items.end(),
                   errors.count_zero_width(ParseErrorKind::WhitespaceAroundColon,
                                           colon ? colon->range().end : operands[1].range().end),
                   "(error-t)");
  }
  return sexpr_list("?", std::move(items));
}

std::string Projector::juxtapose(const SyntaxNode& n) {
  std::vector<SyntaxNode> operands = child_nodes(n);
  Texts items;
  for (size_t i = 0; i < operands.size(); ++i) {
    items.push_back(node(operands[i]));
    // Only the seam between the first two operands is checked, so at most one mark is written,
    // right after the first operand.
    if (i == 0 && errors.zero_width(ParseErrorKind::InvalidJuxtaposition, operands[0].range().end))
      items.push_back("(error-t)");
  }
  return sexpr_list("juxtapose", std::move(items));
}

std::string Projector::type_annotation(const SyntaxNode& n) {
  std::vector<SyntaxNode> operands = child_nodes(n);
  // `x::T` has both sides and gives `(::-i x T)`; a lone `::T` gives `(::-pre T)`.
  if (operands.size() == 2) return "(::-i " + node(operands[0]) + " " + node(operands[1]) + ")";
  if (operands.size() == 1) return "(::-pre " + node(operands[0]) + ")";
  std::vector<SyntaxElement> list = significant_elements(n);
  return elements(list);
}

std::string Projector::where(const SyntaxNode& n) {
  std::vector<SyntaxNode> operands = child_nodes(n);
  if (operands.empty()) return unsupported(K::WHERE_EXPR);
  return sexpr_list("where", nodes(operands));
}

// Plain parentheses leave no trace: `(a)` projects as `a`. They are kept as `parens` only around a
// generator with an ERROR beside it, because returning the first operand alone would drop the
// error.
std::string Projector::paren_expr(const SyntaxNode& n) {
  std::vector<SyntaxNode> operands = child_nodes(n);
  if (!operands.empty()) {
    bool has_error = false;
    for (const SyntaxNode& child : operands) has_error |= child.kind() == K::ERROR;
    if (operands[0].kind() == K::GENERATOR && has_error) return sexpr_list("parens", nodes(operands));
    return node(operands[0]);
  }
  // Without child nodes, the parentheses hold a bare operator, as in `(+)`, or nothing to write,
  // which counts as an empty block.
  std::vector<SyntaxElement> list = significant_elements(n);
  if (std::optional<std::string> op = first_operator_text(list)) return *op;
  return "(block)";
}

// The first significant token settles the result. Dotted kinds go by the table unless a suffix
// forces the source text; other kinds, such as UNICODE_OP, are tested for a leading dot by their
// text.
std::string Projector::operator_atom(const SyntaxNode& n) {
  for (const SyntaxElement& e : significant_elements(n)) {
    if (!e.is_token()) continue;
    std::string_view text = e.as_token().text();
    if (operator_spelling(e.kind()).op_class == OperatorClass::Dotted) {
      if (ends_with_suffix_char(text)) return "(. " + std::string(text.substr(1)) + ")";
      return operator_atom_text(e.kind());
    }
    if (is_dotted_text(text)) return "(. " + std::string(text.substr(1)) + ")";
    return normalize_operator_text(text);
  }
  return "(operator)";
}

// Looks for the last child that is neither layout nor a bracket. In `f(a, )` the space and `)` are
// passed over and the comma remains. A PARAMETERS node after the comma would be last instead, so
// the comma would not count as trailing.
bool Projector::has_trailing_comma(const SyntaxNode& list) {
  std::optional<SyntaxElement> last;
  for (const SyntaxElement& child : list.children_with_tokens()) {
    switch (child.kind()) {
      case K::WHITESPACE:
      case K::NEWLINE:
      case K::COMMENT:
      case K::BLOCK_COMMENT:
      case K::LPAREN:
      case K::RPAREN:
      case K::LBRACKET:
      case K::RBRACKET:
      case K::LBRACE:
      case K::RBRACE:
        // Inside the switch, `continue` moves on to the next child, while `break` leads to the
        // assignment that records this one.
        if (child.is_token()) continue;
        break;
      default: break;
    }
    last = child;
  }
  return last && last->is_token() && last->kind() == K::COMMA;
}

// Writes the items in source order and puts error marks where the parser reported them, so the
// order of the pushes matters.
Texts Projector::argument_list_items(const SyntaxNode& list) {
  Texts items;
  for (const SyntaxElement& child : list.children_with_tokens()) {
    if (child.is_node()) {
      const SyntaxNode& item = child.as_node();
      switch (item.kind()) {
        case K::ARG:
          items.push_back(first_child_sexpr(item));
          items.insert(items.end(), errors.count_zero_width(ParseErrorKind::MisplacedEndInArray, item.range().end),
                       "(error-t)");
          break;
        case K::KEYWORD_ARG: items.push_back(keyword_arg(item)); break;
        case K::PARAMETERS: items.push_back(parameters(item)); break;
        default: items.push_back(node(item)); break;
      }
      continue;
    }
    // A bare `end` token, as in an index, is an item too, although it has no node around it.
    if (child.kind() == K::END_KW) {
      items.push_back("end");
    } else if (child.kind() == K::COMMA &&
               errors.zero_width(ParseErrorKind::MissingElementBeforeComma, child.range().start)) {
      items.push_back("(error)");
    }
  }
  // The row is looked up at the start of the list, but its mark goes behind the last item.
  if (errors.zero_width(ParseErrorKind::UnterminatedArgumentList, list.offset())) items.push_back("(error-t)");
  return items;
}

std::string Projector::keyword_arg(const SyntaxNode& n) {
  std::vector<SyntaxNode> parts = child_nodes(n);
  // `k = 1` gives `(= k 1)`; a single part gives `(= k)`, with no error mark for the absent value.
  if (parts.size() == 2) return "(= " + node(parts[0]) + " " + node(parts[1]) + ")";
  if (parts.size() == 1) return "(= " + node(parts[0]) + ")";
  std::vector<SyntaxElement> list = significant_elements(n);
  return elements(list);
}

namespace {

// ARG, KEYWORD_ARG and other nodes of a parameter or block-in-parentheses list.
void push_list_item(Projector& p, const SyntaxNode& item, Texts& items) {
  // ARG is only a wrapper, so its child is projected in its place.
  if (item.kind() == K::ARG)
    items.push_back(p.first_child_sexpr(item));
  else if (item.kind() == K::KEYWORD_ARG)
    items.push_back(p.keyword_arg(item));
  else
    items.push_back(p.node(item));
}

}  // namespace

std::string Projector::parameters(const SyntaxNode& n) {
  Texts items;
  for (const SyntaxElement& e : significant_elements(n))
    if (e.is_node()) push_list_item(*this, e.as_node(), items);
  return sexpr_list("parameters", std::move(items));
}

// Flattens what follows the semicolon into the same list, so `(a; b)` gives `(block-p a b)` with
// no `parameters` around `b`. Tokens are skipped.
Texts Projector::paren_block_items(const SyntaxNode& n) {
  Texts items;
  for (const SyntaxElement& e : significant_elements(n)) {
    if (!e.is_node()) continue;
    if (e.kind() == K::PARAMETERS) {
      for (const SyntaxElement& inner : significant_elements(e.as_node()))
        if (inner.is_node()) push_list_item(*this, inner.as_node(), items);
    } else {
      push_list_item(*this, e.as_node(), items);
    }
  }
  return items;
}

std::string Projector::paren_block(const SyntaxNode& n) { return sexpr_list("block-p", paren_block_items(n)); }

std::string Projector::splat(const SyntaxNode& n) { return sexpr_list("...", {first_child_sexpr(n)}); }

// Works out the callee first, then the items, and puts the callee in front at the end. `head` is
// taken by value because an operator callee or a trailing comma can change it.
std::string Projector::call_like(std::string head, const SyntaxNode& n) {
  std::optional<std::string> callee;
  for (const SyntaxElement& e : significant_elements(n)) {
    if (e.is_node()) {
      callee = node(e.as_node());
      break;
    }
    K kind = e.kind();
    std::string_view text = e.as_token().text();
    // Here the operator itself becomes the head and no callee is written: `<:(a, b)` gives `(<: a
    // b)`. Under another head, such as `dotcall`, it is an ordinary operator callee.
    if ((kind == K::SUBTYPE || kind == K::SUPERTYPE) && head == "call") {
      head = operator_atom_text(kind);
      break;
    }
    if (kind == K::UNICODE_RADICAL || kind == K::UNICODE_OP) {
      callee = !text.empty() && text[0] == '.' ? "(. " + normalize_operator_text(text.substr(1)) + ")"
                                               : normalize_operator_text(text);
      break;
    }
    if (is_operator_kind(kind)) {
      // The suffix would be lost in the table's spelling, so the source text is used, with the dot
      // split off for a dotted kind.
      if (ends_with_suffix_char(text))
        callee = !text.empty() && text[0] == '.' && operator_spelling(kind).op_class == OperatorClass::Dotted
                     ? "(. " + std::string(text.substr(1)) + ")"
                     : std::string(text);
      else
        callee = operator_atom_text(kind);
      break;
    }
  }
  Texts items;
  SyntaxNode args;
  for (const SyntaxNode& child : n.children())
    if (child.kind() == K::ARG_LIST) {
      args = child;
      break;
    }
  if (args) {
    // A trailing comma shows in the head: `f(a,)` gives `(call-, f a)`. Indexing with `ref` keeps
    // its head unchanged.
    if (head != "ref" && has_trailing_comma(args)) head += "-,";
    uint32_t start = args.offset();
    // These marks precede the arguments and end up right behind the callee: `f (a)` gives `(call f
    // (error-t) a)`.
    if (errors.zero_width(ParseErrorKind::WhitespaceBeforeOpener, start)) items.push_back("(error-t)");
    if (errors.zero_width(ParseErrorKind::WhitespaceBeforeOpenerPrefix, start)) items.push_back("(error)");
    Texts arguments = argument_list_items(args);
    for (std::string& text : arguments) items.push_back(std::move(text));
  } else {
    // Without an ARG_LIST the call may hold a generator directly, as in `f(x for x in xs)`.
    // Parameters are written only along with a generator, and after it.
    SyntaxNode generator_node, parameters_node;
    for (const SyntaxNode& child : n.children()) {
      if (child.kind() == K::GENERATOR && !generator_node) generator_node = child;
      if (child.kind() == K::PARAMETERS && !parameters_node) parameters_node = child;
    }
    if (generator_node) {
      items.push_back(generator(generator_node));
      if (parameters_node) items.push_back(parameters(parameters_node));
    }
  }
  // Inserted last, so that it stands before the error marks as well as the arguments.
  if (callee) items.insert(items.begin(), std::move(*callee));
  return sexpr_list(head, std::move(items));
}

// A macro name as the callee is handed to broadcast_macro_call, but only if the parser put its
// error row at the start of the first argument list. Everything else is a normal call with the
// `dotcall` head.
std::string Projector::dot_call(const SyntaxNode& n) {
  SyntaxNode first = n.first_child();
  if (first && first.kind() == K::MACRO_CALL) {
    for (const SyntaxNode& child : n.children())
      if (child.kind() == K::ARG_LIST) {
        if (errors.zero_width(ParseErrorKind::BroadcastOnMacroName, child.offset())) return broadcast_macro_call(n);
        break;
      }
  }
  return call_like("dotcall", n);
}

}  // namespace quelm::sexpr
