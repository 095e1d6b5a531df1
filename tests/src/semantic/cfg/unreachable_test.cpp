// Which statements control_flow reports as unreachable. Each case marks the
// statements no path reaches with [[ and ]]; the markers are stripped before
// parsing, and a case without markers has no unreachable statement.

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "common/utf8.hpp"
#include "semantic/control_flow.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// The ranges are byte offsets into `text`, so they are counted after the markers are gone and can
// be compared directly with what control_flow reports for the parsed `text`.
struct MarkedText {
  std::string text;
  std::vector<StatementRange> marked;
};

// Copies the source in one pass and keeps a stack of the output offsets where a [[ was met; each
// ]] closes the innermost one. For "a\n[[b]]" the text becomes "a\nb" and the range is 2..3. A ]]
// with nothing open is copied as ordinary text, while a [[ that is never closed vanishes without
// giving a range, so a case must balance its markers.
MarkedText strip_markers(std::string_view source) {
  MarkedText result;
  std::vector<uint32_t> open;
  for (size_t i = 0; i < source.size(); ++i) {
    // At the last character substr gives a single byte, which equals neither marker, so no
    // separate bounds check is needed.
    if (source.substr(i, 2) == "[[") {
      open.push_back(static_cast<uint32_t>(result.text.size()));
      // Together with the loop's own step this passes over both brackets, so neither reaches the
      // text.
      ++i;
    } else if (source.substr(i, 2) == "]]" && !open.empty()) {
      // The end is exclusive: it is the length of the output before anything after the marker is
      // copied.
      result.marked.push_back({open.back(), static_cast<uint32_t>(result.text.size())});
      open.pop_back();
      ++i;
    } else {
      result.text += source[i];
    }
  }
  // Nested pairs are pushed inner first, in the order they close. The test compares the ranges in
  // sequence, so they are put in StatementRange order first.
  std::sort(result.marked.begin(), result.marked.end());
  return result;
}

// "`a` `b = 1`": the texts of the ranges, for failure messages that read.
std::string spelled(const std::vector<StatementRange>& ranges, std::string_view text) {
  std::string out;
  for (const StatementRange& range : ranges) {
    // Every range adds at least its two backticks, so `out` is empty only before the first one and
    // even an empty range gets its separator.
    if (!out.empty()) out += ' ';
    out += fmt::format("`{}`", text.substr(range.start, range.end - range.start));
  }
  return out;
}

// `what` goes into the failure trace only; `source` still has its markers and must parse without
// errors once they are stripped, or the whole test stops.
struct UnreachableCase {
  const char* what;
  const char* source;
};

