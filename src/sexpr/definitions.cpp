// Definitions, modules, imports and exports, and the quoted symbol.
//
//   struct Foo; x; end    (struct Foo (block x))
//   function f end        (function f)
//   using A: b, c         (using (: (importpath A) (importpath b) (importpath c)))
//   import ..A as B       (import (as (importpath . . A) B))
//   :x                    (quote-: x)

#include "sexpr/projector.hpp"

namespace quelm::sexpr {
namespace {

using K = SyntaxKind;

// Looks at direct tokens only, so a keyword inside a nested definition does not count: a `mutable
// struct` in the body of a plain struct leaves the outer one plain.
bool has_child_token(const SyntaxNode& parent, K kind) {
  for (const SyntaxElement& child : parent.children_with_tokens())
    if (child.is_token() && child.kind() == kind) return true;
  return false;
}

// Strips the whole run of dots, so `.==` gives `==`. Text made of dots alone gives an empty view,
// because substr accepts a start equal to the size. The view borrows from the argument.
std::string_view without_leading_dots(std::string_view text) {
  size_t dots = text.find_first_not_of('.');
  return text.substr(dots == std::string_view::npos ? text.size() : dots);
}

// A definition whose signature the parser rejected.
bool signature_error(const Projector& p, const SyntaxNode& definition) {
  // With no SIGNATURE child this is false, not an error; function_def handles that case on its
  // own.
  SyntaxNode signature = first_child_of(definition, K::SIGNATURE);
  return signature && p.errors.zero_width(ParseErrorKind::InvalidFunctionSignature, signature.offset());
}

// An item of `export` or `public`.
std::optional<std::string> export_item(Projector& p, const SyntaxElement& e) {
  if (e.is_node()) {
    const SyntaxNode& item = e.as_node();
    switch (item.kind()) {
      case K::NONSTANDARD_IDENTIFIER: return p.nonstandard_identifier(item);
      case K::INTERPOLATION:
      case K::ERROR: return p.node(item);
      case K::NAME: return p.name_atom(item);
      case K::MACRO_NAME: {
        std::string name = p.macro_name(item);
        // A macro name with no text is dropped here, since sexpr_list would write an empty item as
        // a stray space.
        if (name.empty()) return std::nullopt;
        return name;
      }
      default: return std::nullopt;
    }
  }
  K kind = e.kind();
  if (kind == K::IDENT) return normalize_identifier(e.as_token().text());
  // The word keyword case matters to public_stmt, which walks the raw children. export_stmt takes
  // its elements from significant_elements, which has already removed word keywords.
  if (is_operator_kind(kind) || is_word_keyword(kind)) return std::string(e.as_token().text());
  return std::nullopt;
}

// Handles a parenthesised item before passing the rest to export_item, which yields nothing for
// these two node kinds. The error is looked up at the start of the item, so a rejected item is
// still projected in full and then wrapped in an error.
std::optional<std::string> export_entry(Projector& p, const SyntaxElement& e) {
  if (e.is_node() && (e.kind() == K::TUPLE_EXPR || e.kind() == K::PAREN_EXPR)) {
    std::string text = p.node(e.as_node());
    if (p.errors.zero_width(ParseErrorKind::InvalidExportItem, e.range().start)) return "(error " + text + ")";
    return text;
  }
  return export_item(p, e);
}

}  // namespace

// Writes the head of a definition from one of three sources: the first child node of SIGNATURE,
// its tokens when it has no child node, or the definition's own elements when there is no
// SIGNATURE at all.
std::string Projector::signature(const SyntaxNode& n) {
  SyntaxNode signature_node = first_child_of(n, K::SIGNATURE);
  if (!signature_node) {
    // `struct end`: the missing name, reported after a word of the head.
    for (const SyntaxElement& child : n.children_with_tokens())
      if (child.is_token() && errors.zero_width(ParseErrorKind::ExpectedDefinitionName, child.range().end))
        return "(error)";
    // These are the elements of the whole definition, as no SIGNATURE groups the head. Keywords
    // and trivia are already filtered out.
    return elements(significant_elements(n));
  }
  if (SyntaxNode first = signature_node.first_child()) return node(first);
  // A head made only of tokens, such as two names around `<:`, becomes `(<: A B)` through the
  // three-element case of elements.
  return elements(significant_elements(signature_node));
}

std::string Projector::struct_def(const SyntaxNode& n) {
  Texts items{signature(n), body_block(n)};
  // The end marks are appended to the same list, so this has to follow the body to keep them as
  // the last items.
  append_missing_end_marks(n, items);
  return sexpr_list(has_child_token(n, K::MUTABLE_KW) ? "struct-mut" : "struct", std::move(items));
}

std::string Projector::abstract_def(const SyntaxNode& n) { return sexpr_list("abstract", {signature(n)}); }

std::string Projector::primitive_def(const SyntaxNode& n) {
  std::string bits;  // an empty child when the bit count is missing
  // The bit count is the first child node that is not the signature; later nodes are ignored. When
  // none exists, the empty string is still an item, so a signature `A` gives `(primitive A )` with
  // a space before the parenthesis.
  for (const SyntaxNode& child : n.children())
    if (child.kind() != K::SIGNATURE) {
      bits = node(child);
      break;
    }
  return sexpr_list("primitive", {signature(n), std::move(bits)});
}

std::string Projector::module_def(const SyntaxNode& n) {
  Texts items{signature(n), body_block(n)};
  append_missing_end_marks(n, items);
  return sexpr_list(has_child_token(n, K::BAREMODULE_KW) ? "module-bare" : "module", std::move(items));
}

std::string Projector::export_stmt(const SyntaxNode& n) {
  Texts items;
  // Each entry that has text becomes one item, in source order. The `export` word and separators
  // yield none.
  for (const SyntaxElement& e : significant_elements(n))
    if (std::optional<std::string> text = export_entry(*this, e)) items.push_back(std::move(*text));
  return sexpr_list("export", std::move(items));
}

std::string Projector::public_stmt(const SyntaxNode& n) {
  Texts items;
  bool keyword_seen = false;  // `public` is an identifier token, not a keyword
  for (const SyntaxElement& e : n.children_with_tokens()) {
    if (e.is_token() && (e.kind() == K::COMMA || is_trivia(e.kind()))) continue;
    // The first element that is neither trivia nor a comma is taken to be the `public` word and
    // skipped by position. Testing its kind would not tell it apart from an exported name.
    if (!keyword_seen) {
      keyword_seen = true;
      continue;
    }
    if (std::optional<std::string> text = export_item(*this, e)) items.push_back(std::move(*text));
  }
  return sexpr_list("public", std::move(items));
}

std::string Projector::import_stmt(std::string_view head, const SyntaxNode& n) {
  Texts items;
  // Holds the first comma or colon after the first item and never changes again. In `using A: b,
  // c` it is the colon, so the later comma does not turn the statement into a plain list.
  std::optional<K> separator;
  for (const SyntaxElement& e : n.children_with_tokens()) {
    if (e.is_node()) {
      K kind = e.kind();
      if (kind == K::IMPORT_PATH || kind == K::IMPORT_ALIAS || kind == K::ERROR) items.push_back(node(e.as_node()));
    } else if (!separator && !items.empty() && (e.kind() == K::COMMA || e.kind() == K::COLON)) {
      separator = e.kind();
    }
  }
  std::string out = "(";
  out += head;
  out += ' ';
  // With a colon, all items go into one nested list whose first item is the source module.
  // Otherwise they follow the head directly, as in `(import (importpath A) (importpath B))`.
  if (separator == K::COLON && !items.empty()) {
    out += sexpr_list(":", std::move(items));
  } else {
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out += ' ';
      out += items[i];
    }
  }
  out += ')';
  return out;
}

