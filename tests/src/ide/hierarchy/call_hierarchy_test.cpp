// The call hierarchy of one tree: callables under the cursor, which name
// occurrences are call sites, incoming calls grouped by caller and the
// calls a scope makes.

#include "ide/hierarchy/call_hierarchy.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::ide {
namespace call_hierarchy_test {

using text::PositionEncoding;

std::pair<std::string, uint32_t> text_and_cursor(std::string_view marked) {
  size_t at = marked.find('|');
  std::string text(marked.substr(0, at));
  text += marked.substr(at + 1);
  return {text, static_cast<uint32_t>(at)};
}

std::string range_text(std::string_view text, const protocol::LspRange& range, const text::LineIndex& index) {
  size_t start = text::position_to_offset(index, range.start.line, range.start.character, PositionEncoding::Utf8);
  size_t end = text::position_to_offset(index, range.end.line, range.end.character, PositionEncoding::Utf8);
  return std::string(text.substr(start, end - start));
}

// "name detail | selection text | range text", or "null".
std::string prepared_callable(std::string_view marked) {
  auto [text, offset] = text_and_cursor(marked);
  text::LineIndex index(text);
  text::LinePosition at = text::offset_to_position(index, offset, PositionEncoding::Utf8);
  auto items = prepare_call_hierarchy_in_text("file:///a.jl", text,
                                              {static_cast<uint32_t>(at.line), static_cast<uint32_t>(at.character)},
                                              PositionEncoding::Utf8);
  if (!items) return "null";
  EXPECT_EQ(items->size(), 1u);
  const protocol::HierarchyItem& item = items->at(0);
  EXPECT_EQ(item.kind, 12);
  return item.name + " " + item.detail.value_or("-") + " | " + range_text(text, item.selection_range, index) + " | " +
         range_text(text, item.range, index);
}

TEST(PrepareCallHierarchy, CallablesUnderTheCursor) {
  struct Case {
    const char* marked;
    const char* expected;
  };
  const Case cases[] = {
      {"function |f(x)\n  x\nend", "f (x) | f | function f(x)\n  x\nend"},
      {"function f|(x)\n  x\nend", "f (x) | f | function f(x)\n  x\nend"},
      {"function f(x)\n  x|\nend", "null"},
      {"g(x::Int)::Int = |x", "null"},
      {"g(x::Int)::Int| = x", "null"},
      {"|g(x::Int)::Int = x", "g (x::Int)::Int | g | g(x::Int)::Int = x"},
      {"h(x) where T = 1\ny = |h(2)", "h (x) where T | h | h(x) where T = 1"},
      // A nested function is its own callable.
      {"function outer()\n  inner|(y) = y\nend", "inner (y) | inner | inner(y) = y"},
      // A macro has no function binding (its calls are no call expressions).
      {"macro |m(ex) ex end", "null"},
      {"struct |S end", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(prepared_callable(c.marked), c.expected) << c.marked;
}

// Each occurrence of "f" standing alone, in order, as call site or not.
TEST(IsCallSite, OnlyTheCalleeOfACallThatIsNoDefinitionHead) {
  const std::string text =
      "function f(x) end\n"  // a head
      "f(1)\n"
      "f.(xs)\n"
      "g(f)\n"
      "map(f, xs)\n"
      "y = f\n"
      "Types.f(2)\n"
      "Types.f\n"
      "f(x)::Int = 1\n"  // a short-form head
      "f(x) where T = 1\n"
      "A.B.f(3)\n"
      "f(2)(3)\n";
  syntax::ParseResult parsed = syntax::parse_source(text);
  std::vector<bool> sites;
  for (size_t at = 0; (at = text.find('f', at)) != std::string::npos; ++at) {
    bool alone = (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '.') &&
                 !std::isalnum(static_cast<unsigned char>(text[at + 1]));
    if (!alone || text.compare(at, 8, "function") == 0) continue;
    auto start = static_cast<uint32_t>(at);
    sites.push_back(is_call_site(parsed.root, start, start + 1));
  }
  EXPECT_EQ(sites, (std::vector<bool>{false, true, true, false, false, false, true, false, false, false, true, true}));
}

// "name kind selection line:character..." of each caller.
std::vector<std::string> callers_shown(std::string_view text, const std::vector<protocol::HierarchyCall>& calls,
                                       const text::LineIndex& index) {
  std::vector<std::string> shown;
  for (const protocol::HierarchyCall& call : calls) {
    std::string line = call.item.name + " " + std::to_string(call.item.kind) + " " +
                       range_text(text, call.item.selection_range, index);
    for (const protocol::LspRange& range : call.from_ranges)
      line.append(" ")
          .append(std::to_string(range.start.line))
          .append(":")
          .append(std::to_string(range.start.character));
    shown.push_back(line);
  }
  return shown;
}

// Two calls in `g`, one at the file's top level and one in module `M`
// outside any function: three callers, the file first, then by their names'
// places; a macro calling it is named with its "@".
TEST(IncomingCalls, GroupedByCallerInTheOrderOfTheirNames) {
  const std::string text =
      "function g()\n  f(1) + f(2)\nend\n"
      "module M\nf(3)\nend\n"
      "f(4)\n"
      "macro m()\n  f(5)\nend\n";
  syntax::ParseResult parsed = syntax::parse_source(text);
  text::LineIndex index(text);
  std::vector<syntax::TextRange> sites;
  for (size_t at = 0; (at = text.find("f(", at)) != std::string::npos; ++at)
    sites.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(at + 1)});
  std::vector<protocol::HierarchyCall> calls =
      incoming_calls(parsed.root, text, "file:///w/a.jl", "/w/a.jl", sites, index, PositionEncoding::Utf16);
  EXPECT_EQ(callers_shown(text, calls, index),
            (std::vector<std::string>{"a.jl 1  6:0", "g 12 g 1:2 1:9", "M 2 M 4:0", "@m 12 m 8:2"}));
  EXPECT_EQ(calls.at(0).item.range.end, (protocol::LspPosition{10, 0}));
}

// Given every `f` of the text, only the calls count: not the definition
// head, the export, an argument, a docstring or the keyword.
TEST(IncomingCalls, AmongOccurrencesOnlyTheCallSitesCount) {
  const std::string text =
      "export f\n"
      "\"\"\"f is documented\"\"\"\n"
      "function f(x)\n  x\nend\n"
      "function g()\n  f(1) + h(f)\nend\n"
      "A.f(2)\n";
  syntax::ParseResult parsed = syntax::parse_source(text);
  text::LineIndex index(text);
  std::vector<syntax::TextRange> names;
  for (size_t at = 0; (at = text.find('f', at)) != std::string::npos; ++at)
    names.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(at + 1)});
  std::vector<protocol::HierarchyCall> calls =
      incoming_calls_among(parsed.root, text, "file:///w/a.jl", "/w/a.jl", names, index, PositionEncoding::Utf16);
  EXPECT_EQ(callers_shown(text, calls, index), (std::vector<std::string>{"a.jl 1  8:2", "g 12 g 6:2"}));
}

