// Constants, imports and exports of a module.

#include "semantic/summary/module_statements.hpp"

#include <utility>
#include <vector>

#include "common/utf8.hpp"
#include "semantic/summarize.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic::summary {
namespace {

using syntax::SyntaxKind;

// The limit counts characters, not bytes, so a text of multi-byte characters may take far more
// than 120 bytes.
constexpr size_t MAX_VALUE_CHARS = 120;

// The text cut after 120 characters with "…" appended; 120 characters stay whole.
std::string shortened_value(std::string text) {
  size_t chars = 0;
  // The index moves by the length of each character, so the cut below falls between two characters
  // and never inside a multi-byte one.
  for (size_t i = 0; i < text.size(); i += utf8::char_length_or_one(text, i)) {
    // The limit is tested before the character at `i` is counted: a text of 120 characters ends
    // the loop first and returns unchanged, while one of 121 is cut at the start of its last
    // character.
    if (chars == MAX_VALUE_CHARS) {
      text.resize(i);
      text += "\u2026";
      return text;
    }
    ++chars;
  }
  return text;
}

// The name an import entry binds: its alias, else its last segment; none
// for `$M` and an empty path.
const PathSegment* bound_segment(const ImportPathEntry& entry) {
  // The alias is tested first, so it binds even when the path itself is interpolated. The pointer
  // leads into `entry` and is valid only while the entry lives.
  if (entry.alias) return &*entry.alias;
  if (entry.interpolated || entry.segments.empty()) return nullptr;
  return &entry.segments.back();
}

// `M` or `M.Sub` written as the value: the path it names.
std::vector<std::string> value_path(const SyntaxNode& value) {
  std::vector<std::string> path;
  // An empty result means that the value names no path, as for a call or a literal;
  // summarize_constants stores it as it comes.
  if (value.kind() == SyntaxKind::NAME) {
    if (std::optional<syntax::SyntaxToken> identifier = name_token(value)) path.emplace_back(identifier->text());
    return path;
  }
  if (!is_dot_access(value)) return path;
  std::optional<DottedNamePath> dotted = dotted_name_path(value);
  if (!dotted) return path;
  for (const Name& segment : dotted->segments) path.emplace_back(segment.view());
  return path;
}

}  // namespace

void summarize_constants(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement,
                         std::optional<SummaryDocstring> doc) {
  SyntaxNode bound = statement.first_child();
  // `const global x = 1`
  if (bound && bound.kind() == SyntaxKind::GLOBAL_STMT) bound = bound.first_child();
  if (!bound) return;
  std::vector<AssignedName> names;
  std::optional<std::string> value;
  std::vector<std::string> alias_path;
  // An assignment holds the target as its first child and the value as the next sibling; without
  // one, the bound expression itself is read for names.
  if (bound.kind() == SyntaxKind::ASSIGNMENT_EXPR) {
    SyntaxNode target = bound.first_child();
    if (target) assigned_names(target, names);
    SyntaxNode right = target ? target.next_sibling() : SyntaxNode();
    // The text is kept only for a single name: of `const a, b = 1, 2` it belongs to neither name
    // alone, so both are recorded without a value.
    if (names.size() == 1 && right) value = shortened_value(collapsed_text(right));
    // An alias path also needs a plain NAME as target and nothing after the value: `const A =
    // M.Sub` gives [M, Sub]. A target of another kind keeps the value's text but gets no path.
    if (names.size() == 1 && right && !right.next_sibling() && target.kind() == SyntaxKind::NAME)
      alias_path = value_path(right);
  } else {
    assigned_names(bound, names);
  }
  for (AssignedName& name : names) {
    summary.globals.push_back({std::move(name.name), std::move(value), std::move(doc),
                               location_of(context, {name.start, name.end}), std::move(alias_path)});
    // Moving from an optional leaves it engaged, so without the reset of `doc` the second name of
    // `const a, b = 1, 2` would carry a hollow docstring instead of none. The docstring thus goes
    // to the first name only.
    value.reset();
    alias_path.clear();
    doc.reset();
  }
}