// Turns a path into a flat list of atoms. Dots before the first name become separate `.` atoms,
// and single dots between names disappear: `..A.b` gives `(importpath . . A b)`.
std::string Projector::import_path(const SyntaxNode& n) {
  Texts atoms;
  bool named = false;  // a dot after a name separates components instead of making the import relative
  for (const SyntaxElement& e : n.children_with_tokens()) {
    if (e.is_node()) {
      const SyntaxNode& part = e.as_node();
      switch (part.kind()) {
        case K::OPERATOR_ATOM: atoms.push_back(operator_atom(part)); break;
        case K::QUOTE_SYM: atoms.push_back(quote_symbol(part)); break;
        case K::MACRO_NAME: atoms.push_back(macro_name(part)); break;
        case K::NONSTANDARD_IDENTIFIER: atoms.push_back(nonstandard_identifier(part)); break;
        case K::NAME: atoms.push_back(name_atom(part)); break;
        case K::ERROR:
        case K::INTERPOLATION:
        case K::PAREN_EXPR: atoms.push_back(node(part)); break;
        // Leaves the loop pass before `named` is set, so an unlisted node does not end the run of
        // leading dots.
        default: continue;
      }
      named = true;
      continue;
    }
    K kind = e.kind();
    std::string_view text = e.as_token().text();
    if (kind == K::IDENT) {
      atoms.push_back(normalize_identifier(text));
      named = true;
    } else if (kind == K::COLON) {
      continue;
    } else if (kind == K::DOT) {
      // The dot tokens need their own branches ahead of is_operator_kind, which also accepts
      // DOT_DOT and would record it as a name.
      if (!named) atoms.push_back(".");
    } else if (kind == K::DOT_DOT) {
      if (!named) atoms.insert(atoms.end(), 2, ".");
    } else if (kind == K::DOT_DOT_DOT) {
      // After a name, the first of the three dots is the separator and the other two are the
      // operator `..`, so `A...` gives `(importpath A ..)`. Before a name, all three are relative
      // levels.
      if (named)
        atoms.push_back("..");
      else
        atoms.insert(atoms.end(), 3, ".");
    } else if (is_operator_kind(kind)) {
      // A dotted operator token holds both a path dot and the operator. At the start, `.==` gives
      // the atoms `.` and `==`; after `A`, the dot is only a separator and just `==` is written.
      if (!named && text.starts_with('.')) atoms.push_back(".");
      atoms.push_back(std::string(named || text.starts_with('.') ? without_leading_dots(text) : text));
      named = true;
    }
  }
  return sexpr_list("importpath", std::move(atoms));
}

