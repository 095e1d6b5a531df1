/*
 * Checks the typed wrappers over syntax nodes and tokens in two ways. The casts are tried on a
 * tiny hand-built tree for every raw kind number, so that a wrapper that takes too much fails as
 * surely as one that takes too little. The variant accessors and the child sequences are tried on
 * short parsed sources, where the shape of the tree matters. The expected tags and operator ranges
 * are plain numbers, so renumbering the enums makes these tests fail until the numbers here
 * follow.
 */
#include "syntax/typed_tree.hpp"

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"
#include "tree/builder.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// The tag of every expression kind, by number; every other kind is none.
// clang-format off
const std::map<SyntaxKind, int> EXPECTED_TAGS = {
    {SyntaxKind::LITERAL, 0},          {SyntaxKind::STRING_LITERAL, 1},  {SyntaxKind::CMD_LITERAL, 2},
    {SyntaxKind::NONSTANDARD_IDENTIFIER, 3}, {SyntaxKind::INTERPOLATION, 4}, {SyntaxKind::NAME, 5},
    {SyntaxKind::BINARY_EXPR, 6},      {SyntaxKind::UNARY_EXPR, 7},      {SyntaxKind::PAREN_EXPR, 8},
    {SyntaxKind::TUPLE_EXPR, 9},       {SyntaxKind::VECT_EXPR, 10},      {SyntaxKind::MATRIX_EXPR, 11},
    {SyntaxKind::COMPREHENSION, 12},   {SyntaxKind::GENERATOR, 13},      {SyntaxKind::CALL_EXPR, 14},
    {SyntaxKind::INDEX_EXPR, 15},      {SyntaxKind::DOT_CALL_EXPR, 16},  {SyntaxKind::CURLY_EXPR, 17},
    {SyntaxKind::BRACES, 18},          {SyntaxKind::ASSIGNMENT_EXPR, 19}, {SyntaxKind::ARROW_EXPR, 20},
    {SyntaxKind::TERNARY_EXPR, 21},    {SyntaxKind::IF_EXPR, 22},        {SyntaxKind::BEGIN_EXPR, 23},
    {SyntaxKind::QUOTE_EXPR, 24},      {SyntaxKind::WHILE_EXPR, 25},     {SyntaxKind::FOR_EXPR, 26},
    {SyntaxKind::LET_EXPR, 27},        {SyntaxKind::TRY_EXPR, 28},       {SyntaxKind::DO_EXPR, 29},
    {SyntaxKind::FUNCTION_DEF, 30},    {SyntaxKind::MACRO_CALL, 31},     {SyntaxKind::SPLAT_EXPR, 32},
    {SyntaxKind::WHERE_EXPR, 33},      {SyntaxKind::TYPE_ANNOTATION, 34}, {SyntaxKind::RETURN_EXPR, 35},
    {SyntaxKind::BREAK_EXPR, 36},      {SyntaxKind::CONTINUE_EXPR, 37},  {SyntaxKind::QUOTE_SYM, 38},
    {SyntaxKind::STRUCT_DEF, 39},      {SyntaxKind::ABSTRACT_DEF, 40},   {SyntaxKind::PRIMITIVE_DEF, 41},
    {SyntaxKind::MODULE_DEF, 42},
    {SyntaxKind::RANGE_EXPR, 43},      {SyntaxKind::COMPARISON_EXPR, 43}, {SyntaxKind::BARE_TUPLE_EXPR, 43},
    {SyntaxKind::PAREN_BLOCK, 43},     {SyntaxKind::TYPED_MATRIX_EXPR, 43}, {SyntaxKind::BRACESCAT_EXPR, 43},
    {SyntaxKind::BRACES_COMPREHENSION, 43}, {SyntaxKind::TYPED_COMPREHENSION, 43}, {SyntaxKind::POSTFIX_EXPR, 43},
    {SyntaxKind::OPERATOR_ATOM, 43},   {SyntaxKind::JUXTAPOSE_EXPR, 43}, {SyntaxKind::TYPEGROUP_DEF, 43},
};
// clang-format on

SyntaxNode node_of_kind(uint16_t raw) {
  // The node has no children and no text, so a cast that accepts it must have gone by the kind
  // alone.
  tree::GreenBuilder builder;
  builder.start_node(raw);
  builder.finish_node();
  return tree::Node::new_root(builder.finish());
}

// The token hangs under a ROOT node and is reached as its first token. Its text is "x" for every
// kind, so a cast cannot tell operators by their spelling.
SyntaxToken token_of_kind(uint16_t raw) {
  tree::GreenBuilder builder;
  builder.start_node(raw_kind(SyntaxKind::ROOT));
  builder.token(raw, "x");
  builder.finish_node();
  return SyntaxNode(tree::Node::new_root(builder.finish())).first_token();
}

// Whether the single cast of Wrapper takes the node, and gives the node back.
template <class Wrapper>
bool single_cast_takes(const SyntaxNode& node) {
  // A cast that succeeds but wraps a different node fails here; whether it ought to succeed at all
  // is left to the caller, which compares the returned value.
  std::optional<Wrapper> wrapped = Wrapper::cast(node);
  if (wrapped) {
    EXPECT_EQ(wrapped->syntax(), node);
  }
  return wrapped.has_value();
}

