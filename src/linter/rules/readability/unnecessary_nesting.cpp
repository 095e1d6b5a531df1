// Flags an `if` whose whole body is another `if`, neither with an
// alternative; the two tests are one `&&` test:
//
//   if isopen(io)
//       if !eof(io)      # reported: `if isopen(io) && !eof(io)`
//           read(io)
//       end
//   end

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/readability/operand_text.hpp"
#include "linter/rules/rewrite.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::Expr;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "unnecessary-nesting";

constexpr std::array KINDS = {SyntaxKind::IF_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"An `if` guarding nothing but another `if` is one test:",
                "if isopen(io)\n    if !eof(io)\n        read(io)\n    end\nend\n"},
};

bool has_alternative(const SyntaxNode& if_expr) {
  for (const SyntaxNode& child : if_expr.children()) {
    if (child.kind() == SyntaxKind::ELSEIF_CLAUSE || child.kind() == SyntaxKind::ELSE_CLAUSE) return true;
  }
  return false;
}

// The one statement of a block; line breaks, comments and semicolons are
// tokens and do not count.
std::optional<SyntaxNode> only_statement(const SyntaxNode& block) {
  std::optional<SyntaxNode> only;
  for (const SyntaxNode& child : block.children()) {
    if (only) return std::nullopt;
    only = child;
  }
  return only;
}

// The test of an `if`, looking through one pair of parentheses.
std::optional<Expr> if_test(const SyntaxNode& if_expr) {
  std::optional<SyntaxNode> condition = syntax::child_condition(if_expr);
  if (!condition) return std::nullopt;
  return syntax::child_expr_unparenthesized(*condition);
}

rewrite::KeptRange kept_range(const SyntaxNode& node) { return {node.range().start, node.range().end}; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The blanks that start the line on which the offset stands.
std::string_view line_indent(std::string_view text, uint32_t offset) {
  size_t start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  start = start == std::string_view::npos || offset == 0 ? 0 : start + 1;
  size_t end = start;
  while (end < offset && is_blank(text[end])) ++end;
  return text.substr(start, end - start);
}

// The text of the inner `if`'s block, each of its lines moved out from the
// inner `if`'s indentation to the outer one's, so that the merged `if` reads
// as written by hand: its body one level in, its `end` under the `if`. Only
// the blanks after a line break between tokens change; string and command
// literals keep their lines as they are, since a change there would change
// their value.
class BlockOutdent {
 public:
  BlockOutdent(std::string_view file_text, std::string_view inner_indent, std::string_view outer_indent)
      : file_text_(file_text), inner_(inner_indent), outer_(outer_indent) {}

  std::string text_of(const SyntaxNode& block) {
    add(block);
    return std::move(out_);
  }

 private:
  void add(const SyntaxNode& node) {
    for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
      if (child.is_token()) {
        add_token(child.as_token());
      } else if (child.kind() == SyntaxKind::STRING_LITERAL || child.kind() == SyntaxKind::CMD_LITERAL) {
        out_ += source_text(file_text_, child.as_node());
        after_line_break_ = false;
      } else {
        add(child.as_node());
      }
    }
  }

  void add_token(const syntax::SyntaxToken& token) {
    std::string_view text = token.text();
    if (after_line_break_ && token.kind() == SyntaxKind::WHITESPACE && text.starts_with(inner_)) {
      out_ += outer_;
      out_ += text.substr(inner_.size());
    } else {
      out_ += text;
    }
    after_line_break_ = token.kind() == SyntaxKind::NEWLINE;
  }

  std::string_view file_text_;
  std::string_view inner_;
  std::string_view outer_;
  std::string out_;
  bool after_line_break_ = false;
};

