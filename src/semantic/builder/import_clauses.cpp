// `import` and `using` statements as data: module paths, the items after a
// colon, relative levels, aliases and interpolations.

#include <algorithm>
#include <string>

#include "semantic/syntax_readers.hpp"

namespace quelm::semantic {

using syntax::OperatorToken;
using syntax::SyntaxKind;

namespace {

PathSegment segment_of(const SyntaxToken& token) { return {Name(token.text()), token.range()}; }

// "@mac" for a MACRO_NAME, with the whole node's range.
std::optional<PathSegment> macro_segment(const SyntaxNode& macro_name) {
  std::optional<SyntaxToken> ident = macro_name_ident(macro_name);
  if (!ident) return std::nullopt;
  std::string text = "@";
  text += ident->text();
  return PathSegment{Name(text), macro_name.range()};
}

// The name after `as`: `@n` of `@m as @n`, `h` of `g as h`.
std::optional<PathSegment> alias_of(const SyntaxNode& alias) {
  for (const SyntaxNode& child : syntax::children_of_kind(alias, SyntaxKind::MACRO_NAME))
    if (std::optional<PathSegment> segment = macro_segment(child)) return segment;
  std::optional<PathSegment> found;
  for (const SyntaxElement& child : alias.children_with_tokens())
    if (child.is_token() && child.kind() == SyntaxKind::IDENT && child.as_token().text() != "as")
      found = segment_of(child.as_token());
  return found;
}

// The operator or identifier that `:+` or `(+)` quotes.
std::optional<PathSegment> quoted_segment(const SyntaxNode& quoted) {
  for (const SyntaxToken& token : quoted.tokens())
    if (token.kind() == SyntaxKind::IDENT ||
        (token.kind() != SyntaxKind::COLON && OperatorToken::accepts(token.kind())))
      return segment_of(token);
  return std::nullopt;
}

// Reads the path node's children into the entry. Leading dots count levels;
// once a segment has begun, dots only separate.
class PathReader {
 public:
  explicit PathReader(ImportPathEntry& entry) : entry_(entry) {}

  void read(const SyntaxNode& path) {
    for (const SyntaxElement& child : path.children_with_tokens()) {
      if (child.is_token())
        read_token(child.as_token());
      else
        read_node(child.as_node());
    }
  }

 private:
  void read_token(const SyntaxToken& token) {
    switch (token.kind()) {
      case SyntaxKind::IDENT: append(segment_of(token)); return begin(CLEARS_INTERPOLATION);
      case SyntaxKind::DOT: return add_levels(1);
      case SyntaxKind::DOT_DOT: return add_levels(2);
      case SyntaxKind::DOT_DOT_DOT:
        if (!begun_) return add_levels(3);
        return append({Name(".."), token.range()});
      case SyntaxKind::COLON: return;
      default: break;
    }
    if (!OperatorToken::accepts(token.kind())) return;
    // `using .+` lexes the relative dot into the operator token.
    std::string_view text = token.text();
    if (!begun_ && text.starts_with('.')) ++entry_.relative_level;
    text.remove_prefix(std::min(text.find_first_not_of('.'), text.size()));
    append({Name(text), token.range()});
    begin(CLEARS_INTERPOLATION);
  }

  void read_node(const SyntaxNode& node) {
    switch (node.kind()) {
      case SyntaxKind::NAME:
        if (std::optional<SyntaxToken> ident = name_token(node)) append(segment_of(*ident));
        return begin(CLEARS_INTERPOLATION);
      case SyntaxKind::INTERPOLATION: entry_.interpolated = true; return begin(KEEPS_INTERPOLATION);
      case SyntaxKind::PAREN_EXPR:
      case SyntaxKind::QUOTE_SYM:
        if (std::optional<PathSegment> segment = quoted_segment(node)) append(std::move(*segment));
        return begin(KEEPS_INTERPOLATION);
      case SyntaxKind::MACRO_NAME:
        if (std::optional<PathSegment> segment = macro_segment(node)) append(std::move(*segment));
        return begin(KEEPS_INTERPOLATION);
      default: return;
    }
  }

