/*
 * Recognises include calls, decodes their paths and joins them to a directory. One function
 * decides from the syntax whether a call counts and hands back its literal, and another decodes
 * that literal; a call must pass both to be reported. The collectors share the header's walk,
 * which applies these two steps, and differ only in the record they build from each hit. Link
 * targets are cut down from the literal records, so both lists hold the same calls in the same
 * order.
 */
#include "semantic/include_calls.hpp"

#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"
#include "syntax/unescape.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxToken;

namespace {

// The one positional argument of an argument list: its first ARG, when no
// other ARG follows. Keyword arguments, `;` parameters and punctuation are
// passed over: `include("a.jl"; x = 1)` has one, `include(f, "a.jl")` two.
std::optional<SyntaxNode> sole_positional_argument(const SyntaxNode& arg_list) {
  auto args = syntax::arg_children(arg_list);
  std::optional<SyntaxNode> first = args.next();
  // The iterator already stands on the first ARG, so a successful advance means there is a second
  // one and the call is refused.
  if (!first || args.advance()) return std::nullopt;
  return first;
}

}  // namespace

std::optional<SyntaxNode> include_call_path_argument(const SyntaxNode& call) {
  if (call.kind() != SyntaxKind::CALL_EXPR) return std::nullopt;
  if (syntax::child_name_ident_text(call) != "include") return std::nullopt;
  std::optional<SyntaxNode> arg_list = syntax::child_arg_list(call);
  if (!arg_list) return std::nullopt;
  std::optional<SyntaxNode> argument = sole_positional_argument(*arg_list);
  if (!argument) return std::nullopt;
  std::optional<syntax::Expr> value = syntax::child_expr(*argument);
  if (!value || !value->is<syntax::StringLiteral>()) return std::nullopt;
  const SyntaxNode& literal = value->syntax();
  if (syntax::child_token(literal, SyntaxKind::STRING_PREFIX)) return std::nullopt;
  // Interpolations are child nodes of the literal, so looking at nodes is enough; the text around
  // them would not be the real path.
  for (const SyntaxNode& child : literal.children())
    if (child.kind() == SyntaxKind::INTERPOLATION) return std::nullopt;
  return literal;
}

std::optional<std::string> string_literal_text(const SyntaxNode& literal) {
  std::string content;
  // The pieces are joined before unescaping, so the decoder sees the content as one string however
  // it was split into tokens.
  for (const syntax::SyntaxElement& child : literal.children_with_tokens())
    if (child.is_token() && child.kind() == SyntaxKind::STRING_CONTENT) content += child.as_token().text();
  Expected<std::string, syntax::UnescapeError> text = syntax::unescape_string(content);
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::optional<std::string> include_path_text(const SyntaxNode& call) {
  std::optional<SyntaxNode> literal = include_call_path_argument(call);
  if (!literal) return std::nullopt;
  return string_literal_text(*literal);
}

std::optional<std::filesystem::path> join_include_path(std::string_view text,
                                                       const std::optional<std::filesystem::path>& directory) {
  // Tested before the directory, so an absolute path resolves even when there is none. From
  // `/p/src`, `../a.jl` becomes `/p/src/../a.jl`, while `/x/a.jl` stays as it is.
  if (text.starts_with('/')) return std::filesystem::path(text);
  if (!directory) return std::nullopt;
  return *directory / text;
}

std::optional<std::filesystem::path> including_directory(const std::filesystem::path& file) {
  // The parent of `/` is `/` itself, so without this test the root would count as its own
  // directory. A bare `a.jl` passes here and is caught by the empty parent below.
  if (!file.has_relative_path()) return std::nullopt;
  std::filesystem::path parent = file.parent_path();
  if (parent.empty()) return std::nullopt;
  return parent;
}

// The walk keeps a module without a name open but adds no segment for it, so an include in `module
// $M` inside `module A` has the path [A].
std::optional<Name> module_definition_name(const SyntaxNode& module_definition) {
  std::optional<SyntaxNode> signature = syntax::child_signature(module_definition);
  if (!signature) return std::nullopt;
  std::optional<SyntaxNode> name = syntax::child_name(*signature);
  if (!name) return std::nullopt;
  std::optional<SyntaxToken> ident = syntax::ident_token(*name);
  if (!ident) return std::nullopt;
  return Name(ident->text());
}

IncludeLiteral include_literal_record(const SyntaxNode& call, const SyntaxNode& literal, std::string path) {
  IncludeLiteral record{std::move(path), call.range().start, call.range().end, std::nullopt};
  for (const SyntaxToken& token : literal.tokens()) {
    if (token.kind() != SyntaxKind::STRING_CONTENT) continue;
    // The start is fixed by the first content token and the end moves with each later one: tokens
    // at 9 to 13 and 13 to 18 give 9 to 18.
    if (!record.content_range) record.content_range.emplace(token.range().start, token.range().end);
    record.content_range->second = token.range().end;
  }
  return record;
}

std::vector<IncludeEdge> collect_include_calls(const SyntaxNode& root,
                                               const std::optional<std::filesystem::path>& directory) {
  std::vector<IncludeEdge> edges;
  walk_include_calls(
      root, [](const tree::SparseNodeWalk&) {},
      [&](const SyntaxNode&, const SyntaxNode&, std::string& text, std::span<const Name> modules) {
        // The target is built first because the next statement moves the text away. The module
        // names are copied there, since the span views a list that the walk goes on changing.
        std::optional<std::filesystem::path> target = join_include_path(text, directory);
        edges.push_back({std::move(text), std::move(target), ModulePath(modules.begin(), modules.end())});
      });
  return edges;
}

std::vector<IncludeLiteral> collect_include_literals(const SyntaxNode& root) {
  std::vector<IncludeLiteral> literals;
  walk_include_calls(
      root, [](const tree::SparseNodeWalk&) {},
      [&](const SyntaxNode& call, const SyntaxNode& literal, std::string& text, std::span<const Name>) {
        literals.push_back(include_literal_record(call, literal, std::move(text)));
      });
  return literals;
}

std::vector<IncludeLink> include_link_targets(const SyntaxNode& root) {
  std::vector<IncludeLiteral> literals = collect_include_literals(root);
  std::vector<IncludeLink> links;
  links.reserve(literals.size());
  // The records are local to this function, so their paths can be moved out instead of copied.
  for (IncludeLiteral& literal : literals)
    links.push_back({std::move(literal.path), literal.call_start, literal.call_end});
  return links;
}

}  // namespace quelm::semantic