// "name [qualifiers]" of each call the scope makes.
std::vector<std::string> outgoing_of(const std::string& text, std::string_view scope_name) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  syntax::SyntaxNode scope = parsed.root;
  if (!scope_name.empty()) {
    auto item = call_hierarchy_item_for_definition(parsed.root, static_cast<uint32_t>(text.find(scope_name)), text);
    EXPECT_TRUE(item);
    if (!item) return {};
    scope = item->definition;
  }
  std::vector<OutgoingCallSite> sites;
  collect_outgoing_calls(scope, text, sites);
  std::vector<std::string> names;
  for (const OutgoingCallSite& site : sites) {
    std::string line = site.name;
    EXPECT_EQ(text.substr(site.start, site.end - site.start), site.name);
    for (const std::string& qualifier : site.qualifiers) line += " " + qualifier;
    names.push_back(line);
  }
  return names;
}

TEST(CollectOutgoingCalls, CallsOfTheScopeAloneACallBeforeItsArguments) {
  const std::string text =
      "g(x) = h(k(x))\n"
      "function outer(y)\n"
      "  inner(z) = deep(z)\n"
      "  Ops.add(y)\n"
      "  A.B.sub.(y)\n"
      "  (y[1])(2)\n"
      "  inner(y)\n"
      "end\n"
      "module M\nm()\nend\n"
      "top(1)\n";
  EXPECT_EQ(outgoing_of(text, "g"), (std::vector<std::string>{"h", "k"}));
  EXPECT_EQ(outgoing_of(text, "outer"), (std::vector<std::string>{"Ops.add Ops", "A.B.sub A B", "inner"}));
  EXPECT_EQ(outgoing_of(text, "inner"), (std::vector<std::string>{"deep"}));
  EXPECT_EQ(outgoing_of(text, ""), (std::vector<std::string>{"top"}));
}

}  // namespace call_hierarchy_test
}  // namespace quelm::ide