  void add_levels(uint32_t levels) {
    if (!begun_) entry_.relative_level += levels;
  }
  void append(PathSegment segment) { entry_.segments.push_back(std::move(segment)); }

  // A plain segment after `$x` ends the interpolation; a quoted operator or
  // a macro keeps it.
  enum Interpolation : bool { KEEPS_INTERPOLATION, CLEARS_INTERPOLATION };
  void begin(Interpolation interpolation) {
    begun_ = true;
    if (interpolation == CLEARS_INTERPOLATION) entry_.interpolated = false;
  }

  ImportPathEntry& entry_;
  bool begun_ = false;
};

ImportPathEntry entry_of(const SyntaxNode& node) {
  ImportPathEntry entry;
  entry.range = node.range();
  std::optional<SyntaxNode> path = node;
  if (node.kind() == SyntaxKind::IMPORT_ALIAS) {
    entry.alias = alias_of(node);
    path = syntax::children_of_kind(node, SyntaxKind::IMPORT_PATH).next();
  }
  if (path) PathReader(entry).read(*path);
  return entry;
}

}  // namespace

ImportClauses parse_import_clauses(const SyntaxNode& statement) {
  ImportClauses clauses;
  auto current_list = [&clauses]() -> std::vector<ImportPathEntry>& {
    return clauses.items ? *clauses.items : clauses.paths;
  };
  auto mark_interpolated = [&] {
    if (!current_list().empty()) current_list().back().interpolated = true;
  };
  for (const SyntaxElement& child : statement.children_with_tokens()) {
    switch (child.kind()) {
      case SyntaxKind::COLON: clauses.items.emplace(); break;
      case SyntaxKind::DOLLAR: mark_interpolated(); break;
      // What follows the last item (`import A $`), kept in an ERROR: a `$`
      // there still leaves the entry before it unknown.
      case SyntaxKind::ERROR:
        for (const SyntaxElement& junk : child.as_node().children_with_tokens())
          if (junk.kind() == SyntaxKind::DOLLAR) mark_interpolated();
        break;
      case SyntaxKind::IMPORT_PATH:
      case SyntaxKind::IMPORT_ALIAS: current_list().push_back(entry_of(child.as_node())); break;
      default: break;
    }
  }
  return clauses;
}

std::vector<ImportedItem> imported_items(const ImportClauses& clauses, bool is_import) {
  std::vector<ImportedItem> items;
  auto item_of = [](const ImportPathEntry& entry) {
    ImportedItem item;
    item.source = &entry.segments.back();
    item.bound = entry.alias ? &*entry.alias : item.source;
    return item;
  };
  if (clauses.items) {
    if (clauses.paths.size() != 1 || clauses.paths.front().interpolated) return items;
    const ImportPathEntry& from = clauses.paths.front();
    for (const ImportPathEntry& entry : *clauses.items) {
      if (entry.interpolated || entry.segments.size() != 1) continue;
      ImportedItem item = item_of(entry);
      for (const PathSegment& segment : from.segments) item.source_path.push_back(&segment);
      item.relative_level = from.relative_level;
      items.push_back(std::move(item));
    }
    return items;
  }
  if (!is_import) return items;
  for (const ImportPathEntry& entry : clauses.paths) {
    if (entry.interpolated || entry.segments.empty()) continue;
    // `import A` and `import .B` bring a module in by its own name.
    if (entry.segments.size() == 1 && entry.relative_level == 0) continue;
    ImportedItem item = item_of(entry);
    for (size_t i = 0; i + 1 < entry.segments.size(); ++i) item.source_path.push_back(&entry.segments[i]);
    item.relative_level = entry.relative_level;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace quelm::semantic
