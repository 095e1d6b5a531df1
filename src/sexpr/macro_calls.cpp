// Macro calls and macro names.
//
//   @m x y       (macrocall @m x y)       @m(x,)    (macrocall-p-, @m x)
//   @A.B.m x     (macrocall (. (. A B) @m) x)
//   Base.@time   (macrocall (. Base @time))

#include "sexpr/projector.hpp"

namespace quelm::sexpr {
namespace {

using K = SyntaxKind;

bool is_macro_name_word_kind(K kind) {
  // An operator can name a macro, but the dot separates the parts of a qualified name and so is no
  // word.
  if (is_operator_kind(kind)) return kind != K::DOT;
  return is_word_keyword(kind);
}

bool is_name_word(const SyntaxElement& e) {
  return e.is_token() && (e.kind() == K::IDENT || is_macro_name_word_kind(e.kind()));
}

std::vector<SyntaxToken> macro_path_tokens(const SyntaxNode& name) {
  std::vector<SyntaxToken> out;
  for (const SyntaxElement& child : name.children_with_tokens()) {
    if (!child.is_token()) continue;
    K kind = child.kind();
    // Keywords and operators used as names are left out here, unlike in macro_name_words. The path
    // serves only names in which a sigil follows a dot.
    if (kind == K::AT || kind == K::DOLLAR || kind == K::IDENT || kind == K::DOT) out.push_back(child.as_token());
  }
  return out;
}

// The words of the name's tokens; with `after_at`, only those after its first `@`.
Texts macro_name_words(const SyntaxNode& name, bool after_at) {
  Texts out;
  bool counting = !after_at;
  for (const SyntaxElement& child : name.children_with_tokens()) {
    // Until the first sigil is seen, tokens are skipped, and the sigil itself is consumed with
    // them.
    if (!counting) {
      counting = child.is_token() && child.kind() == K::AT;
      continue;
    }
    if (is_name_word(child)) out.push_back(normalize_identifier(child.as_token().text()));
  }
  return out;
}

std::optional<SyntaxToken> first_at_token(const SyntaxNode& name) {
  for (const SyntaxElement& child : name.children_with_tokens())
    if (child.is_token() && child.kind() == K::AT) return child.as_token();
  return std::nullopt;
}

std::string dotted(std::string_view left, std::string_view right) { return concat({"(. ", left, " ", right, ")"}); }

// `A.@b.c`: the words after the misplaced `@` hang off the qualifier.
std::string misplaced_sigil_name(std::string qualifier, const Texts& words) {
  // Needs at least one word. With A as qualifier and the words b and c the result is (. (. A b)
  // (error-t) @c): the sigil moves to the last word and the error marks the place where it was
  // expected.
  std::string text = dotted(qualifier, words[0]);
  for (size_t i = 1; i + 1 < words.size(); ++i) text = concat({"(. ", text, " (error-t) ", words[i], ")"});
  if (words.size() > 1) text = concat({"(. ", text, " (error-t) @", words.back(), ")"});
  return text;
}

// The text after `.` in a name qualified by a node: `@` and the token that
// follows the first `@`.
std::string sigil_part(const SyntaxNode& name) {
  bool after_at = false;
  for (const SyntaxElement& child : name.children_with_tokens()) {
    if (!child.is_token()) continue;
    if (after_at) return concat({"@", normalize_identifier(child.as_token().text())});
    // Set anew for each token, so the token returned is the one directly behind the sigil. If none
    // follows, the bare "@" is the result.
    after_at = child.kind() == K::AT;
  }
  return "@";
}

struct PathSegment {
  K kind;
  // The normalized name without its sigil; empty when the path ends right after the sigil.
  std::string text;
};

bool has_sigil_after_dot(const std::vector<SyntaxToken>& path) {
  for (size_t i = 0; i + 1 < path.size(); ++i)
    if (path[i].kind() == K::DOT && (path[i + 1].kind() == K::AT || path[i + 1].kind() == K::DOLLAR)) return true;
  return false;
}

std::vector<PathSegment> path_segments(const std::vector<SyntaxToken>& path) {
  std::vector<PathSegment> segments;
  // The first token is skipped, and path[1] is read without a check, so the caller must pass at
  // least two tokens.
  size_t i = 1;
  if (path[1].kind() == K::IDENT) {
    segments.push_back({K::IDENT, normalize_identifier(path[1].text())});
    i = 2;
  }
  while (i + 1 < path.size() && path[i].kind() == K::DOT) {
    K next = path[i + 1].kind();
    if (next == K::AT || next == K::DOLLAR) {
      // A dot, a sigil and a name are taken together, three tokens in all. The name may be absent
      // at the end of the path; the loop condition then stops on the index that has run past it.
      std::string text = i + 2 < path.size() ? normalize_identifier(path[i + 2].text()) : std::string();
      segments.push_back({next, std::move(text)});
      i += 3;
    } else if (next == K::IDENT) {
      segments.push_back({K::IDENT, normalize_identifier(path[i + 1].text())});
      i += 2;
    } else {
      break;
    }
  }
  return segments;
}

std::string segment_part(const std::vector<PathSegment>& segments, size_t index, bool err) {
  const PathSegment& segment = segments[index];
  bool last = index + 1 == segments.size();
  switch (segment.kind) {
    case K::AT:
      // The sigil is written only on the last segment, where the macro's own name stands. An
      // earlier one loses it and, in the error case, leaves an error marker in its place.
      if (last) return concat({err ? "(error-t) @" : "@", segment.text});
      return concat({err ? "(error-t) " : "", segment.text});
    case K::DOLLAR: return concat({err && last ? "(error " : "($ ", segment.text, ")"});
    default: break;
  }
  if (!last) return segment.text;
  bool at_between = false;
  for (size_t i = 1; i + 1 < segments.size(); ++i) at_between |= segments[i].kind == K::AT;
  return concat({err && at_between ? "(error-t) @" : "@", segment.text});
}

std::string plain_name(const Texts& words) {
  // No word is left when the name consists of the dot alone, which is_name_word refuses.
  if (words.empty()) return "@.";
  if (words.size() == 1) return concat({"@", words[0]});
  std::string text = words[0];
  // Nests to the left and leaves out the last word, which takes the sigil wherever the source had
  // it.
  for (size_t i = 1; i + 1 < words.size(); ++i) text = dotted(text, words[i]);
  return dotted(text, concat({"@", words.back()}));
}

SyntaxNode first_child_of_kind(const SyntaxNode& parent, K kind) {
  for (const SyntaxNode& child : parent.children())
    if (child.kind() == kind) return child;
  // An empty node, which callers test as false.
  return {};
}

}  // namespace

std::string Projector::macro_call(const SyntaxNode& n) {
  SyntaxNode name = first_child_of_kind(n, K::MACRO_NAME);
  std::string m = name ? macro_name(name) : "@?";
  // An argument list in parentheses decides the form. Its items are used alone; other children are
  // looked at only in the form without parentheses.
  if (SyntaxNode args = first_child_of_kind(n, K::ARG_LIST)) {
    Texts items{std::move(m)};
    for (std::string& item : argument_list_items(args)) items.push_back(std::move(item));
    return sexpr_list(has_trailing_comma(args) ? "macrocall-p-," : "macrocall-p", std::move(items));
  }
  Texts items{std::move(m)};
  for (const SyntaxNode& child : n.children())
    if (child.kind() != K::MACRO_NAME) items.push_back(node(child));
  return sexpr_list("macrocall", std::move(items));
}

std::string Projector::broadcast_macro_call(const SyntaxNode& n) {
  // The macro's name sits in the nested call, while the argument list belongs to the outer node.
  // For @m with the argument x this gives (macrocall (dotcall @m (error-t) x)).
  SyntaxNode call = n.first_child();
  SyntaxNode name = call ? first_child_of_kind(call, K::MACRO_NAME) : SyntaxNode();
  std::string text = concat({"(macrocall (dotcall ", name ? macro_name(name) : std::string("@?"), " (error-t)"});
  if (SyntaxNode args = first_child_of_kind(n, K::ARG_LIST))
    for (const std::string& item : argument_list_items(args)) {
      text += ' ';
      text += item;
    }
  return text + "))";
}

std::string Projector::macro_name(const SyntaxNode& n) {
  SyntaxNode first = n.first_child();
  // Looked up at the offset of the first child and tested before all other forms, so a name
  // reported as invalid is wrapped whole and not taken apart.
  if (first && errors.zero_width(ParseErrorKind::InvalidMacroName, first.offset()))
    return concat({"(error ", node(first), ")"});

  std::optional<std::string> var;
  if (SyntaxNode identifier = first_child_of_kind(n, K::NONSTANDARD_IDENTIFIER))
    var = concat({"(var @", string_content_text(identifier), ")"});

  SyntaxNode qualifier;
  // The first child of these kinds is the part before the dot. It is a complete expression and is
  // projected by node(), not assembled from tokens.
  for (const SyntaxNode& child : n.children())
    if (child.kind() == K::INTERPOLATION || child.kind() == K::NAME || child.kind() == K::BINARY_EXPR) {
      qualifier = child;
      break;
    }
  if (qualifier) {
    std::string q = node(qualifier);
    if (var) return dotted(q, *var);
    std::optional<SyntaxToken> at = first_at_token(n);
    // The position of the first sigil links the name to its error. If no word follows the sigil,
    // the ordinary qualified form below is used.
    if (at && errors.zero_width(ParseErrorKind::MisplacedMacroSigil, at->offset())) {
      Texts words = macro_name_words(n, true);
      if (!words.empty()) return misplaced_sigil_name(std::move(q), words);
    }
    return dotted(q, sigil_part(n));
  }
  if (var) return *var;

  std::vector<SyntaxToken> path = macro_path_tokens(n);
  // The size test comes first because path_segments reads the second token. Names without a sigil
  // after a dot go to plain_name, which also accepts keywords and operators.
  if (path.size() >= 2 && has_sigil_after_dot(path)) {
    bool err = errors.zero_width(ParseErrorKind::InvalidQualifiedMacroName, path[0].offset());
    std::vector<PathSegment> segments = path_segments(path);
    if (segments.empty()) return "@.";
    std::string text = segments[0].text;
    // The first segment is the innermost left side and is taken without a sigil; each further one
    // wraps the text built so far.
    for (size_t i = 1; i < segments.size(); ++i) text = dotted(text, segment_part(segments, i, err));
    return text;
  }
  return plain_name(macro_name_words(n, false));
}

}  // namespace quelm::sexpr
