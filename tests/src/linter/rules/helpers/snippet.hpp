#pragma once
// One parsed snippet with its lint context, and the lookups the helper tests
// use to point at a node or a token of it by its text.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "../../parsed_source.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule_set.hpp"
#include "linter/suppression.hpp"
#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter::testing {

struct Snippet {
  explicit Snippet(std::string text, LibraryContext library_context = builtin_library_context())
      : parsed(std::move(text)),
        library(std::move(library_context)),
        context({path, parsed.root, parsed.model, rules, library, std::nullopt}, scan_suppressions(parsed.root)) {}

  // The first node in preorder of that kind whose whole text is `text`;
  // a null node when there is none.
  syntax::SyntaxNode node(syntax::SyntaxKind kind, std::string_view text) const {
    for (const auto& event : parsed.root.preorder()) {
      if (event.kind != tree::WalkKind::Enter) continue;
      if (event.item.kind() == kind && event.item.text() == text) return event.item;
    }
    return {};
  }

  // The IDENT token with that text, the `occurrence`-th one counted from 0.
  std::optional<syntax::SyntaxToken> ident(std::string_view text, int occurrence = 0) const {
    for (const auto& event : parsed.root.preorder_with_tokens()) {
      if (event.kind != tree::WalkKind::Enter || !event.item.is_token()) continue;
      const syntax::SyntaxToken& token = event.item.as_token();
      if (token.kind() == syntax::SyntaxKind::IDENT && token.text() == text && occurrence-- == 0) return token;
    }
    return std::nullopt;
  }

  ParsedSource parsed;
  RuleSet rules;
  LibraryContext library;
  std::optional<std::filesystem::path> path;
  LintContext context;
};

// The standalone context with its host taken away: no resolve context.
inline LibraryContext unavailable_library() {
  LibraryContext library = builtin_library_context();
  library.host = HostKind::Unavailable;
  return library;
}

}  // namespace quelm::linter::testing