// The inner block's text for the merged `if`: moved out one level when the
// inner `if` begins its own line indented past the outer `if`'s line, as is
// when it is written nested; as it stands otherwise.
std::string merged_block_text(std::string_view text, const SyntaxNode& outer, const SyntaxNode& inner,
                              const SyntaxNode& inner_block) {
  std::string_view outer_indent = line_indent(text, outer.range().start);
  uint32_t inner_start = inner.range().start;
  std::string_view inner_indent = line_indent(text, inner_start);
  bool inner_begins_line = inner_indent.data() + inner_indent.size() == text.data() + inner_start;
  if (!inner_begins_line || inner_indent.size() <= outer_indent.size() || !inner_indent.starts_with(outer_indent))
    return std::string(source_text(text, inner_block));
  return BlockOutdent(text, inner_indent, outer_indent).text_of(inner_block);
}

class UnnecessaryNesting final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag an `if` whose entire body is another `if`, where neither carries an `elseif` or an `else`. The "
           "two tests are one `&&` test spread over two levels of indentation: `if a; if b; body; end; end` is "
           "`if a && b; body; end`.\n"
           "\n"
           "The two spellings agree on every input. `if` demands a `Bool` and `&&` hands its right operand back "
           "untouched, so the merged test stops on a false `a` exactly where the nested form skips the inner `if`, "
           "and `if` opens no scope in Julia, so merging the blocks rebinds nothing.\n"
           "\n"
           "An alternative on either `if` breaks that agreement and is not reported: with an outer `else`, the "
           "case where `a` holds and `b` does not runs nothing before the merge and the `else` branch after it. A "
           "body holding anything besides the inner `if` is left alone for the same reason — the outer test guards "
           "more than the inner one.\n"
           "\n"
           "The rule reports a safe fix that splices the two tests and the inner block verbatim, parenthesizing a "
           "test that binds looser than `&&`. The fix is withheld — the finding still stands — when a comment sits "
           "in the discarded headers. The merged body moves out one level with the inner `if`, so the fixed text reads "
           "as written by hand: the body one level in, one `end` under the `if`; string literals keep their "
           "lines.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::Safe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& outer = element.as_node();
    std::optional<SyntaxNode> outer_block = syntax::child_block(outer);
    if (!outer_block) return;
    std::optional<SyntaxNode> inner = only_statement(*outer_block);
    if (!inner || inner->kind() != SyntaxKind::IF_EXPR) return;
    if (has_alternative(outer) || has_alternative(*inner)) return;
    // A macro may read the `if` itself: `@static if a` decides `a` when the
    // code is expanded, so a run-time test merged into it would run early.
    if (outer.parent() && outer.parent().kind() == SyntaxKind::MACRO_CALL) return;
    std::optional<SyntaxNode> inner_block = syntax::child_block(*inner);
    if (!inner_block) return;
    std::optional<Expr> outer_test = if_test(outer);
    std::optional<Expr> inner_test = if_test(*inner);
    if (!outer_test || !inner_test) return;
    std::string_view text = context.text();
    std::string merged = fmt::format("{} && {}", and_operand_text(*outer_test, source_text(text, outer_test->syntax())),
                                     and_operand_text(*inner_test, source_text(text, inner_test->syntax())));
    std::string body = merged.find('\n') == std::string::npos
                           ? fmt::format("this `if` only guards another `if`: write `if {}`", merged)
                           : std::string("this `if` only guards another `if`: merge the two tests with `&&`");
    std::optional<SyntaxNode> condition = syntax::child_condition(outer);
    Diagnostic diagnostic = Diagnostic::make(ID, outer.range().start, condition->range().end, std::move(body));
    const std::array kept = {kept_range(outer_test->syntax()), kept_range(inner_test->syntax()),
                             kept_range(*inner_block)};
    if (!rewrite::has_comment_outside(outer, kept)) {
      // The block starts with its own line break, so the body never glues
      // onto the test.
      std::string content = fmt::format("if {}{}end", merged, merged_block_text(text, outer, *inner, *inner_block));
      diagnostic.fixes.push_back(Fix{"Merge the nested `if` into its parent with `&&`", std::move(content),
                                     outer.range().start, outer.range().end, Applicability::Safe});
    }
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

std::unique_ptr<const Rule> unnecessary_nesting_rule() { return std::make_unique<UnnecessaryNesting>(); }

}  // namespace quelm::linter::rules
