// Blocks and control flow, with the rules other block constructs share: the
// anchor of a construct's errors, its body block and its missing-end marks.
//
//   if a; b; else; c; end   (if a (block b) (block c))
//   for x in xs             (for (iteration (in x xs)) (block (error)) (error-t))
//   f(x) do y; z; end       (call f x (do (tuple y) (block z)))
//   try; a; catch; end      (try (block a) (catch □ (block)))

#include <algorithm>

#include "sexpr/projector.hpp"

namespace quelm::sexpr {
namespace {

using K = SyntaxKind;

// Where the parser reports the errors of a construct as a whole: its opening
// keyword, which for a `do` block is `do`, not the start of the call before it.
uint32_t missing_end_anchor(const SyntaxNode& n) {
  if (n.kind() == K::DO_EXPR)
    for (const SyntaxElement& child : n.children_with_tokens())
      if (child.is_token() && child.kind() == K::DO_KW) return child.range().start;
  for (const SyntaxToken& token : n.tokens())
    if (!is_trivia(token.kind())) return token.range().start;
  return n.offset();
}

void append_marks(Texts& items, size_t count) { items.insert(items.end(), count, "(error-t)"); }

}  // namespace

size_t ErrorTable::count_starting_at(ParseErrorKind kind, uint32_t offset) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), offset, [](const Row& r, uint32_t o) { return r.start < o; });
  size_t count = 0;
  for (; it != rows_.end() && it->start == offset; ++it) count += it->kind == raw_error_kind(kind);
  return count;
}

void Projector::append_missing_end_marks(const SyntaxNode& n, Texts& items) {
  append_marks(items, errors.count_starting_at(ParseErrorKind::ExpectedEnd, missing_end_anchor(n)));
}

std::string Projector::body_block(const SyntaxNode& n) {
  SyntaxNode block = first_child_of(n, K::BLOCK);
  if (!block) return "(block)";
  Texts items = children(block);
  if (items.empty() && errors.starts_at(ParseErrorKind::ExpectedEnd, missing_end_anchor(n))) items.push_back("(error)");
  return sexpr_list("block", std::move(items));
}

namespace {

// The condition and the plain body of an `if` or an `elseif` clause.
struct Branch {
  std::string condition, body;
};

Branch branch(Projector& p, const SyntaxNode& n) {
  Branch out;
  if (SyntaxNode condition = first_child_of(n, K::CONDITION))
    out.condition = p.node(condition);
  else if (p.errors.starts_at(ParseErrorKind::ExpectedCondition, missing_end_anchor(n)))
    out.condition = "(error)";  // an unreported missing condition stays an empty child
  SyntaxNode block = first_child_of(n, K::BLOCK);
  out.body = block ? p.node(block) : "(block)";
  return out;
}

// The `elseif` and `else` clauses, each later branch the last child of the
// one before. Written front to back with the closing parentheses last, so a
// long chain costs neither deep recursion nor repeated copies.
std::optional<std::string> else_chain(Projector& p, const std::vector<SyntaxNode>& clauses) {
  std::string out;
  size_t open = 0;
  for (const SyntaxNode& clause : clauses) {
    if (clause.kind() == K::ELSE_CLAUSE) {  // clauses after it are not written
      if (SyntaxNode block = first_child_of(clause, K::BLOCK)) {
        if (open > 0) out += ' ';
        out += p.node(block);
      }
      break;
    }
    Branch b = branch(p, clause);
    if (open > 0) out += ' ';
    out += "(elseif ";
    out += b.condition;
    out += ' ';
    out += b.body;
    ++open;
  }
  if (out.empty()) return std::nullopt;
  out.append(open, ')');
  return out;
}

}  // namespace

std::string Projector::if_expr(const SyntaxNode& n) {
  Branch b = branch(*this, n);
  Texts items{std::move(b.condition), std::move(b.body)};
  std::vector<SyntaxNode> clauses;
  SyntaxNode error;
  for (const SyntaxNode& child : n.children()) {
    if (child.kind() == K::ELSEIF_CLAUSE || child.kind() == K::ELSE_CLAUSE) clauses.push_back(child);
    if (child.kind() == K::ERROR && !error) error = child;
  }
  if (error) items.push_back(node(error));
  append_marks(items, errors.count_starting_at(ParseErrorKind::ElseIfShouldBeElseif, missing_end_anchor(n)));
  if (std::optional<std::string> chain = else_chain(*this, clauses)) items.push_back(std::move(*chain));
  append_missing_end_marks(n, items);
  return sexpr_list("if", std::move(items));
}

std::string Projector::while_expr(const SyntaxNode& n) { return sexpr_list("while", children(n)); }

// Bindings the parser reported missing altogether, as in `for end`, are
// written as a binding whose two sides are missing.
std::string Projector::for_expr(const SyntaxNode& n) {
  SyntaxNode binding = first_child_of(n, K::FOR_BINDING);
  SyntaxNode block = first_child_of(n, K::BLOCK);
  std::string bindings;
  if (binding)
    bindings = iteration(binding);
  else if (block && errors.zero_width(ParseErrorKind::InvalidIterationSpecification, block.offset()))
    bindings = "(iteration (in (error) (error)))";
  else
    bindings = unsupported(K::FOR_BINDING);
  Texts items{std::move(bindings), body_block(n)};
  append_missing_end_marks(n, items);
  return sexpr_list("for", std::move(items));
}