// clang-format off
const UnreachableCase CASES[] = {
    // Jumps close the flow up to the next label.
    {"after return",
     "function f()\n    return 1\n    [[x = 2]]\nend\n"},
    {"every statement after return",
     "function f()\n    return\n    [[a()]]\n    [[b = 1]]\nend\n"},
    {"inside a body, `;` separates statements",
     "function f() return 1; [[x = 2]] end\n"},
    {"throwing calls exit",
     "function f()\n    throw(e)\n    [[a]]\nend\nfunction g()\n    rethrow()\n    [[b]]\nend\nfunction h()\n"
     "    error(\"no\")\n    [[c]]\nend\n"},
    {"qualified and other calls do not",
     "function f()\n    Base.error(\"x\")\n    exit(1)\n    b\nend\n"},
    {"a jump nested in an expression is no jump",
     "function f()\n    x = return\n    g(throw(e))\n    y\nend\n"},
    {"top-level lines",
     "x = 1\nreturn\n[[y = 2]]\n"},
    {"a top-level line with `;` is left out whole",
     "f(); return; g()\nh()\n"},
    // Loops.
    {"after continue",
     "for i in xs; continue; [[i + 1]]; end\n"},
    {"after break, not after the loop",
     "for x in xs\n    break\n    [[y]]\nend\nz\n"},
    {"continue in a nested if",
     "while c\n    if d\n        continue\n        [[e]]\n    end\n    f\nend\n"},
    {"break outside a loop is ordinary",
     "function f()\n    break\n    continue\n    g()\nend\n"},
    {"while true never ends by its condition",
     "while true\n    g()\nend\n[[h()]]\n[[k()]]\n"},
    {"while true left by break",
     "while true\n    if c\n        break\n    end\nend\nh()\n"},
    {"a break leaves only its own loop",
     "while true\n    while true\n        break\n    end\nend\n[[z]]\n"},
    {"while true with a macro call in its body is still endless",
     "while true\n    @info \"x\"\n    @inbounds g()\nend\n[[h()]]\n"},
    {"while true with a bare @label in its body",
     "while true\n    @label\nend\nh()\n"},
    {"while true with @goto in its body",
     "function f()\n    while true\n        @goto out\n    end\n    h()\n    @label out\nend\n"},
    {"macro calls outside the loop body do not count",
     "@info \"start\"\nwhile true\n    g()\nend\n[[h()]]\n"},
    {"nor macro calls in nested definitions",
     "while true\n    foreach(xs) do x\n        @info x\n    end\nend\n[[h()]]\n"},
    {"while (true) and while true && c end by their condition",
     "while (true)\nend\na\nwhile true && c\nend\nb\n"},
    // Conditionals and guarded jumps.
    {"if and else both return",
     "function f(c)\n    if c; return 1; else; return 2; end; [[z()]]\nend\n"},
    {"if without else",
     "function f(c)\n    if c; return 1; end; z()\nend\n"},
    {"elseif chain, every clause returns",
     "function f()\n    if a\n        return 1\n    elseif b\n        return 2\n    else\n        return 3\n"
     "    end\n    [[z]]\nend\n"},
    {"elseif chain, one clause open",
     "function f()\n    if a\n        return 1\n    elseif b\n        x = 2\n    else\n        return 3\n    end\n"
     "    z\nend\n"},
    {"dead code inside a clause",
     "function f()\n    if c\n        return\n        [[a]]\n    end\n    b\nend\n"},
    {"if true still branches both ways",
     "function f()\n    if true\n        return\n    end\n    b\nend\n"},
    {"guarded error",
     "function f(x)\n    x > 0 || error(\"bad\")\n    y()\nend\n"},
    {"guarded jump at the end of a chain",
     "for x in xs\n    a || b && continue\n    y\nend\n"},
    // Blocks and try.
    {"begin and let hold their statements in place",
     "function f()\n    begin\n        return\n    end\n    [[x]]\nend\nfunction g()\n    let y = 1\n"
     "        return\n    end\n    [[y]]\nend\n"},
    {"try reaches the catch",
     "function f()\n    try; throw(e); catch; end; k()\nend\n"},
    {"try and catch both return",
     "function f()\n    try\n        return 1\n    catch\n        return 2\n    end\n    [[after()]]\nend\n"},
    {"a finally body that returns",
     "function f()\n    try\n        a()\n    catch\n        b()\n    finally\n        return\n    end\n"
     "    [[c()]]\nend\n"},
    {"an endless loop in one arm, a return in the other",
     "function f(c)\n    if c\n        while true\n        end\n    else\n        return\n    end\n"
     "    [[g()]]\nend\n"},
    {"a finally body falls through",
     "function f()\n    try\n        return 1\n    catch\n        return 2\n    finally\n        cleanup()\n"
     "    end\n    after()\nend\n"},
    // Labels.
    {"goto skips to its label",
     "function f()\n    @goto skip\n    [[a()]]\n    @label skip\n    b()\nend\n"},
    {"@label(name) and a qualified @goto",
     "function f()\n    Base.@goto(skip)\n    [[a()]]\n    @label(skip)\n    b()\nend\n"},
    {"goto to a label the region lacks is ordinary",
     "function f()\n    @goto nowhere\n    b()\nend\n"},
    {"an unreached label stays unreached",
     "function f()\n    @goto a\n    [[b()]]\n    [[@label c]]\n    [[d()]]\n    @label a\n    e()\nend\n"},
    {"with another macro call every label is reached",
     "function f()\n    @goto a\n    [[b()]]\n    @label c\n    d()\n    @label a\n    @info \"x\"\nend\n"},
    {"a bare @label is an opaque macro call",
     "function f()\n    @goto a\n    [[b()]]\n    @label c\n    d()\n    @label a\n    @label\nend\n"},
    {"a label after a jump resumes the flow",
     "function f()\n    @goto skip\n    @label back\n    return\n    @label skip\n    @goto back\n    [[x]]\nend\n"},
    // Regions.
    {"an inner return does not end the outer function",
     "function f()\n    function g()\n        return 1\n        [[a]]\n    end\n    b\nend\n"},
    {"short definitions and lambdas are no regions",
     "function f()\n    g(x) = (return x)\n    h = x -> (return x)\n    k()\nend\n"},
    {"break in a do block is not the loop's",
     "for x in xs\n    map(ys) do y\n        break\n        y\n    end\n    z()\nend\n"},
    {"module and macro bodies",
     "module M\nmacro m()\n    return :x\n    [[1]]\nend\nend\n"},
    {"labels of nested definitions are their own",
     "function f()\n    @goto a\n    b()\n    function g()\n        @label a\n    end\nend\n"},
};
// clang-format on

