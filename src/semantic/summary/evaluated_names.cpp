/*
 * Walks a statement's tree with an explicit stack, leaves out subtrees whose code runs later or in
 * another module, and stops at the first evaluation that may bind a name. Each evaluation is
 * classed as macro or call, its code argument is found, and that code is searched recursively for
 * defining constructs. Doubt counts as a definition: missing arguments, interpolated code and
 * expressions that are not literal quotes all give true.
 */
#include "semantic/summary/evaluated_names.hpp"

#include <vector>

#include "semantic/dynamic_code.hpp"
#include "semantic/summarize.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic::summary {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Where a statement's code runs only when called (a method body, a quote)
// or in another module (a `module` inside it).
bool runs_elsewhere(const SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::MODULE_DEF:
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_DEF:
    case SyntaxKind::ARROW_EXPR:
    case SyntaxKind::DO_EXPR:
    case SyntaxKind::QUOTE_EXPR:
    case SyntaxKind::QUOTE_SYM: return true;
    // `f(x) = eval(ex)` evaluates only when f is called, while the right side of `x = eval(ex)`
    // runs at once and must be searched.
    case SyntaxKind::ASSIGNMENT_EXPR: return is_short_function_def(node);
    default: return false;
  }
}

// `Base.show`, `Base.$op`, `a.b[i]`: a target that names no binding of the
// module that runs the code.
bool is_qualified(const SyntaxNode& target) {
  SyntaxNode head = target;
  // Peels the signature down to what is being defined: `Base.show(io, x)::T where T` loses its
  // `where`, annotation and call and ends at `Base.show`, which is qualified. `f(x)` ends at the
  // name f, which is not.
  while (head && (head.kind() == SyntaxKind::CALL_EXPR || head.kind() == SyntaxKind::WHERE_EXPR ||
                  head.kind() == SyntaxKind::TYPE_ANNOTATION || head.kind() == SyntaxKind::CURLY_EXPR))
    head = head.first_child();
  return head && (is_dot_access(head) || head.kind() == SyntaxKind::INDEX_EXPR);
}

// Whether evaluated code may bind a name where it runs.
bool code_defines_names(const SyntaxNode& code) {
  switch (code.kind()) {
    case SyntaxKind::EXPORT_STMT:
    case SyntaxKind::PUBLIC_STMT:
    case SyntaxKind::CONST_STMT:
    case SyntaxKind::GLOBAL_STMT:
    case SyntaxKind::MODULE_DEF:
    case SyntaxKind::STRUCT_DEF:
    case SyntaxKind::ABSTRACT_DEF:
    case SyntaxKind::PRIMITIVE_DEF:
    case SyntaxKind::MACRO_DEF:
    case SyntaxKind::IMPORT_STMT:
    case SyntaxKind::USING_STMT: return true;
    case SyntaxKind::FUNCTION_DEF: {
      std::optional<SyntaxNode> signature = syntax::child_signature(code);
      SyntaxNode head = signature ? signature->first_child() : SyntaxNode();
      // A definition whose head cannot be read counts as defining a name, as does any head that is
      // not qualified.
      return !head || !is_qualified(head);
    }
    case SyntaxKind::ASSIGNMENT_EXPR: {
      SyntaxNode target = code.first_child();
      return !target || !is_qualified(target);
    }
    case SyntaxKind::INTERPOLATION: return true;  // `@eval $ex`
    case SyntaxKind::BLOCK:
    case SyntaxKind::BEGIN_EXPR:
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::QUOTE_EXPR:
    case SyntaxKind::MACRO_CALL:
    case SyntaxKind::IF_EXPR:
    case SyntaxKind::ELSEIF_CLAUSE:
    case SyntaxKind::ELSE_CLAUSE:
    case SyntaxKind::TOPLEVEL_SEMICOLON:
      // A container defines a name as soon as one child does; an empty one defines none.
      for (const SyntaxNode& child : code.children())
        if (code_defines_names(child)) return true;
      return false;
    default: return false;
  }
}

// `@eval code` and `@eval M code`: the code is the last argument.
bool eval_macro_defines_names(const SyntaxNode& call) {
  std::vector<SyntaxNode> arguments = syntax::macro_call_arguments(call);
  // Without arguments the evaluated code is unknown, so the answer is true.
  return arguments.empty() || code_defines_names(arguments.back());
}

// `eval(:(...))` is read like `@eval`; `eval(ex)` of anything else may
// define any name.
bool eval_call_defines_names(const SyntaxNode& call) {
  std::optional<SyntaxNode> arguments = syntax::child_arg_list(call);
  // Stays empty when the call has no argument list or an empty one, which the test of the quote
  // kinds below turns into true.
  SyntaxNode last;
  if (arguments)
    for (const SyntaxNode& argument : arguments->children()) last = argument;
  if (last && last.kind() == SyntaxKind::ARG) last = last.first_child();
  if (!last || (last.kind() != SyntaxKind::QUOTE_EXPR && last.kind() != SyntaxKind::QUOTE_SYM)) return true;
  // `eval(:(x = 1))` reaches an assignment to the plain target x and gives true; `eval(:(f(1)))`
  // reaches only a call and gives false.
  for (const SyntaxNode& child : last.children())
    if (code_defines_names(child)) return true;
  return false;
}

// `eval(ex)`, `Core.eval(M, ex)` or `@eval ...`, as scan_dynamic_code tells.
enum class EvalForm : uint8_t { None, Macro, Call };

EvalForm eval_form(const SyntaxNode& node) {
  // Nodes that fail this first test skip the scan, which matters because the walk asks about each
  // node it visits.
  if (!may_show_dynamic_code(node.green())) return EvalForm::None;
  DynamicCodeFlags flags;
  scan_dynamic_code(flags, node);
  if (flags.uses_eval) return node.kind() == SyntaxKind::MACRO_CALL ? EvalForm::Macro : EvalForm::Call;
  if (flags.has_dynamic_include && node.kind() == SyntaxKind::CALL_EXPR) {
    SyntaxNode callee = node.first_child();
    // Comparing the callee's last token accepts a qualified callee such as `Core.eval` as well as
    // the plain name.
    if (callee && callee.last_token().text() == "eval") return EvalForm::Call;
  }
  return EvalForm::None;
}

}  // namespace

bool evaluates_names(const SyntaxNode& statement) {
  // Nodes come off the back of the stack, not in source order. That is harmless, since the result
  // only tells whether some evaluation defines a name.
  std::vector<SyntaxNode> pending = {statement};
  while (!pending.empty()) {
    SyntaxNode node = std::move(pending.back());
    pending.pop_back();
    if (runs_elsewhere(node)) continue;
    // `continue` in the first two cases goes on with the next pending node, so the children of an
    // evaluation already judged are not pushed. Only `None` leaves the switch and reaches the loop
    // that pushes children.
    switch (eval_form(node)) {
      case EvalForm::Macro:
        if (eval_macro_defines_names(node)) return true;
        continue;
      case EvalForm::Call:
        if (eval_call_defines_names(node)) return true;
        continue;
      case EvalForm::None: break;
    }
    for (const SyntaxNode& child : node.children()) pending.push_back(child);
  }
  return false;
}

}  // namespace quelm::semantic::summary
