// The recognisers the lowering relies on, the regions of a file and the
// shapes of the graphs that conditionals, loops, `try` and jumps make.

#include "semantic/control_flow.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "../builder/reader_snippets.hpp"
#include "common/invariant.hpp"
#include "semantic/cfg/jumps.hpp"
#include "semantic/cfg/region_code.hpp"
#include "semantic/cfg/regions.hpp"
#include "syntax/kinds.hpp"

namespace quelm::semantic {
namespace {

using syntax::SyntaxNode;
using testing::ReaderCase;
using testing::snippet_node;

// Only Goto carries a label worth spelling; the other kinds are told apart by their name alone.
std::string spelled_jump(const std::optional<Jump>& jump) {
  if (!jump) return "-";
  switch (jump->kind) {
    case JumpKind::Goto: return "Goto " + std::string(jump->label);
    case JumpKind::Exit: return "Exit";
    case JumpKind::Break: return "Break";
    case JumpKind::Continue: return "Continue";
  }
  // Reached only by a value outside the four enumerators.
  return "?";
}

// The text of a spot below `node`.
std::string spelled_spot(const SyntaxNode& node, GreenSpot spot) {
  // A spot's offset counts from the start of the file but text() starts at the node, so the node's
  // offset is taken off first. The spot must lie within `node`, or the subtraction would wrap. In
  // `ok && return x` the jump at 6 with length 8 yields "return x".
  return node.text().substr(spot.offset - node.offset(), spot.range().length());
}

// Calls are matched by their bare callee: `Base.error(...)` and `(throw)(e)` are no jumps, though
// a qualified `Base.@goto` is. The node itself must be the jump, so `x = return` gives "-".
TEST(ControlFlowReaders, ClassifyJump) {
  // The lambda captures nothing, which lets it convert to the function pointer a ReaderCase holds.
  auto reader = [](const SyntaxNode& node) { return spelled_jump(classify_jump(node.green())); };
  // `break` and `continue` are read inside a loop, so their rows name the jump in the focus column
  // instead of reading the first statement.
  const ReaderCase cases[] = {
      {reader, "return x", "", "Exit"},
      {reader, "return", "", "Exit"},
      {reader, "for x in xs\n  break\nend", "break", "Break"},
      {reader, "for x in xs\n  continue\nend", "continue", "Continue"},
      {reader, "throw(e)", "", "Exit"},
      {reader, "rethrow()", "", "Exit"},
      {reader, "error(\"msg\")", "", "Exit"},
      {reader, "Base.error(\"msg\")", "", "-"},
      {reader, "exit(1)", "", "-"},
      {reader, "throws(e)", "", "-"},
      {reader, "(throw)(e)", "", "-"},
      {reader, "@goto done", "", "Goto done"},
      {reader, "@goto(done)", "", "Goto done"},
      {reader, "Base.@goto done", "", "Goto done"},
      {reader, "@goto", "", "-"},
      {reader, "@label done", "", "-"},
      {reader, "x = return", "", "-"},
  };
  testing::check_readers(cases);
}

TEST(ControlFlowReaders, ConditionalJump) {
  // The return type is spelled out because the two returns differ, a literal and a std::string,
  // and could not be deduced together.
  auto reader = [](const SyntaxNode& node) -> std::string {
    // The reader gets the green node together with its offset, and the spot it returns is again
    // placed in the whole file.
    std::optional<GuardedJump> guarded = conditional_jump({&node.green(), node.offset()});
    if (!guarded) return "-";
    return spelled_spot(node, guarded->node) + " " + spelled_jump(guarded->jump);
  };
  // `&&` binds tighter than `||`, so in `x > 0 || error("a") && throw(e)` the right operand is the
  // `&&` expression, and its own right operand `throw(e)` is the jump found. Parentheses end the
  // descent, and neither `+` nor the dotted `.||` guards a jump.
  const ReaderCase cases[] = {
      {reader, "ok && return x", "", "return x Exit"},
      {reader, "cond || error(\"bad\")", "", "error(\"bad\") Exit"},
      {reader, "ok || @goto retry", "", "@goto retry Goto retry"},
      // The jump closes a chain of right operands.
      {reader, "a || b || continue", "", "continue Continue"},
      {reader, "x > 0 || error(\"a\") && throw(e)", "", "throw(e) Exit"},
      {reader, "x || (y || continue)", "", "-"},
      {reader, "x && f()", "", "-"},
      {reader, "x + return", "", "-"},
      {reader, "return || x", "", "-"},
      {reader, "x .|| return", "", "-"},
  };
  testing::check_readers(cases);
}

TEST(ControlFlowReaders, MacroLabelArgument) {
  // The macro's name is passed without `@`. A table reader takes only a node, so each name needs
  // its own lambda.
  auto label = [](const SyntaxNode& node) { return std::string(label_argument(node.green(), "label").value_or("-")); };
  auto go_to = [](const SyntaxNode& node) { return std::string(label_argument(node.green(), "goto").value_or("-")); };
  // The name must match in full, so `@labels` is not `@label`, but a qualifier is allowed. Only
  // the first argument counts, and it must be an identifier: a string or a number gives "-".
  const ReaderCase cases[] = {
      {label, "@label done", "", "done"},
      {label, "@label(done)", "", "done"},
      {label, "@label(done, other)", "", "done"},
      {label, "Base.@label done", "", "done"},
      {label, "@label", "", "-"},
      {label, "@label \"done\"", "", "-"},
      {label, "@label(1)", "", "-"},
      {label, "@labels done", "", "-"},
      {label, "@goto done", "", "-"},
      {go_to, "@goto done", "", "done"},
      {go_to, "@label done", "", "-"},
  };
  testing::check_readers(cases);
}

// An empty spot means the clause is not there and spells as "-". The brackets make the spaces at a
// block's edges visible, as in "[ c ]".
std::string spelled_block(const SyntaxNode& node, GreenSpot block) {
  return block ? fmt::format("[{}]", spelled_spot(node, block)) : "-";
}

TEST(ControlFlowReaders, ClauseBodyBlock) {
  // Both readers call the same function; the kind passed in picks the clause.
  auto catch_body = [](const SyntaxNode& node) {
    return spelled_block(node, clause_body_block({&node.green(), node.offset()}, syntax::SyntaxKind::CATCH_CLAUSE));
  };
  auto finally_body = [](const SyntaxNode& node) {
    return spelled_block(node, clause_body_block({&node.green(), node.offset()}, syntax::SyntaxKind::FINALLY_CLAUSE));
  };
  // The catch variable lies outside the block, so `catch e; b end` yields "; b " with the
  // separator still in it.
  const ReaderCase cases[] = {
      {catch_body, "try a catch e; b end", "", "[; b ]"},
      {finally_body, "try a catch e; b finally c end", "", "[ c ]"},
      {catch_body, "try a finally c end", "", "-"},
  };
  testing::check_readers(cases);
}

// Labels and opaque macro calls count anywhere in a region's own code, not
// inside nested definitions.
TEST(ControlFlowReaders, RegionCode) {
  // `labels` holds the expected names joined by spaces; `opaque` and `goto_or_label` are the two
  // flags expected from the scan.
  struct Case {
    const char* source;
    const char* labels;
    bool opaque;
    bool goto_or_label;
  };
  // A `@label` or `@goto` without a usable name counts as opaque and still sets goto_or_label, but
  // adds no label. A label within another macro's arguments is found as well: `@m @label d` sets
  // both flags. The row with `function g()` and `h() do` expects nothing, since all its macros sit
  // in nested definitions.
  const Case cases[] = {
      {"@label a\n@goto a\n", "a", false, true},
      {"@goto(b)\n@label(b)\n", "b", false, true},
      {"@label\n", "", true, true},
      {"Base.@goto\n", "", true, true},
      {"@info x\n", "", true, false},
      {"f(@label c)\n", "c", false, true},
      {"@m @label d\n", "d", true, true},
      {"function g()\n    @info x\n    @label e\nend\nh() do\n    @m\nend\n", "", false, false},
      {"x = 1\n", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    SyntaxNode root = syntax::parse_source(c.source).root;
    RegionCode code = scan_region_code(root.green());
    // The names are copied and sorted so that the text compared does not depend on the set's own
    // order.
    std::vector<std::string> names(code.labels.begin(), code.labels.end());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) {
      if (!joined.empty()) joined += ' ';
      joined += name;
    }
    EXPECT_EQ(joined, c.labels);
    EXPECT_EQ(code.opaque_macro, c.opaque);
    EXPECT_EQ(code.goto_or_label, c.goto_or_label);
    // The single walk answers as the three readers do.
    LabelNames collected;
    collect_label_names(root.green(), collected);
    EXPECT_EQ(collected, code.labels);
    EXPECT_EQ(has_opaque_macro(root.green()), c.opaque);
    EXPECT_EQ(has_goto_or_label(root.green()), c.goto_or_label);
  }
}

// Spells each region as its owner's kind and the first line of the owner's text, in the order the
// walk hands them out.
std::string spelled_regions(std::string_view source) {
  SyntaxNode root = syntax::parse_source(source).root;
  std::string out;
  RegionWalk walk(root);
  std::vector<RegionGraph> regions;
  while (std::optional<RegionGraph> region = next_region(walk)) regions.push_back(std::move(*region));
  // Pulling regions one at a time from the walk must give the same graphs in the same order as
  // building them all at once.
  EXPECT_EQ(regions, control_flow(root).regions);
  for (const RegionGraph& region : regions) {
    // Owner offsets count from the start of the file, so they cut the text from `source` directly.
    // An owner on one line has no newline, and substr then keeps all of it.
    std::string_view text = std::string_view(source).substr(region.owner_start, region.owner_end - region.owner_start);
    out +=
        std::string(syntax::kind_name(region.owner_kind)) + " `" + std::string(text.substr(0, text.find('\n'))) + "`\n";
  }
  return out;
}

TEST(ControlFlowRegions, OwnersInPreorder) {
  // Short-form functions and arrow functions own no region, so this source yields none.
  EXPECT_EQ(spelled_regions("x = 1\nf(x) = x\ng = x -> x\n"), "");
  // An owner comes before those nested in it: `f` precedes `g` and the `do` block, and all three
  // precede the macro that follows them. The `do` region starts at its call, hence `map(xs) do x`.
  // A `function h end` without a body is still listed.
  EXPECT_EQ(spelled_regions("module M\n"
                            "function f()\n"
                            "    function g() end\n"
                            "    map(xs) do x\n"
                            "        x\n"
                            "    end\n"
                            "end\n"
                            "macro m() end\n"
                            "end\n"
                            "function h end\n"),
            "MODULE_DEF `module M`\n"
            "FUNCTION_DEF `function f()`\n"
            "FUNCTION_DEF `function g() end`\n"
            "DO_EXPR `map(xs) do x`\n"
            "MACRO_DEF `macro m() end`\n"
            "FUNCTION_DEF `function h end`\n");
}

// A call has no body block, so asking for its graph breaks a precondition of build_region_graph
// and must raise an InvariantError.
TEST(ControlFlowRegions, OwnerWithoutBodyStops) {
  SyntaxNode call = snippet_node("f(x)");
  // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
  try {
    (void)build_region_graph(call);
    FAIL() << "no stop";
  } catch (const InvariantError& error) {
    EXPECT_STREQ(error.what(), "region owner has a body block");
  }
}

// "0 [a, if c] Branch 1 2 | 1 [b] Jump 3 | !2 [] Unreachable": each block
// with its statements' first lines and its terminator, "!" marking the
// blocks no path reaches.
std::string spelled_graph(const ControlFlowGraph& graph, std::string_view text) {
  // Indexed by the numeric value of the terminator, so the order here must follow the enumerators
  // of TerminatorKind; a new kind needs its entry in the same place.
  static constexpr const char* TERMINATORS[] = {"Jump", "Branch", "End", "Exit", "Unreachable"};
  std::string out;
  for (size_t i = 0; i < graph.blocks.size(); ++i) {
    const BasicBlock& block = graph.blocks[i];
    if (i > 0) out += " | ";
    // `reachable` runs parallel to `blocks`, with one flag at the same index for each block.
    if (!graph.reachable[i]) out += '!';
    out += std::to_string(i) + " [";
    for (size_t k = 0; k < block.ranges.size(); ++k) {
      // Block ranges are offsets into the whole source, so `text` must be the text the graph was
      // built from.
      std::string_view statement = text.substr(block.ranges[k].start, block.ranges[k].end - block.ranges[k].start);
      if (k > 0) out += ", ";
      out += statement.substr(0, statement.find('\n'));
    }
    out += "] ";
    out += TERMINATORS[static_cast<uint32_t>(block.terminator)];
    // Targets are spelled only for the terminators that use them, so End, Exit and Unreachable
    // stand without numbers.
    if (block.terminator == TerminatorKind::Jump) out += fmt::format(" {}", block.target);
    if (block.terminator == TerminatorKind::Branch) out += fmt::format(" {} {}", block.target, block.else_target);
  }
  return out;
}

// Block numbers are part of what is expected, so a change in the order in which the lowering
// creates blocks alters these strings even when the flow stays the same.
TEST(ControlFlowGraphs, ShapesOfConstructs) {
  struct Case {
    const char* source;  // the top level's graph is spelled
    const char* graph;
  };
  // In the `while c` row, block 0 jumps to the header 1, which branches to the body 3 or the exit
  // 2, and the body jumps back to 1. With `while true` the header only jumps to the body, so
  // without a `break` the exit 2 is unreachable, and so is `h()` after the loop. In the `try` row
  // with all clauses, block 4 chooses between the catch body 2 and the finally body 3, which leads
  // on to 5. Plain `begin` and `let` blocks add no blocks of their own.
  const Case cases[] = {
      {"a\nif c\n    b\nelse\n    return\nend\nd\n",
       "0 [a, if c] Branch 1 2 | 1 [b] Jump 3 | 2 [return] Exit | 3 [d] End"},
      {"if a\n    x\nelseif b\n    y\nend\nz\n",
       "0 [if a] Branch 1 2 | 1 [x] Jump 5 | 2 [] Branch 3 4 | 3 [y] Jump 4 | 4 [] Jump 5 | 5 [z] End"},
      {"while c\n    a\nend\nb\n", "0 [while c] Jump 1 | 1 [] Branch 3 2 | 2 [b] End | 3 [a] Jump 1"},
      {"while true\n    break\nend\nb\n", "0 [while true] Jump 1 | 1 [] Jump 3 | 2 [b] End | 3 [break] Jump 2"},
      {"while true\n    g()\nend\nh()\n",
       "0 [while true] Jump 1 | 1 [] Jump 3 | !2 [] Unreachable | 3 [g()] Jump 1 | !4 [h()] Unreachable"},
      {"for x in xs\n    continue\nend\n", "0 [for x in xs] Jump 1 | 1 [] Branch 3 2 | 2 [] End | 3 [continue] Jump 1"},
      {"try\n    a\ncatch\n    b\nfinally\n    c\nend\nd\n",
       "0 [try] Branch 1 4 | 1 [a] Jump 3 | 2 [b] Jump 3 | 3 [c] Jump 5 | 4 [] Branch 2 3 | 5 [d] End"},
      {"try\n    a\ncatch\n    b\nend\n", "0 [try] Branch 1 2 | 1 [a] Jump 3 | 2 [b] Jump 3 | 3 [] End"},
      {"try\n    a\nfinally\n    b\nend\n", "0 [try] Branch 1 2 | 1 [a] Jump 2 | 2 [b] Jump 3 | 3 [] End"},
      {"x || return\ny\n", "0 [x || return] Branch 1 2 | 1 [return] Exit | 2 [y] End"},
      {"@goto a\nb\n@label a\nc\n", "0 [@goto a] Jump 1 | 1 [@label a, c] End | !2 [b] Unreachable"},
      {"begin\n    a\n    let\n        b\n    end\nend\n", "0 [a, b] End"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    SyntaxNode root = syntax::parse_source(c.source).root;
    // Only the top level's graph is compared; nested owners would appear in `regions` instead.
    EXPECT_EQ(spelled_graph(control_flow(root).root, c.source), c.graph);
  }
}

}  // namespace
}  // namespace quelm::semantic