std::string Projector::import_alias(const SyntaxNode& n) {
  SyntaxNode path_node = first_child_of(n, K::IMPORT_PATH);
  std::string path = path_node ? import_path(path_node) : std::string();
  std::string name;
  if (SyntaxNode macro = first_child_of(n, K::MACRO_NAME)) name = macro_name(macro);
  // The loop has no break, so the last identifier other than `as` wins. `as` is compared by text
  // because it arrives as an IDENT token.
  if (name.empty()) {
    for (const SyntaxElement& e : n.children_with_tokens())
      if (e.is_token() && e.kind() == K::IDENT && e.as_token().text() != "as")
        name = normalize_identifier(e.as_token().text());
  }
  return "(as " + path + " " + name + ")";
}

// Returns at the first node or token that follows the colon. Trivia is skipped, and a colon with
// nothing after it gives `(quote-:)`.
std::string Projector::quote_symbol(const SyntaxNode& n) {
  std::string prefix;
  for (const SyntaxElement& e : n.children_with_tokens()) {
    if (e.is_node()) return "(quote-: " + prefix + node(e.as_node()) + ")";
    K kind = e.kind();
    uint32_t end = e.range().end;
    if (kind == K::COLON) {
      // The error sits at the end of the colon, before the quoted element is reached, so its mark
      // is kept as a prefix for whichever return comes later.
      if (errors.zero_width(ParseErrorKind::WhitespaceAfterColon, end)) prefix = "(error-t) ";
      continue;
    }
    if (kind == K::LPAREN && errors.zero_width(ParseErrorKind::ExpectedExpressionAfterColonParen, end))
      return "(quote-: " + prefix + "(error-t))";
    if (is_trivia(kind)) continue;
    return "(quote-: " + prefix + normalize_operator_text(e.as_token().text()) + ")";
  }
  return "(quote-:)";
}

// Shared by functions and macros, which differ only in the head. A missing signature gives `(error
// (error))`, a rejected one is wrapped in a single error, and both still write the body.
std::string Projector::function_def(std::string_view head, const SyntaxNode& n) {
  SyntaxNode signature_node = first_child_of(n, K::SIGNATURE);
  bool failed = signature_error(*this, n);
  if (signature_node) {
    SyntaxNode first = signature_node.first_child();
    // A definition of a bare name has no methods, so no body is written.
    if (first && is_identifier_like(first) && !failed) return sexpr_list(head, {signature(n)});
  }
  std::string sig;
  if (!signature_node)
    sig = "(error (error))";
  else if (failed)
    sig = "(error " + signature(n) + ")";
  else
    sig = signature(n);
  Texts items{std::move(sig), body_block(n)};
  append_missing_end_marks(n, items);
  return sexpr_list(head, std::move(items));
}

}  // namespace quelm::sexpr
