/*
 * Decides from fixed name lists whether a macro call's arguments can be read as ordinary code, and
 * applies that to each call enclosing a node. A name on the Base list is enough by itself; a name
 * on the Test list also needs the context to confirm the macro's package.
 */
#include "linter/rules/macro_arguments.hpp"

#include <algorithm>
#include <array>

#include "linter/rules/rule_support.hpp"
#include "linter/rules/test_context.hpp"

namespace quelm::linter::rules {

namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr auto BASE_CODE_MACROS = std::to_array<std::string_view>({
    "allocated", "assert", "async",      "doc",   "elapsed",  "fastmath",     "generated",
    "inbounds",  "inline", "kwdef",      "lock",  "noinline", "nospecialize", "propagate_inbounds",
    "show",      "simd",   "specialize", "spawn", "static",   "sync",         "threads",
    "time",      "timed",  "views",
});

constexpr auto TEST_CODE_MACROS = std::to_array<std::string_view>({
    "test",
    "test_broken",
    "test_logs",
    "test_nowarn",
    "test_skip",
    "test_throws",
    "test_warn",
    "testset",
});

}  // namespace

bool is_base_code_macro(std::string_view name) {
  return std::ranges::find(BASE_CODE_MACROS, name) != BASE_CODE_MACROS.end();
}

bool is_test_code_macro(std::string_view name) {
  return std::ranges::find(TEST_CODE_MACROS, name) != TEST_CODE_MACROS.end();
}

bool runs_arguments_as_code(const SyntaxNode& macro_call, const LintContext& context) {
  std::string_view name = macro_last_ident(macro_call);
  if (is_base_code_macro(name)) return true;
  return is_test_code_macro(name) && is_test_package_macro(macro_call, context, name);
}

bool in_unmodelled_macro_arguments(const SyntaxNode& node, const LintContext& context) {
  // Starts at the parent, so a node that is itself a macro call is not judged by its own name. The
  // child shows which side the walk came from: coming up from the macro's name is not coming from
  // an argument.
  for (SyntaxNode child = node, parent = node.parent(); parent; child = parent, parent = parent.parent()) {
    if (parent.kind() != SyntaxKind::MACRO_CALL || child.kind() == SyntaxKind::MACRO_NAME) continue;
    // One such call at any level decides. For x in `@capture(@time(x))`, `@time` lets the walk go
    // on and `@capture` ends it with true.
    if (!runs_arguments_as_code(parent, context)) return true;
  }
  return false;
}

}  // namespace quelm::linter::rules
