#include "semantic/dynamic_code.hpp"

#include "semantic/include_calls.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxToken;

namespace {

bool is_ident(const SyntaxToken& token, std::string_view text) {
  return token && token.kind() == SyntaxKind::IDENT && token.text() == text;
}

bool is_ident(const std::optional<SyntaxToken>& token, std::string_view text) {
  return token && is_ident(*token, text);
}

void scan_macro_call(DynamicCodeFlags& flags, const syntax::SyntaxNode& call) {
  std::optional<syntax::SyntaxNode> macro_name = syntax::child_macro_name(call);
  if (macro_name && is_ident(syntax::last_name_segment(*macro_name), "eval")) flags.uses_eval = true;
}

void scan_call(DynamicCodeFlags& flags, const syntax::SyntaxNode& call) {
  std::optional<syntax::Expr> callee = syntax::child_expr(call);
  if (!callee) return;
  if (callee->is<syntax::Name>()) {
    std::optional<SyntaxToken> ident = syntax::ident_token(callee->syntax());
    if (is_ident(ident, "eval")) {
      flags.uses_eval = true;
    } else if (is_ident(ident, "include")) {
      bool literal = include_path_text(call).has_value();
      flags.has_include |= literal;
      flags.has_dynamic_include |= !literal;
    }
    return;
  }
  SyntaxToken last = callee->syntax().last_token();
  if (is_ident(last, "eval") || is_ident(last, "include")) flags.has_dynamic_include = true;
}

}  // namespace

void scan_dynamic_code(DynamicCodeFlags& flags, const syntax::SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::MACRO_CALL: return scan_macro_call(flags, node);
    case SyntaxKind::CALL_EXPR: return scan_call(flags, node);
    default: return;
  }
}

}  // namespace quelm::semantic
