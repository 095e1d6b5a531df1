/*
 * Builds the outline of a Julia document by walking its syntax tree and, for docstrings, the
 * markup inside them. A documented expression, a definition, a short-form method or a constant
 * makes symbols; other nodes are only searched, so a function inside an `if` lands in the list of
 * whatever encloses it. Nesting comes from the output vector handed down: a definition passes its
 * own children vector to the walk of its body. Names are looked up by helpers that may find none,
 * and then the contents are searched without a symbol for the node itself. Details are sliced from
 * the source by tree offsets, so tree and text must belong together.
 */
#include "ide/document_symbols.hpp"

#include <array>

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "syntax/accessors.hpp"
#include "syntax/docstring.hpp"
#include "syntax/parse.hpp"
#include "tree/green.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::TextRange;

// Tokens do not count as children here. An empty handle becomes nullopt, so callers have one way
// to test for a missing child.
std::optional<SyntaxNode> first_child_node(const SyntaxNode& node) {
  SyntaxNode child = node.first_child();
  if (!child) return std::nullopt;
  return child;
}

// Looks at direct children only, so the block of a nested definition is not mistaken for the block
// of the outer one.
std::optional<SyntaxNode> first_child_of_kind(const SyntaxNode& node, SyntaxKind kind) {
  for (SyntaxNode child : node.children())
    if (child.kind() == kind) return child;
  return std::nullopt;
}

// `f(x)::Int where T` peels to `f(x)`, `x::Int` to `x`.
SyntaxNode peel_annotations(SyntaxNode node) {
  while (node.kind() == SyntaxKind::TYPE_ANNOTATION || node.kind() == SyntaxKind::WHERE_EXPR) {
    std::optional<SyntaxNode> inner = first_child_node(node);
    if (!inner) break;
    node = *inner;
  }
  return node;
}

// The text is that of one token but the range is the whole node's: for `var"my name"` the symbol
// reads `my name` while the selection covers the `var` form too.
std::optional<SymbolName> first_token_name(const SyntaxNode& node, bool string_content_only) {
  for (const syntax::SyntaxElement& element : node.children_with_tokens()) {
    if (!element.is_token()) continue;
    SyntaxKind kind = element.kind();
    if (string_content_only ? kind != SyntaxKind::STRING_CONTENT : syntax::is_trivia(kind)) continue;
    return SymbolName{std::string(element.as_token().text()), node.range()};
  }
  return std::nullopt;
}

// Leaves out trivia between the tokens, so a dotted name written with blanks, `Base . show`, reads
// `Base.show`.
std::string non_trivia_text(const SyntaxNode& node) {
  std::string text;
  for (const syntax::SyntaxToken& token : node.tokens())
    if (!syntax::is_trivia(token.kind())) text += token.text();
  return text;
}

// A kind's distance from STRUCT_DEF picks its symbol kind.
constexpr std::array<SymbolKind, 5> DEFINITION_KINDS = {SymbolKind::Struct, SymbolKind::Interface, SymbolKind::Struct,
                                                        SymbolKind::Function, SymbolKind::Module};

bool is_function_like(SyntaxKind kind) { return kind == SyntaxKind::FUNCTION_DEF || kind == SyntaxKind::MACRO_DEF; }

bool is_definition(SyntaxKind kind) {
  return is_function_like(kind) || kind == SyntaxKind::STRUCT_DEF || kind == SyntaxKind::ABSTRACT_DEF ||
         kind == SyntaxKind::PRIMITIVE_DEF || kind == SyntaxKind::MODULE_DEF;
}

// Expects a kind that is_definition accepts. Functions and macros return first; for the rest the
// table is indexed by distance from STRUCT_DEF, so a kind one place after it gives Interface.
// Reordering SyntaxKind or inserting a kind there would pick a wrong entry or read past the five
// entries, so the table must change with the enumeration.
SymbolKind definition_symbol_kind(SyntaxKind kind) {
  if (is_function_like(kind)) return SymbolKind::Function;
  return DEFINITION_KINDS[syntax::raw_kind(kind) - syntax::raw_kind(SyntaxKind::STRUCT_DEF)];
}

