/*
 * Finds `include` calls without a literal path in two independent steps: a byte scan of the raw
 * text, then a walk of the syntax tree. The walk sorts each call by its callee, drops those whose
 * path argument can be read, and records the rest with their enclosing modules. The steps share no
 * state, so a caller can run the scan first and skip the walk when it answers false.
 */
#include "semantic/computed_includes.hpp"

#include "semantic/include_calls.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"
#include "tree/green_walk.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// `include(...)` is plain; `Base.include(...)` and `M.include(...)` name it
// through a module.
enum class IncludeCallee { None, Plain, Qualified };

IncludeCallee include_callee(const SyntaxNode& call) {
  std::optional<syntax::Expr> callee = syntax::child_expr(call);
  if (!callee) return IncludeCallee::None;
  if (callee->is<syntax::Name>()) {
    std::optional<syntax::SyntaxToken> ident = syntax::ident_token(callee->syntax());
    return ident && ident->text() == "include" ? IncludeCallee::Plain : IncludeCallee::None;
  }
  // A qualified callee is judged by its final token alone: `Base.include` ends in the identifier
  // `include`, however long the path before it.
  syntax::SyntaxToken last = callee->syntax().last_token();
  return last && last.kind() == SyntaxKind::IDENT && last.text() == "include" ? IncludeCallee::Qualified
                                                                              : IncludeCallee::None;
}

bool one_positional_argument(const SyntaxNode& call) {
  std::optional<SyntaxNode> arg_list = syntax::child_arg_list(call);
  if (!arg_list) return false;
  auto args = syntax::arg_children(*arg_list);
  return args.next() && !args.advance();
}

}  // namespace

bool may_hold_computed_include(std::string_view text) {
  constexpr std::string_view WORD = "include";
  auto blank = [&](size_t at) { return at < text.size() && (text[at] == ' ' || text[at] == '\t'); };
  for (size_t at = text.find(WORD); at != std::string_view::npos; at = text.find(WORD, at + 1)) {
    size_t next = at + WORD.size();
    while (blank(next)) ++next;
    // No word boundary is checked, so `myinclude(x)` also answers true; that costs only a walk.
    if (next >= text.size() || text[next] != '(') continue;
    ++next;
    while (blank(next)) ++next;
    if (next >= text.size() || text[next] != '"') return true;
    // `include("a$x.jl")` interpolates.
    size_t close = text.find_first_of("\"\n", next + 1);
    // For `include("a$x.jl")` the slice is `a$x.jl`. An unclosed string ends at the newline, or at
    // the end of the text.
    if (text.substr(next + 1, close == std::string_view::npos ? std::string_view::npos : close - next - 1).find('$') !=
        std::string_view::npos)
      return true;
  }
  return false;
}

std::vector<ComputedInclude> collect_computed_includes(const SyntaxNode& root) {
  std::vector<ComputedInclude> found;
  walk_with_enclosing_modules(root, [&](tree::SparseNodeWalk& walk, std::span<const Name> modules) {
    // The kind is tested first, so handles are made for calls only.
    if (syntax::syntax_kind_from_raw(walk.kind()) != SyntaxKind::CALL_EXPR) return;
    SyntaxNode call(walk.node());
    IncludeCallee callee = include_callee(call);
    if (callee == IncludeCallee::None || include_call_path_argument(call)) return;
    found.push_back(
        {ModulePath(modules.begin(), modules.end()), callee == IncludeCallee::Plain && one_positional_argument(call)});
  });
  return found;
}

}  // namespace quelm::semantic