// The regions of the flow whose graph has an unreachable statement, the
// root first: what regions_with_unreachable_code must give.
std::vector<RegionGraph> regions_with_dead_statements(const FileControlFlow& flow, const syntax::SyntaxNode& root) {
  // This is the slow but plain answer: it takes a control flow already built for the whole file
  // and filters it. The order matters, because the tests compare whole vectors.
  std::vector<RegionGraph> regions;
  tree::TextRange range = root.range();
  // The root's graph is held apart from `flow.regions`, so its entry is put together here from the
  // root node's range and kind.
  if (flow.root.has_unreachable_statement()) regions.push_back({range.start, range.end, root.kind(), flow.root});
  for (const RegionGraph& region : flow.regions)
    if (region.graph.has_unreachable_statement()) regions.push_back(region);
  return regions;
}

// The same regions asked of every node in preorder, as a walk that meets
// each owner on its way asks them.
std::vector<RegionGraph> regions_asked_per_node(const syntax::SyntaxNode& root) {
  // Built from separate calls, one per node, so that asking for a region by its owner is held to
  // the same answer as the walk over all regions. The comparison also needs the nodes to come in
  // the order of `flow.regions`, with the root first.
  std::vector<RegionGraph> regions;
  for (const syntax::SyntaxNode& node : root.descendants()) {
    std::optional<ControlFlowGraph> graph = unreachable_region_graph(node);
    // No graph has to mean either that the node owns no region or that all of its region is
    // reached; otherwise the result would hold more than the dead regions it is compared with.
    if (!graph) continue;
    tree::TextRange range = node.range();
    // The graph is moved out of the optional, which belongs to this node's turn of the loop and is
    // not read again.
    regions.push_back({range.start, range.end, node.kind(), std::move(*graph)});
  }
  return regions;
}

// Each case is checked from several sides: the reported ranges against the markers, the flow
// against its own consistency check, and the two ways of finding dead regions against the filtered
// full flow.
TEST(Unreachable, MarkedStatements) {
  for (const UnreachableCase& c : CASES) {
    SCOPED_TRACE(c.what);
    MarkedText marked = strip_markers(c.source);
    syntax::ParseResult parsed = syntax::parse_source(marked.text);
    // An ASSERT leaves the whole test, so the cases after one with a syntax error are not run. All
    // the checks below rely on the tree having the intended shape.
    ASSERT_TRUE(parsed.errors.empty()) << marked.text;
    FileControlFlow flow = control_flow(parsed.root);
    // Comparing texts gives readable failures but cannot tell two statements spelled alike apart;
    // the lookup by range on the next line ties each marked statement to its exact place.
    EXPECT_EQ(spelled(flow.unreachable, marked.text), spelled(marked.marked, marked.text)) << marked.text;
    for (const StatementRange& range : marked.marked) EXPECT_TRUE(flow.is_unreachable(range));
    std::vector<std::string> failures = check_control_flow(flow, parsed.root);
    // The message is evaluated only when the expectation fails, that is when `failures` has an
    // element, so front() is not called on an empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(regions_with_unreachable_code(parsed.root), regions_with_dead_statements(flow, parsed.root));
    EXPECT_EQ(regions_asked_per_node(parsed.root), regions_with_dead_statements(flow, parsed.root));
  }
}