// Holds nothing but a view of the source, which must outlive the walker. Results travel through
// the `out` parameters, so one walker serves every level of the tree.
class SymbolWalk {
 public:
  explicit SymbolWalk(std::string_view text) : text_(text) {}

  void walk(const SyntaxNode& node, std::vector<DocumentSymbol>& out) {
    syntax::DocstringParts parts = syntax::docstring_parts(node);
    // Index 2 is the alternative for a node without a docstring. This test comes first because the
    // docstring form wraps the definition; documented() then walks the inner expression through
    // here again.
    if (parts.index() != 2) return documented(node, parts, out);
    SyntaxKind kind = node.kind();
    if (is_definition(kind)) return definition(node, out);
    if (kind == SyntaxKind::ASSIGNMENT_EXPR) {
      // An assignment that defines no method, such as `x = begin ... end`, goes on to the child
      // search, which still finds definitions on its right side.
      if (std::optional<DocumentSymbol> method = short_form_method(node)) return out.push_back(std::move(*method));
    } else if (kind == SyntaxKind::CONST_STMT) {
      // Once a constant is named the walk stops here, so definitions inside its value are not
      // listed. A statement that names none is searched like other nodes.
      if (constants(node, out)) return;
    }
    walk_children(node, out);
  }

 private:
  // A child made of tokens alone (a name, a number) holds no symbol: it is
  // passed without a handle, which most children of a file are.
  void walk_children(const SyntaxNode& node, std::vector<DocumentSymbol>& out) {
    // Green children and the handle's children share the same indices, which lets the cheap green
    // node decide whether a handle is worth making.
    const tree::GreenNode& green = node.green();
    for (uint32_t i = 0; i < green.child_count(); ++i) {
      const tree::GreenNode* child = green.child_node(i);
      if (child && has_child_node(*child)) walk(node.child_or_token(i).as_node(), out);
    }
  }

  static bool has_child_node(const tree::GreenNode& green) {
    for (uint32_t i = 0; i < green.child_count(); ++i)
      if (!green.child_is_token(i)) return true;
    return false;
  }

  void definition(const SyntaxNode& node, std::vector<DocumentSymbol>& out) {
    std::optional<SyntaxNode> signature = definition_signature(node);
    // Without a signature, or below without a name, the definition gets no symbol, but the
    // definitions inside it still appear, one level higher.
    if (!signature) return walk_children(node, out);
    SyntaxNode head = peel_annotations(*signature);
    bool function_like = is_function_like(node.kind());
    // `function f(x)` has a call as its head and is named by the callee. `function f end` and type
    // or module heads have no call and are named directly.
    std::optional<SymbolName> name =
        function_like && head.kind() == SyntaxKind::CALL_EXPR ? callee_display_name(head) : symbol_display_name(head);
    if (!name) return walk_children(node, out);
    DocumentSymbol symbol{.name = std::move(name->text),
                          .detail = std::nullopt,
                          .kind = definition_symbol_kind(node.kind()),
                          .range = node.range(),
                          .selection = name->range,
                          .children = {}};
    // Only the displayed name gains the `@`: `macro m(x)` is listed as `@m`, while the selection
    // still covers `m` as written.
    if (node.kind() == SyntaxKind::MACRO_DEF) symbol.name.insert(symbol.name.begin(), '@');
    // Takes the signature before peeling, so the return type and `where` clause stay in the
    // detail: `f(x)::Int where T` gives `(x)::Int where T`.
    if (function_like) symbol.detail = signature_detail(*signature, name->range.end, text_);
    if (std::optional<SyntaxNode> block = first_child_of_kind(node, SyntaxKind::BLOCK)) {
      for (SyntaxNode child : block->children()) {
        // Only directly in a struct body does a bare `x` or `x::Int` declare a field. In other
        // bodies the same node is an ordinary expression and must go through walk.
        if (node.kind() == SyntaxKind::STRUCT_DEF) {
          struct_member(child, symbol.children);
        } else {
          walk(child, symbol.children);
        }
      }
    }
    out.push_back(std::move(symbol));
  }