void summarize_enum(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& call,
                    std::optional<SummaryDocstring> doc) {
  for (const EnumItem& item : enum_items(call)) {
    // An item that is merely read makes no constant and does not use up the docstring.
    if (item.role == EnumRole::Read) continue;
    // The exchange hands the docstring to the first item recorded and leaves none for the later
    // ones; an item without readable text does not consume it.
    if (std::optional<std::string> text = identifier_text(item.node))
      summary.globals.push_back(
          {std::move(*text), std::nullopt, std::exchange(doc, std::nullopt), location_of(context, item.node.range())});
  }
}

bool summarize_compat_public(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& call) {
  std::vector<PublicName> names = compat_public_names(call);
  // The flag `true` is the one summarize_exports sets for `public`; an exported name has false
  // there.
  for (PublicName& name : names)
    summary.names.push_back({std::move(name.text), true, location_of(context, name.range)});
  // On false, summarize_macro_call goes on to treat the call's arguments as definitions the macro
  // wraps.
  return !names.empty();
}

void summarize_imports(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement) {
  ImportClauses clauses = parse_import_clauses(statement);
  // With an item list, as in `using M: a`, the items bind names and `M` does not, so the items
  // replace the paths here.
  const std::vector<ImportPathEntry>& entries = clauses.items ? *clauses.items : clauses.paths;
  for (const ImportPathEntry& entry : entries) {
    if (const PathSegment* segment = bound_segment(entry)) summary.imported_names.emplace_back(segment->text.view());
  }
  bool is_import = statement.kind() == SyntaxKind::IMPORT_STMT;
  for (const ImportedItem& item : imported_items(clauses, is_import)) {
    std::vector<std::string> path;
    for (const PathSegment* segment : item.source_path) path.emplace_back(segment->text.view());
    // The bound name and the source name are stored apart, since an alias makes them differ; the
    // location is that of the source name.
    summary.imports.push_back({std::string(item.bound->text.view()), std::string(item.source->text.view()),
                               item.relative_level, std::move(path), location_of(context, item.source->range),
                               is_import});
  }
  // Only a `using` without an item list brings in whole modules; `using M: a` and every `import`
  // end here.
  if (clauses.items || statement.kind() != SyntaxKind::USING_STMT) return;
  for (const ImportPathEntry& entry : clauses.paths) {
    // One record per path: `using A.B, C` gives [A, B] and [C]. No entry is skipped, unlike in the
    // loop over bound names.
    UsingSummary used{entry.relative_level, {}};
    for (const PathSegment& segment : entry.segments) used.path.emplace_back(segment.text.view());
    summary.usings.push_back(std::move(used));
  }
}

void summarize_exports(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement) {
  bool public_only = statement.kind() == SyntaxKind::PUBLIC_STMT;
  // The contextual keyword `public` is the statement's first IDENT.
  bool skip_ident = public_only;
  auto push = [&](std::string name, syntax::TextRange range) {
    summary.names.push_back({std::move(name), public_only, location_of(context, range)});
  };
  // Tokens and nodes are both visited, because plain names and operators stand directly in the
  // statement while parentheses and macro names are nodes. Separators match no case and drop out.
  for (const auto& element : statement.children_with_tokens()) {
    if (element.is_token()) {
      const SyntaxToken& token = element.as_token();
      if (token.kind() == SyntaxKind::IDENT) {
        // The flag is cleared by the first IDENT: `public a, b` drops `public` and records `a` and
        // `b`. For `export` it starts false, so no identifier is dropped.
        if (!std::exchange(skip_ident, false)) push(std::string(token.text()), token.range());
      } else if (syntax::OperatorToken::accepts(token.kind())) {
        push(std::string(token.text()), token.range());
      }
      continue;
    }
    const SyntaxNode& node = element.as_node();
    if (node.kind() == SyntaxKind::PAREN_EXPR) {
      // `export (+)`
      SyntaxNode inner = node.first_child();
      // Parentheses count only around a single name; with a second node inside, nothing is
      // recorded.
      if (inner && inner.kind() == SyntaxKind::NAME && !inner.next_sibling()) {
        if (std::optional<std::string> name = identifier_text(inner)) push(std::move(*name), inner.range());
      }
    } else if (node.kind() == SyntaxKind::MACRO_NAME) {
      std::optional<SyntaxToken> ident = macro_name_ident(node);
      // The leading `@` matches the spelling summarize_macro_definition gives its records, so an
      // exported macro and its definition compare equal by name.
      std::string name = "@";
      if (ident) name += ident->text();
      push(std::move(name), node.range());
    }
  }
}

}  // namespace quelm::semantic::summary
