#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "semantic/builder/semantic_builder.hpp"
#include "semantic/model_dump.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// The declaration pass over a whole file in the root scope, as the records it
// leaves: bindings, imports, then the calls confirmed as test sets.
std::string declared(std::string_view text) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  SemanticBuilder builder;
  push_scope(builder, ScopeKind::Root, std::nullopt, 0, uint32_t(text.size()));
  declare_children(builder, parsed.root, 0);
  drain_deferred(builder);
  EXPECT_TRUE(builder.deferred.empty());
  std::string lines;
  for (BindingId id = 0; id < builder.model.bindings.size(); ++id) lines += binding_line(builder.model, id) + "\n";
  for (const ImportDecl& record : builder.model.imports) lines += import_line(record) + "\n";
  for (const SyntaxNode& node : parsed.root.descendants()) {
    if (node.kind() == syntax::SyntaxKind::MACRO_CALL && is_testset_call(builder, node.range())) {
      lines += "testset " + std::to_string(node.range().start) + ".." + std::to_string(node.range().end) + "\n";
    }
  }
  return lines;
}

struct DeclarationCase {
  std::string_view text;
  std::string_view records;
};

void expect_declared(std::span<const DeclarationCase> cases) {
  for (const DeclarationCase& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(declared(test.text), test.records);
  }
}

// clang-format off
const DeclarationCase DECLARATION_CASES[] = {
    // Definitions later in the block are bound before anything is visited.
    {"f() = g()\ng() = 1",
     "binding 0 f Function scope 0 0..1 unused\n"
     "binding 1 g Function scope 0 10..11 unused\n"},
    {"function h(x) where T end\nmacro m(e) end\nstruct S{T} <: A end\nabstract type B end\nmodule M end",
     "binding 0 h Function scope 0 9..10 unused\n"
     "binding 1 m Macro scope 0 32..33 unused\n"
     "binding 2 S Type scope 0 48..49 unused\n"
     "binding 3 B Type scope 0 76..77 unused\n"
     "binding 4 M Module scope 0 89..90 unused\n"},
    // A second method keeps the first binding.
    {"f(x) = 1\nfunction f(x, y) end", "binding 0 f Function scope 0 0..1 unused\n"},
    // Qualified and infix definitions bind nothing; defining an imported operator uses its import.
    {"function Base.show(io, x) end\na + b = 0", ""},
    {"import Base: +\na + b = 0",
     "binding 0 + Import scope 0 13..14 used\n"
     "import Base dots 0 0..14 scope 0 import names [+]\n"},
    {"import Base: f\nf(x) = 1",
     "binding 0 f Import scope 0 13..14 used\n"
     "import Base dots 0 0..14 scope 0 import names [f]\n"},
    // Dotted assignments write into an existing array: `.&=` and `.|=` too.
    {"x .= 0\ny .&= m\nz .|= m", ""},
    {"x += 1\ny = 2\ny = 3",
     "binding 0 x Global scope 0 0..1 unused\n"
     "binding 1 y Global scope 0 7..8 unused\n"},
    {"_ = f()\n(_, b) = t\n(c::Int, d...) = u",
     "binding 0 b Global scope 0 12..13 unused\n"
     "binding 1 c Global scope 0 20..21 unused\n"
     "binding 2 d Global scope 0 28..29 unused\n"},
    // The right side and the inside of a target are walked: `a = b = 1`, a nested definition.
    {"a = b = 1\nv[(k = 2)] = (h(x) = x)",
     "binding 0 a Global scope 0 0..1 unused\n"
     "binding 1 b Global scope 0 4..5 unused\n"
     "binding 2 k Global scope 0 13..14 unused\n"
     "binding 3 h Function scope 0 24..25 unused\n"},
    // Blocks without a scope of their own are walked; scope-opening constructs are not.
    {"if c; x = 1; else; y = 2; end",
     "binding 0 x Global scope 0 6..7 unused\n"
     "binding 1 y Global scope 0 19..20 unused\n"},
    {"let z = 1; w = 2; end\nfor i in 1:3; q = i; end\ng = x -> (r = x)\n[s = 1 for j in 1:2]",
     "binding 0 g Global scope 0 47..48 unused\n"},
    {"const a, b = 1, 2\nconst c::Int = 3\nglobal d, _\nlocal e = (f() = 1)",
     "binding 0 a Const scope 0 6..7 unused\n"
     "binding 1 b Const scope 0 9..10 unused\n"
     "binding 2 c Const scope 0 24..25 unused\n"
     "binding 3 d Global scope 0 42..43 unused\n"
     "binding 4 e Local scope 0 53..54 unused\n"
     "binding 5 f Function scope 0 58..59 unused\n"},
    // Imports: one record per plain path, one per colon statement.
    {"using A, B.C\nimport D as E",
     "binding 0 A Import scope 0 6..7 unused\n"
     "binding 1 C Import scope 0 11..12 unused\n"
     "binding 2 E Import scope 0 25..26 unused\n"
     "import A dots 0 6..7 scope 0 using\n"
     "import B.C dots 0 9..12 scope 0 using\n"
     "import D dots 0 20..26 scope 0 import alias E\n"},
    {"using ..A: x, y as z, @m",
     "binding 0 x Import scope 0 11..12 unused\n"
     "binding 1 z Import scope 0 19..20 unused\n"
     "binding 2 @m Import scope 0 22..24 unused\n"
     "import A dots 2 0..24 scope 0 using names [x, y as z, @m]\n"},
    // An import of a name bound already adds no binding but still records.
    {"x = 1\nusing A: x",
     "binding 0 x Global scope 0 0..1 unused\n"
     "import A dots 0 6..16 scope 0 using names [x]\n"},
    {"using $(name)", ""},
    // Only interpolations are code inside a quote.
    {":(x = 1)\nquote y = 2 end\n:($(z = 3))", "binding 0 z Global scope 0 29..30 unused\n"},
    // A statement's last argument `name = value` binds where the call stands, except for a
    // macro that reads it as a keyword; its value is walked, and other arguments declare.
    {"@m a = (f() = 1)\n@m begin b = 2 end\n@test t atol = 1\n@info \"m\" k = 1",
     "binding 0 a Global scope 0 3..4 unused\n"
     "binding 1 f Function scope 0 8..9 unused\n"
     "binding 2 b Global scope 0 26..27 unused\n"},
};
// clang-format on