  std::optional<DocumentSymbol> short_form_method(const SyntaxNode& node) {
    // Other operators in an assignment node define nothing; only a plain `=` can make a method.
    if (syntax::operator_kind_after_first_operand(node) != SyntaxKind::EQ) return std::nullopt;
    std::optional<SyntaxNode> left = first_child_node(node);
    if (!left) return std::nullopt;
    SyntaxNode call = peel_annotations(*left);
    // The call on the left is what tells `f(x) = x + 1` from `a = 1`, and it is tested after
    // peeling so that `f(x)::Int = 1` passes too.
    if (call.kind() != SyntaxKind::CALL_EXPR) return std::nullopt;
    std::optional<SymbolName> name = callee_display_name(call);
    if (!name) return std::nullopt;
    DocumentSymbol symbol{.name = std::move(name->text),
                          .detail = signature_detail(*left, name->range.end, text_),
                          .kind = SymbolKind::Function,
                          .range = node.range(),
                          .selection = name->range,
                          .children = {}};
    // What follows the left side is the method's body, so functions defined there become children
    // of this method.
    for (SyntaxNode right = left->next_sibling(); right; right = right.next_sibling()) walk(right, symbol.children);
    return symbol;
  }

  // An assignment is tried as a method first, since `P(x) = new(x)` is an inner constructor; only
  // then is it read as a field with a default, `x::Int = 1`. Defaults and `const x::Int` take the
  // name from the first child but the range of the whole member.
  void struct_member(const SyntaxNode& node, std::vector<DocumentSymbol>& out) {
    switch (node.kind()) {
      case SyntaxKind::NAME:
      case SyntaxKind::TYPE_ANNOTATION: return field(node, node.range(), out);
      case SyntaxKind::ASSIGNMENT_EXPR:
        if (std::optional<DocumentSymbol> method = short_form_method(node)) return out.push_back(std::move(*method));
        [[fallthrough]];
      case SyntaxKind::CONST_STMT:
        if (std::optional<SyntaxNode> first = first_child_node(node)) field(*first, node.range(), out);
        return;
      default: return walk(node, out);
    }
  }

  static void field(const SyntaxNode& node, TextRange range, std::vector<DocumentSymbol>& out) {
    SyntaxKind kind = node.kind();
    // The first child of an assignment or const statement may be some other expression, which
    // names no field and is passed over.
    if (kind != SyntaxKind::NAME && kind != SyntaxKind::NONSTANDARD_IDENTIFIER && kind != SyntaxKind::TYPE_ANNOTATION)
      return;
    std::optional<SymbolName> name = symbol_display_name(peel_annotations(node));
    if (!name) return;
    out.push_back({.name = std::move(name->text),
                   .detail = std::nullopt,
                   .kind = SymbolKind::Field,
                   .range = range,
                   .selection = name->range,
                   .children = {}});
  }

  // `const a, b = 1, 2` names two constants; false when it names none.
  static bool constants(const SyntaxNode& node, std::vector<DocumentSymbol>& out) {
    // Peels the wrappers from the outside in: `const global x = 1` goes from the global statement
    // to the assignment to `x`. A wrapper that is absent is skipped, so `const x = 1` takes only
    // the second step.
    std::optional<SyntaxNode> target = first_child_node(node);
    if (target && target->kind() == SyntaxKind::GLOBAL_STMT) target = first_child_node(*target);
    if (target && target->kind() == SyntaxKind::ASSIGNMENT_EXPR) target = first_child_node(*target);
    if (!target) return false;
    size_t before = out.size();
    // Each constant gets the range of the whole statement, so `a` and `b` of one statement differ
    // only in name and selection.
    auto add = [&](const SyntaxNode& element) {
      if (std::optional<SymbolName> name = symbol_display_name(peel_annotations(element)))
        out.push_back({.name = std::move(name->text),
                       .detail = std::nullopt,
                       .kind = SymbolKind::Constant,
                       .range = node.range(),
                       .selection = name->range,
                       .children = {}});
    };
    if (target->kind() == SyntaxKind::BARE_TUPLE_EXPR) {
      for (SyntaxNode element : target->children()) add(element);
    } else {
      add(*target);
    }
    // `out` may already hold earlier symbols, so success is growth since the start and not a
    // vector that is merely non-empty.
    return out.size() > before;
  }