// A kind without an entry in the map must be refused, so a new expression kind fails here until it
// is listed. The kinds that share tag 43 can be told apart only by the kind of the node they hold.
TEST(TypedTree, ExprCastOverEveryKind) {
  for (uint16_t raw = 0; raw < SYNTAX_KIND_COUNT; ++raw) {
    SyntaxNode node = node_of_kind(raw);
    SyntaxKind kind = syntax_kind_from_raw(raw);
    std::optional<Expr> expr = Expr::cast(node);
    auto expected = EXPECTED_TAGS.find(kind);
    if (expected == EXPECTED_TAGS.end()) {
      EXPECT_FALSE(expr) << kind_name(kind);
      continue;
    }
    // This has to be an ASSERT, since the lines below dereference the optional; the first missing
    // cast therefore ends the whole test.
    ASSERT_TRUE(expr) << kind_name(kind);
    EXPECT_EQ(static_cast<int>(expr->tag()), expected->second) << kind_name(kind);
    EXPECT_EQ(expr->syntax(), node) << kind_name(kind);
  }
}

// Each wrapper is compared with one kind across the full range, which proves both that it takes
// its own kind and that it refuses all others.
TEST(TypedTree, SingleCastsOverEveryKind) {
  for (uint16_t raw = 0; raw < SYNTAX_KIND_COUNT; ++raw) {
    SyntaxNode node = node_of_kind(raw);
    SyntaxKind kind = syntax_kind_from_raw(raw);
    EXPECT_EQ(single_cast_takes<Name>(node), kind == SyntaxKind::NAME) << kind_name(kind);
    EXPECT_EQ(single_cast_takes<BinaryExpr>(node), kind == SyntaxKind::BINARY_EXPR) << kind_name(kind);
    EXPECT_EQ(single_cast_takes<CallExpr>(node), kind == SyntaxKind::CALL_EXPR) << kind_name(kind);
    EXPECT_EQ(single_cast_takes<IndexExpr>(node), kind == SyntaxKind::INDEX_EXPR) << kind_name(kind);
    EXPECT_EQ(single_cast_takes<Arg>(node), kind == SyntaxKind::ARG) << kind_name(kind);
    EXPECT_EQ(single_cast_takes<Root>(node), kind == SyntaxKind::ROOT) << kind_name(kind);
  }
}

TEST(TypedTree, OperatorTokenCastOverEveryKind) {
  // Both ends of each range are included. The gaps at 201, 208..209 and 260..269 must be refused,
  // as must everything below 142 and above 272. A kind inserted before or among these numbers
  // shifts them, and the ranges have to move with it.
  auto is_operator_number = [](uint16_t raw) {
    return (142 <= raw && raw <= 200) || (202 <= raw && raw <= 207) || (210 <= raw && raw <= 259) ||
           (270 <= raw && raw <= 272);
  };
  for (uint16_t raw = 0; raw < SYNTAX_KIND_COUNT; ++raw) {
    SyntaxToken token = token_of_kind(raw);
    std::optional<OperatorToken> op = OperatorToken::cast(token);
    EXPECT_EQ(op.has_value(), is_operator_number(raw)) << kind_name(syntax_kind_from_raw(raw));
    if (op) {
      EXPECT_EQ(op->syntax(), token);
    }
  }
}

TEST(TypedTree, VariantWrappers) {
  // The line break gives the root two children: the name `x` first and the chained comparison
  // last.
  ParseResult parsed = parse_source("x\na == b == c");
  std::optional<Expr> name = Expr::cast(parsed.root.first_child());
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->is<Name>());
  ASSERT_TRUE(name->as<Name>());
  EXPECT_EQ(name->as<Name>()->syntax().text(), "x");
  EXPECT_FALSE(name->as<CallExpr>());
  // A chained comparison has no wrapper of its own: Other holds the node itself.
  std::optional<Expr> chain = Expr::cast(parsed.root.last_child());
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->tag(), ExprTag::Other);
  EXPECT_EQ(chain->syntax(), parsed.root.last_child());
  EXPECT_FALSE(chain->as<Name>());
}

TEST(TypedTree, ChildSequences) {
  ParseResult parsed = parse_source("f(a.b, c)");
  SyntaxNode call = parsed.root.first_child();
  SyntaxNode arg_list = call.last_child();
  std::string args;
  // The separator added here shows where each argument ends: the comma and the space of the source
  // belong to neither argument.
  for (const SyntaxNode& arg : arg_children(arg_list)) args += arg.text() + ";";
  EXPECT_EQ(args, "a.b;c;");
  // advance_by returns the number of steps it could not take. The call has one direct name, `f`,
  // so one step leaves 0 and two steps leave 1; the names inside the arguments are not counted.
  EXPECT_EQ(name_children(call).advance_by(1), 0u);
  EXPECT_EQ(name_children(call).advance_by(2), 1u);

  // The dot of `a.b` belongs to the binary form, not to the call around it.
  auto call_elements = call.children_with_tokens();
  EXPECT_FALSE(has_dot_token(call_elements));
  // The argument list holds argument nodes, so a second step down is needed to get from the first
  // argument to `a.b` itself.
  SyntaxNode dotted = arg_list.first_child().first_child();
  auto dotted_elements = dotted.children_with_tokens();
  // The search moves the sequence it is given and stops on the dot, which is why the sequence is
  // kept in a variable. The second call goes on after that dot and finds no other.
  EXPECT_TRUE(has_dot_token(dotted_elements));
  EXPECT_EQ(dotted_elements.current().kind(), SyntaxKind::DOT);
  EXPECT_FALSE(has_dot_token(dotted_elements));
}

}  // namespace
