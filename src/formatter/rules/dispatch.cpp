#include <array>

#include "common/stack_room.hpp"
#include "formatter/rules/call_layouts.hpp"
#include "formatter/rules/call_rules.hpp"
#include "formatter/rules/construct_rules.hpp"
#include "formatter/rules/iteration_rules.hpp"
#include "formatter/rules/kept_statements.hpp"
#include "formatter/rules/keyword_rules.hpp"
#include "formatter/rules/list_rules.hpp"
#include "formatter/rules/literal.hpp"
#include "formatter/rules/matrix_rules.hpp"
#include "formatter/rules/operator_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

namespace {

using K = syntax::SyntaxKind;
using syntax::raw_kind;

using Rule = Doc (*)(FormatContext&, const syntax::SyntaxNode&);

struct RuleRow {
  K kind;
  Rule rule;
};

// clang-format off

// The kinds that have a rule of their own.
constexpr RuleRow RULE_ROWS[] = {
    {K::LITERAL,               format_literal},
    {K::STRING_LITERAL,        format_string_literal},
    {K::CMD_LITERAL,           format_string_literal},
    {K::BINARY_EXPR,           format_chain_or_infix},
    {K::ASSIGNMENT_EXPR,       format_chain_or_infix},
    {K::RANGE_EXPR,            format_range_expr},
    {K::COMPARISON_EXPR,       format_comparison},
    {K::UNARY_EXPR,            format_unary},
    {K::SPLAT_EXPR,            format_splat},
    {K::ARROW_EXPR,            format_arrow},
    {K::TERNARY_EXPR,          format_ternary},
    {K::PAREN_EXPR,            format_paren},
    {K::CALL_EXPR,             format_call},
    {K::INDEX_EXPR,            format_index},
    {K::KEYWORD_ARG,           format_keyword_arg},
    {K::PARAMETERS,            format_parameters},
    {K::MACRO_CALL,            format_macro_call},
    {K::TUPLE_EXPR,            format_collection},
    {K::VECT_EXPR,             format_collection},
    {K::BRACES,                format_collection},
    {K::ARG_LIST,              format_arg_list},
    {K::BARE_TUPLE_EXPR,       format_bare_tuple},
    {K::LET_BINDINGS,          format_bare_tuple},
    {K::MATRIX_EXPR,           format_matrix},
    {K::BRACESCAT_EXPR,        format_matrix},
    {K::COMPREHENSION,         format_grouped_comprehension},
    {K::BRACES_COMPREHENSION,  format_grouped_comprehension},
    {K::GENERATOR,             format_grouped_comprehension},
    {K::FOR_BINDING,           format_for_binding},
    {K::WHERE_EXPR,            format_where},
    {K::TYPE_ANNOTATION,       format_type_annotation},
    {K::IF_EXPR,               format_if},
    {K::LET_EXPR,              format_let},
    {K::TRY_EXPR,              format_try},
    {K::STRUCT_DEF,            format_struct},
    {K::MODULE_DEF,            format_module},
    {K::DO_EXPR,               format_do},
    {K::PAREN_BLOCK,           format_paren_block},
    {K::FUNCTION_DEF,          format_function_def},
    {K::MACRO_DEF,             format_function_def},
    {K::BEGIN_EXPR,            format_block_construct},
    {K::QUOTE_EXPR,            format_block_construct},
    {K::TYPEGROUP_DEF,         format_block_construct},
    {K::WHILE_EXPR,            format_loop},
    {K::FOR_EXPR,              format_loop},
    {K::ABSTRACT_DEF,          format_type_decl},
    {K::PRIMITIVE_DEF,         format_type_decl},
    {K::RETURN_EXPR,           format_keyword_statement},
    {K::CONST_STMT,            format_keyword_statement},
    {K::GLOBAL_STMT,           format_keyword_statement},
    {K::LOCAL_STMT,            format_keyword_statement},
    {K::BREAK_EXPR,            format_jump_statement},
    {K::CONTINUE_EXPR,         format_jump_statement},
    {K::IMPORT_STMT,           format_import},
    {K::USING_STMT,            format_import},
    {K::EXPORT_STMT,           format_export_list},
    {K::PUBLIC_STMT,           format_export_list},
    {K::TOPLEVEL_SEMICOLON,    format_toplevel_semicolon},
};

// The kinds laid out verbatim for good. Most are taken apart by their
// parent's rule (a BLOCK by its construct, clauses by `if` and `try`); the
// others keep their own tokens and have their child nodes laid out.
constexpr K VERBATIM_KINDS[] = {
    K::NONSTANDARD_IDENTIFIER, K::INTERPOLATION, K::NAME, K::DOC, K::MATRIX_ROW,
    K::TYPED_MATRIX_EXPR, K::TYPED_COMPREHENSION, K::COMPREHENSION_IF, K::DOT_CALL_EXPR, K::CURLY_EXPR, K::ARG,
    K::POSTFIX_EXPR, K::END_MARKER, K::BEGIN_MARKER, K::OPERATOR_ATOM, K::JUXTAPOSE_EXPR, K::ELSEIF_CLAUSE,
    K::ELSE_CLAUSE, K::CONDITION, K::SIGNATURE, K::BLOCK, K::OUTER_BINDING, K::QUOTE_SYM, K::CATCH_CLAUSE,
    K::FINALLY_CLAUSE, K::DO_PARAMS, K::IMPORT_PATH, K::IMPORT_ALIAS,
};

// clang-format on

constexpr uint16_t FIRST_RULE_KIND = raw_kind(K::LITERAL);
constexpr uint16_t LAST_RULE_KIND = raw_kind(K::MACRO_CALL);

using RuleTable = std::array<Rule, LAST_RULE_KIND + 1>;

constexpr RuleTable make_rule_table() {
  RuleTable table{};
  for (K kind : VERBATIM_KINDS) table[raw_kind(kind)] = format_verbatim;
  for (RuleRow row : RULE_ROWS) table[raw_kind(row.kind)] = row.rule;
  return table;
}

// Every kind from LITERAL to MACRO_CALL stands in exactly one of the two lists.
constexpr bool each_kind_listed_once() {
  std::array<int, LAST_RULE_KIND + 1> seen{};
  for (K kind : VERBATIM_KINDS) ++seen[raw_kind(kind)];
  for (RuleRow row : RULE_ROWS) ++seen[raw_kind(row.kind)];
  for (uint16_t kind = FIRST_RULE_KIND; kind <= LAST_RULE_KIND; ++kind)
    if (seen[kind] != 1) return false;
  return seen[raw_kind(K::ROOT)] == 0;
}
static_assert(each_kind_listed_once());

constexpr RuleTable RULES = make_rule_table();

Rule rule_for(K kind) {
  uint16_t raw = raw_kind(kind);
  // ROOT, MACRO_NAME, the token kinds and ERROR have no rule.
  if (raw < FIRST_RULE_KIND || raw > LAST_RULE_KIND) return format_verbatim;
  return RULES[raw];
}

}  // namespace

Doc format_node(FormatContext& context, const syntax::SyntaxNode& node) {
  if (const Doc* known = context.find_layout(node)) return *known;
  // Trees can be tens of thousands of levels deep (`a - a - ... - a`), and
  // every descent into a child passes through here.
  // A statement that holds a syntax error keeps its source text.
  Doc doc = context.keeps_as_written(node) ? source_text_doc(context, node)
                                           : with_stack_room([&] { return rule_for(node.kind())(context, node); });
  // A layout of one text (a name, a literal) is built again sooner than
  // remembered: most nodes are asked for once, and a memo entry costs as
  // much as the text.
  if (!DocArena::is_own_text(doc)) context.remember_layout(node, doc);
  return doc;
}

}  // namespace quelm::format