  // Joins the symbols of a documented expression with the headings of its docstring. Both
  // docstring forms are reduced to a literal and an expression; the empty pair of the last branch
  // is not reached, since walk sends only documented nodes here.
  void documented(const SyntaxNode& node, const syntax::DocstringParts& parts, std::vector<DocumentSymbol>& out) {
    auto [literal, documented] = std::visit(
        [](const auto& form) -> std::pair<SyntaxNode, SyntaxNode> {
          if constexpr (std::is_same_v<std::decay_t<decltype(form)>, syntax::DocNode>) {
            return {form.literal, form.documented};
          } else if constexpr (std::is_same_v<std::decay_t<decltype(form)>, syntax::DocMacroCall>) {
            return {form.literal, form.target};
          } else {
            return {};
          }
        },
        parts);
    // A separate vector keeps earlier symbols of `out` apart, so that its front is the first
    // symbol of this expression.
    std::vector<DocumentSymbol> fresh;
    walk(documented, fresh);
    std::vector<DocumentSymbol> headings = heading_forest(literal);
    // The expression made no symbol to hold the headings, so they are listed at this level
    // instead.
    if (fresh.empty()) {
      for (DocumentSymbol& heading : headings) out.push_back(std::move(heading));
      return;
    }
    DocumentSymbol& first = fresh.front();
    // Widens the symbol to take in the docstring, so that the headings added below lie within
    // their parent's range.
    first.range = node.range();
    // Headings go before the symbol's own children, as they do in the source. Only the first
    // symbol receives them: for a documented `const a, b = 1, 2` that is `a`.
    for (DocumentSymbol& child : first.children) headings.push_back(std::move(child));
    first.children = std::move(headings);
    for (DocumentSymbol& symbol : fresh) out.push_back(std::move(symbol));
  }

  static std::vector<DocumentSymbol> heading_forest(const SyntaxNode& literal);

  std::string_view text_;
};

// A heading before nesting. The level is kept beside the symbol because nest_headings needs it and
// the symbol's children stay empty until then.
struct FlatHeading {
  uint32_t level;
  DocumentSymbol symbol;
};

// A heading whose plain text is empty makes no symbol: clients refuse
// empty names. Its sub-headings nest under the nearest earlier kept heading.
std::vector<FlatHeading> flat_headings(const SyntaxNode& literal) {
  std::vector<FlatHeading> flat;
  auto text = syntax::docstring_text(literal);
  if (!text) return flat;
  syntax::DocParseResult markup = syntax::parse_documentation(text->text);
  for (const auto& event : markup.root.preorder()) {
    if (event.kind != tree::WalkKind::Enter) continue;
    syntax::DocKind kind = event.item.kind();
    if (kind != syntax::DocKind::ATX_HEADING && kind != syntax::DocKind::SETEXT_HEADING) continue;
    TextRange range = event.item.range();
    // Markup offsets count within the docstring, so they are mapped to the file; a heading that
    // cannot be mapped is left out.
    std::optional<TextRange> file = text->doc_range_to_file(range.start, range.end);
    if (!file) continue;
    std::string name = std::string(unicode::trim_white_space(syntax::doc_plain_text(event.item)));
    if (name.empty()) continue;
    flat.push_back({syntax::doc_heading_level(event.item),
                    {.name = std::move(name),
                     .detail = std::nullopt,
                     .kind = SymbolKind::String,
                     .range = *file,
                     .selection = *file,
                     .children = {}}});
  }
  return flat;
}

// Each heading takes the following headings of a greater level as children.
std::vector<DocumentSymbol> nest_headings(std::vector<FlatHeading>& flat, size_t& next, uint32_t parent_level) {
  std::vector<DocumentSymbol> level;
  // `next` is shared by the whole recursion, so each heading is consumed once, and one that is not
  // deeper than the parent is left for the caller. Levels 1, 2, 3, 2 give one tree: the 1 holds
  // both 2s and the first 2 holds the 3. A skipped level is no obstacle: a 3 right after a 1
  // becomes its child.
  while (next < flat.size() && flat[next].level > parent_level) {
    FlatHeading& heading = flat[next++];
    // The children must be gathered before the symbol is moved into `level`, or they would be set
    // on a moved-from object.
    heading.symbol.children = nest_headings(flat, next, heading.level);
    level.push_back(std::move(heading.symbol));
  }
  return level;
}