std::string Projector::let_expr(const SyntaxNode& n) {
  SyntaxNode bindings = first_child_of(n, K::LET_BINDINGS);
  Texts items{sexpr_list("block", bindings ? children(bindings) : Texts{}), body_block(n)};
  append_missing_end_marks(n, items);
  return sexpr_list("let", std::move(items));
}

namespace {

std::string catch_clause(Projector& p, const SyntaxNode& clause) {
  std::string variable = "\u25A1";  // a `catch` without a variable
  for (const SyntaxNode& child : clause.children()) {
    if (child.kind() == K::BLOCK) continue;
    variable = p.node(child);
    if (p.errors.zero_width(ParseErrorKind::CatchVariableNotIdentifier, child.offset()))
      variable = "(error " + variable + ")";
    break;
  }
  return "(catch " + variable + " " + p.body_block(clause) + ")";
}

}  // namespace

std::string Projector::try_expr(const SyntaxNode& n) {
  Texts items{body_block(n)};
  for (const SyntaxNode& child : n.children()) {
    switch (child.kind()) {
      case K::ELSE_CLAUSE: {
        SyntaxNode error = first_child_of(child, K::ERROR);
        items.push_back("(else " + (error ? node(error) : body_block(child)) + ")");
        break;
      }
      case K::CATCH_CLAUSE: items.push_back(catch_clause(*this, child)); break;
      case K::FINALLY_CLAUSE: items.push_back("(finally " + body_block(child) + ")"); break;
      default: break;
    }
  }
  uint32_t anchor = missing_end_anchor(n);
  append_marks(items, errors.count_starting_at(ParseErrorKind::ExpectedCatchOrFinally, anchor));
  append_marks(items, errors.count_starting_at(ParseErrorKind::ExpectedEnd, anchor));
  return sexpr_list("try", std::move(items));
}

std::string Projector::do_expr(const SyntaxNode& n) {
  SyntaxNode call_node = n.first_child();
  std::string call = call_node ? node(call_node) : std::string();
  Texts params;
  if (SyntaxNode list = first_child_of(n, K::DO_PARAMS))
    for (const SyntaxElement& e : significant_elements(list))
      if (std::optional<std::string> text = element_name_or_sexpr(e)) params.push_back(std::move(*text));
  Texts items{sexpr_list("tuple", std::move(params)), body_block(n)};
  append_missing_end_marks(n, items);
  K kind = call_node ? call_node.kind() : K::ERROR;
  bool spliced = kind == K::CALL_EXPR || kind == K::DOT_CALL_EXPR || kind == K::MACRO_CALL;
  if (spliced && !call.empty() && call.back() == ')') {
    // The do block becomes the call's last argument.
    call.pop_back();
    return call + " " + sexpr_list("do", std::move(items)) + ")";
  }
  items.insert(items.begin(), std::move(call));
  return sexpr_list("do", std::move(items));
}

std::string Projector::begin_block(const SyntaxNode& n) {
  SyntaxNode block = first_child_of(n, K::BLOCK);
  if (!block) return "(block)";
  Texts items = children(block);
  for (const SyntaxNode& child : n.children())
    if (child.kind() == K::ERROR) items.push_back(node(child));
  append_missing_end_marks(n, items);
  return sexpr_list("block", std::move(items));
}

std::string Projector::quote_expr(const SyntaxNode& n) { return sexpr_list("quote", {begin_block(n)}); }

std::string Projector::typegroup(const SyntaxNode& n) { return sexpr_list("typegroup", {begin_block(n)}); }

std::string Projector::return_expr(const SyntaxNode& n) {
  SyntaxNode value = n.first_child();
  return value ? sexpr_list("return", {node(value)}) : "(return)";
}

std::string Projector::jump(std::string_view head, const SyntaxNode& n) {
  std::string text = sexpr_list(head, children(n));
  SyntaxToken keyword = n.first_token();
  // The mark for a comma after the keyword is a sibling of the list.
  if (keyword && errors.zero_width(ParseErrorKind::UnexpectedCommaAfterKeyword, keyword.range().end))
    text += " (error-t)";
  return text;
}

std::string Projector::declaration(std::string_view head, const SyntaxNode& n) {
  std::vector<SyntaxNode> operands = child_nodes(n);
  if (operands.size() == 1 && operands[0].kind() == K::BARE_TUPLE_EXPR) return sexpr_list(head, children(operands[0]));
  Texts items;
  for (const SyntaxElement& e : significant_elements(n))
    if (std::optional<std::string> text = element_name_or_sexpr(e)) items.push_back(std::move(*text));
  return sexpr_list(head, std::move(items));
}

std::string Projector::const_stmt(const SyntaxNode& n) {
  std::string text = declaration("const", n);
  if (errors.zero_width(ParseErrorKind::ExpectedAssignmentAfterConst, n.offset())) return "(error " + text + ")";
  return text;
}

}  // namespace quelm::sexpr