TEST(DeclarationPass, BindsWhatEachStatementDeclares) { expect_declared(DECLARATION_CASES); }

// clang-format off
const DeclarationCase TESTSET_CASES[] = {
    // A test set's setup is declared now, its body later in a scope of its own.
    {"using Test\n@testset \"t\" begin x = 1 end",
     "binding 0 Test Import scope 0 6..10 unused\n"
     "import Test dots 0 6..10 scope 0 using\n"
     "testset 11..39\n"},
    {"using Test\n@testset verbose = (v = true) \"t\" for i in 1:2 end",
     "binding 0 Test Import scope 0 6..10 unused\n"
     "binding 1 v Global scope 0 31..32 unused\n"
     "import Test dots 0 6..10 scope 0 using\n"
     "testset 11..61\n"},
    // Without the package, or with it imported after the call, it is an ordinary macro.
    {"@testset \"t\" begin x = 1 end", "binding 0 x Global scope 0 19..20 unused\n"},
    {"@testset \"t\" begin x = 1 end\nusing Test",
     "binding 0 x Global scope 0 19..20 unused\n"
     "binding 1 Test Import scope 0 35..39 unused\n"
     "import Test dots 0 35..39 scope 0 using\n"},
    {"import Test\n@testset \"t\" begin x = 1 end",
     "binding 0 Test Import scope 0 7..11 unused\n"
     "binding 1 x Global scope 0 31..32 unused\n"
     "import Test dots 0 7..11 scope 0 import\n"},
    {"using Test: @testset as @ts\n@ts \"t\" begin x = 1 end",
     "binding 0 @ts Import scope 0 24..27 unused\n"
     "import Test dots 0 0..27 scope 0 using names [@testset as @ts]\n"
     "testset 28..51\n"},
    {"import Test.@testset\n@testset \"t\" begin end",
     "binding 0 @testset Import scope 0 12..20 unused\n"
     "import Test.@testset dots 0 7..20 scope 0 import\n"
     "testset 21..43\n"},
    {"import Test as T\n@T.testset \"t\" begin end\n@Test.testset \"u\" begin end",
     "binding 0 T Import scope 0 15..16 unused\n"
     "import Test dots 0 7..16 scope 0 import alias T\n"
     "testset 17..41\n"},
    {"using Test\nTest.@testset \"t\" begin end",
     "binding 0 Test Import scope 0 6..10 unused\n"
     "import Test dots 0 6..10 scope 0 using\n"
     "testset 11..38\n"},
    // A local macro of the name, defined later in the block, wins.
    {"using Test\n@testset \"t\" begin x = 1 end\nmacro testset(args...) end",
     "binding 0 Test Import scope 0 6..10 unused\n"
     "binding 1 testset Macro scope 0 46..53 unused\n"
     "binding 2 x Global scope 0 30..31 unused\n"
     "import Test dots 0 6..10 scope 0 using\n"},
    // The last argument must be a body.
    {"using Test\n@testset x = 1",
     "binding 0 Test Import scope 0 6..10 unused\n"
     "import Test dots 0 6..10 scope 0 using\n"},
};
// clang-format on

TEST(DeclarationPass, RecognisesTheTestPackagesTestset) { expect_declared(TESTSET_CASES); }

}  // namespace
}  // namespace quelm::semantic