std::vector<DocumentSymbol> SymbolWalk::heading_forest(const SyntaxNode& literal) {
  std::vector<FlatHeading> flat = flat_headings(literal);
  size_t next = 0;
  std::vector<DocumentSymbol> forest;
  // Each round moves `next` forward: nest_headings with parent level 0 takes everything above
  // level 0, and the test below takes a level-0 heading. Without that test such a heading would
  // keep the loop running forever.
  while (next < flat.size()) {
    std::vector<DocumentSymbol> part = nest_headings(flat, next, 0);
    for (DocumentSymbol& symbol : part) forest.push_back(std::move(symbol));
    // A level-0 heading (no marker) cannot be nested under; take it alone.
    if (next < flat.size() && flat[next].level == 0) {
      FlatHeading& heading = flat[next++];
      forest.push_back(std::move(heading.symbol));
    }
  }
  return forest;
}

}  // namespace

// Works down the left side until it meets a name: `Point{T} <: Shape` goes to `Point{T}`, then to
// `Point`. Expressions of other kinds, calls among them, have no display name here.
std::optional<SymbolName> symbol_display_name(const SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::NAME: return first_token_name(node, false);
    case SyntaxKind::NONSTANDARD_IDENTIFIER: return first_token_name(node, true);
    case SyntaxKind::BINARY_EXPR: {
      std::optional<SyntaxKind> op = syntax::operator_kind_after_first_operand(node);
      if (!op) return std::nullopt;
      // A dotted name is kept whole, so a method added to `Base.show` is listed under that and not
      // under `Base`.
      if (*op == SyntaxKind::DOT) return SymbolName{non_trivia_text(node), node.range()};
      std::optional<SyntaxNode> left = first_child_node(node);
      return left ? symbol_display_name(*left) : std::nullopt;
    }
    case SyntaxKind::CURLY_EXPR: {
      std::optional<SyntaxNode> head = first_child_node(node);
      return head ? symbol_display_name(*head) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

// The first element that is not trivia decides, even when it yields no name. A bare token there,
// such as an operator being defined, is its own name and supplies its own range.
std::optional<SymbolName> callee_display_name(const SyntaxNode& call) {
  for (const syntax::SyntaxElement& element : call.children_with_tokens()) {
    if (syntax::is_trivia(element.kind())) continue;
    if (element.is_node()) return symbol_display_name(element.as_node());
    return SymbolName{std::string(element.as_token().text()), element.range()};
  }
  return std::nullopt;
}

// Returns the expression inside the signature node, not the wrapper, so callers can peel it and
// test its kind directly.
std::optional<SyntaxNode> definition_signature(const SyntaxNode& definition) {
  std::optional<SyntaxNode> signature = first_child_of_kind(definition, SyntaxKind::SIGNATURE);
  return signature ? first_child_node(*signature) : std::nullopt;
}

std::optional<std::string> signature_detail(const SyntaxNode& node, uint32_t start, std::string_view text) {
  uint32_t end = node.range().end;
  // The order test comes before the subtraction, which would wrap around on unsigned offsets. The
  // bounds and boundary tests keep substr from throwing and from cutting a multi-byte character
  // when the offsets do not fit the text.
  if (start > end || end > text.size() || !utf8::is_char_boundary(text, start) || !utf8::is_char_boundary(text, end))
    return std::nullopt;
  std::string_view detail = unicode::trim_white_space(text.substr(start, end - start));
  // A name that fills its whole signature, as in `function f end`, leaves nothing to show, and the
  // detail is absent instead of empty.
  if (detail.empty()) return std::nullopt;
  return std::string(detail);
}

// `text` must be what `root` was parsed from, since details are cut from it at the tree's offsets.
// The walk starts at the root's children, so the root itself makes no symbol.
std::vector<DocumentSymbol> document_symbols(const SyntaxNode& root, std::string_view text) {
  std::vector<DocumentSymbol> out;
  SymbolWalk walk(text);
  for (SyntaxNode child : root.children()) walk.walk(child, out);
  return out;
}

std::vector<DocumentSymbol> document_symbols_in_text(std::string_view text) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  return document_symbols(parsed.root, text);
}

}  // namespace quelm::ide
