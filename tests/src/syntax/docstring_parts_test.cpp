/*
 * Checks how docstring_parts splits the first top-level node of a source into a docstring literal
 * and the target it documents. Each row of CASES is parsed, classified by variant alternative,
 * then compared by the source text of both nodes.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "syntax/docstring.hpp"
#include "syntax/parse.hpp"

using namespace quelm::syntax;

namespace {

struct PartsCase {
  std::string_view source;  // its first top-level node is asked
  size_t form;              // 0 DocNode, 1 DocMacroCall, 2 Undocumented
  std::string_view literal = "";
  std::string_view target = "";
};

const PartsCase CASES[] = {
    {"\"Adds one.\"\nf(x) = x + 1", 0, "\"Adds one.\"", "f(x) = x + 1"},
    {"\"\"\"\n  Adds one.\n  \"\"\"\nstruct S end", 0, "\"\"\"\n  Adds one.\n  \"\"\"", "struct S end"},
    {"@doc \"s\" f", 1, "\"s\"", "f"},
    {"@doc(\"s\", f)", 1, "\"s\"", "f"},
    {"@doc \"s\"\nf", 1, "\"s\"", "f"},
    {"Base.@doc raw\"s\" f", 1, "raw\"s\"", "f"},
    {"Docs.@doc md\"s\" f", 1, "md\"s\"", "f"},
    // The first argument is taken whatever it is; its text is refused later.
    {"@doc g f", 1, "g", "f"},
    {"@doc \"s\"", 2},
    {"@doc(\"s\", f, k = 1)", 2},
    {"@mydoc \"s\" f", 2},
    {"@doc.x \"s\" f", 2},
    {"\"s\"", 2},
    {"f(\"s\", g)", 2},
};

TEST(DocstringParts, DocNodesAndDocMacroCalls) {
  for (const PartsCase& c : CASES) {
    SCOPED_TRACE(c.source);
    ParseResult parsed = parse_source(c.source);
    DocstringParts parts = docstring_parts(parsed.root.first_child());
    // The form number is the variant index, so reordering the alternatives of DocstringParts
    // changes what the rows mean. Stopping on a mismatch also keeps the std::get below from
    // throwing.
    ASSERT_EQ(parts.index(), c.form);
    std::optional<SyntaxNode> literal = docstring_literal(parts);
    ASSERT_EQ(literal.has_value(), c.form != 2);
    // Rows of form 2 end here, so their empty literal and target are never compared.
    if (!literal) continue;
    EXPECT_EQ(literal->text(), c.literal);
    const SyntaxNode& target = c.form == 0 ? std::get<DocNode>(parts).documented : std::get<DocMacroCall>(parts).target;
    EXPECT_EQ(target.text(), c.target);
  }
}

}  // namespace