// The regions passed over without lowering are the ones the full control
// flow finds no unreachable statement in, over the corpus whole and cut at
// random points (cut texts have syntax errors of every kind), whether found
// by the regions' own walk or asked of each node.
TEST(Unreachable, RegionsWithUnreachableCodeMatchTheFullFlowOverTheCorpus) {
  const std::vector<CorpusFile>& files = corpus_files();
  // Without a corpus there is nothing to compare, and the count at the end would fail, so the test
  // is skipped and names the place it looked in.
  if (files.empty()) GTEST_SKIP() << corpus_location();
  // The seed is fixed and the raw output is used without a distribution, so the cuts are the same
  // on every run over the same corpus and a failure can be repeated.
  std::mt19937 random(7);
  size_t dead_regions = 0;
  for (const CorpusFile& file : files) {
    // The first cut is the full length, which keeps the whole file. An empty file gets that one
    // only, which also keeps the remainder below from dividing by zero.
    std::vector<size_t> cuts = {file.text.size()};
    for (int i = 0; i < 5 && !file.text.empty(); ++i) {
      // The cut lies in 0..size-1, so it always drops something and may leave an empty text. It
      // then steps back to a character boundary, so that the prefix does not end in the middle of
      // a multi-byte character.
      size_t cut = random() % file.text.size();
      while (!utf8::is_char_boundary(file.text, cut)) --cut;
      cuts.push_back(cut);
    }
    for (size_t cut : cuts) {
      // Errors are not asserted here as they are for the marked cases: a cut text is expected to
      // have them, and its tree must still give matching answers.
      syntax::SyntaxNode root = syntax::parse_source(std::string_view(file.text).substr(0, cut)).root;
      std::vector<RegionGraph> expected = regions_with_dead_statements(control_flow(root), root);
      EXPECT_EQ(regions_with_unreachable_code(root), expected) << file.path << " cut at " << cut;
      EXPECT_EQ(regions_asked_per_node(root), expected) << file.path << " cut at " << cut;
      dead_regions += expected.size();
    }
  }
  // The comparisons above would also pass if every list were empty; this makes sure that at least
  // one dead region was really compared.
  EXPECT_GT(dead_regions, 0u);
}

// Loops, conditionals, `try` and definitions nested 900 deep lower on a
// thread's usual 8 MiB stack; the innermost dead statement is found.
TEST(Unreachable, DeepNestLowersOnAnOrdinaryStack) {
  // A multiple of the six constructs below, so each of them is opened exactly 150 times.
  constexpr int DEPTH = 900;
  struct Construct {
    const char* open;
    const char* close;
  };
  // Each `open` stops inside a body, where the next construct goes, and `close` completes it. The
  // `else` and `catch` arms stay empty, and function comes first in the cycle.
  const Construct constructs[] = {{"function f()\n", "end\n"}, {"while c\n", "end\n"},     {"if c\n", "else\nend\n"},
                                  {"try\n", "catch\nend\n"},   {"for x in xs\n", "end\n"}, {"begin\n", "end\n"}};
  const size_t kinds = std::size(constructs);
  std::string text;
  for (int i = 0; i < DEPTH; ++i) text += constructs[i % kinds].open;
  // The `x` is the only statement that follows a jump. Each body around it holds just the next
  // construct, so no outer level has a statement that could become unreachable too.
  text += "return\nx\n";
  // The test compares before it decrements, so the body sees 899 down to 0 and closes the
  // constructs in the reverse of the order they were opened.
  for (int i = DEPTH; i-- > 0;) text += constructs[i % kinds].close;
  syntax::ParseResult parsed = syntax::parse_source(text);
  ASSERT_TRUE(parsed.errors.empty());
  // Both results are declared outside the lambda, as they are checked after the call has returned.
  FileControlFlow flow;
  std::vector<RegionGraph> dead;
  // The stack asked for is 8 << 20 bytes, the ordinary 8 MiB, despite the function's name. Parsing
  // is done before the call, so the limit applies to the lowering and the search for dead regions
  // alone.
  run_with_large_stack(
      [&] {
        flow = control_flow(parsed.root);
        dead = regions_with_unreachable_code(parsed.root);
      },
      8 << 20);
  // Only the function construct opens a region, which gives 900 / 6 = 150; the root's graph is not
  // among them.
  EXPECT_EQ(flow.regions.size(), DEPTH / kinds);
  EXPECT_EQ(spelled(flow.unreachable, text), "`x`");
  EXPECT_EQ(dead, regions_with_dead_statements(flow, parsed.root));
}

}  // namespace
}  // namespace quelm::semantic
