#pragma once
// Comma-separated lists between brackets: the arguments of a call or index
// (ARG_LIST, with keyword parameters after ";") and the tuples, vectors and
// braces.
//
// A list prints flat when it fits, else broken, one item a line and a comma
// after each:
//
//   f(a, b)     f(
//                   first_argument,
//                   second_argument,
//               )
//
// A list of one bracketed item may hug it instead: the item opens on the
// list's line and its closer shares the list's (`f([` ... `])`). A list with
// a comment among its items is always broken, each comment kept beside its
// item. Any shape the rules do not know lays the whole list out verbatim.

#include <optional>
#include <span>
#include <string_view>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// ARG_LIST.
Doc format_arg_list(FormatContext& context, const syntax::SyntaxNode& node);
// TUPLE_EXPR, VECT_EXPR, BRACES.
Doc format_collection(FormatContext& context, const syntax::SyntaxNode& node);
// A list of any of those kinds with a comment directly among its children.
Doc format_commented_list(FormatContext& context, const syntax::SyntaxNode& node);

// An argument list read item by item.
struct ArgListParts {
  std::string_view opener;
  std::string_view closer;
  DocList items;
  // The keyword parameters after ";", if any.
  syntax::SyntaxNode parameters;
  // One item, which may be hugged.
  bool single_huggable = false;
  // A comma follows the last item (or the parameters).
  bool trailing_comma = false;
};

// Whether the rightmost path down from `node` ends in a construct left open:
// a block without its `end` (`(begin x)`) or junk the parser could not
// place. A line break that a layout writes after it, before a closer, takes
// the closer into it on the next pass.
bool ends_open(const syntax::SyntaxNode& node);

// None for any other shape: a comma before the first item or doubled, an
// item without a comma before it or after the parameters, a stray token or
// node, a missing bracket.
std::optional<ArgListParts> collect_arg_list(FormatContext& context, const syntax::SyntaxNode& node);

struct ParameterParts {
  DocList parameters;
  bool last_parameter_huggable = false;
};

// The parameters of a PARAMETERS node: one ";", then at least one parameter;
// a comma after the last is dropped. None for any other shape.
std::optional<ParameterParts> collect_parameters(FormatContext& context, const syntax::SyntaxNode& node);

// A tuple, vector or braces read item by item, as `collect_arg_list` does;
// only a tuple takes parameters (`(; a = 1)`), and a collection as the one
// item is not huggable.
std::optional<ArgListParts> collect_collection(FormatContext& context, const syntax::SyntaxNode& node);

// The opener, the items one a line below it, each but the last followed by
// ",", the last by `trailing`, and the closer on a line of its own when
// broken; `(a, b)` when flat. No Group.
Doc broken_list(DocArena& arena, std::string_view opener, std::span<const Doc> items, std::string_view closer,
                Doc trailing);
// The same with keyword parameters: `(a, b; c = 1)` flat; broken, the last
// item ends in ";" (or ";" follows the opener when there is none).
Doc broken_list_with_parameters(DocArena& arena, std::string_view opener, std::span<const Doc> items,
                                std::span<const Doc> parameters, std::string_view closer, Doc trailing);
// The broken list of a list with parameters, without Group; none when the
// parameters have a shape of their own (a comment among them).
std::optional<Doc> parameter_list_layout(FormatContext& context, const ArgListParts& parts);
// A collection without hugging and without Group: its brackets alone when
// empty, else its broken list (a one-item tuple always with its comma).
Doc collection_layout(FormatContext& context, const syntax::SyntaxNode& node, const ArgListParts& parts);
// What precedes a hugged last parameter: the opener, the items, "; " and the
// other parameters.
DocList hug_prefix_with_parameters(DocArena& arena, std::string_view opener, std::span<const Doc> items,
                                   std::span<const Doc> parameters);

// What follows the last item of `node`'s broken list: a comma always when
// `force`, never when the comma would change the program
// (`forbids_trailing_comma`), else only when broken.
Doc trailing_comma_doc(FormatContext& context, const syntax::SyntaxNode& node, bool force);
// Whether a comma after the last argument would be read into it: the
// argument is, or ends in, a macro call without parentheses (`@m x`), a
// `return`, `break`, `continue`, `const`, `global` or `local`, or a
// generator.
bool forbids_trailing_comma(const syntax::SyntaxNode& node);
// `+(x,)`: an operator called with one argument and a comma, right after it,
// keeps the comma.
bool operator_call_keeps_comma(const syntax::SyntaxNode& list, size_t count, bool trailing_comma);

// The last child ARG or KEYWORD_ARG of `node`; none when it has none.
std::optional<syntax::SyntaxNode> last_argument(const syntax::SyntaxNode& node);

}  // namespace quelm::format
