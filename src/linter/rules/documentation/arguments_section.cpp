#include "linter/rules/documentation/arguments_section.hpp"

#include <optional>
#include <string_view>

#include "common/unicode_text.hpp"
#include "syntax/accessors.hpp"
#include "syntax/doc_accessors.hpp"
#include "syntax/doc_views.hpp"
#include "syntax/parse.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

using syntax::DocKind;
using syntax::DocSyntaxNode;

std::optional<std::set<std::string, std::less<>>> documented_parameters(const semantic::SemanticModel& model,
                                                                        const semantic::DocstringEntry& entry) {
  if (!entry.binding) return std::nullopt;
  semantic::BindingKind kind = model.bindings.at(*entry.binding).kind;
  if (kind != semantic::BindingKind::Function && kind != semantic::BindingKind::Macro) return std::nullopt;
  for (const semantic::Scope& scope : model.scopes) {
    if (scope.kind != semantic::ScopeKind::Function || scope.start != entry.target_start ||
        scope.end != entry.target_end)
      continue;
    std::set<std::string, std::less<>> names;
    for (semantic::BindingId id : scope.bindings) {
      const semantic::Binding& binding = model.bindings.at(id);
      if (binding.kind == semantic::BindingKind::Parameter || binding.kind == semantic::BindingKind::Keyword)
        names.emplace(binding.name.view());
    }
    return names;
  }
  return std::nullopt;
}

namespace {

bool is_heading(DocKind kind) { return kind == DocKind::ATX_HEADING || kind == DocKind::SETEXT_HEADING; }

// The argument a code span names: `x` of `x` and of `x...`; none for
// anything else (`x::Int`, `f(x)`, `x y`).
std::optional<std::string> documented_name(std::string_view code) {
  syntax::ParseResult parsed = syntax::parse_source(code);
  if (!parsed.errors.empty()) return std::nullopt;
  std::optional<syntax::SyntaxNode> only;
  for (const syntax::SyntaxNode& node : parsed.root.children()) {
    if (only) return std::nullopt;
    only = node;
  }
  if (!only) return std::nullopt;
  std::optional<syntax::Expr> expr = syntax::Expr::cast(*only);
  if (expr && expr->is<syntax::SplatExpr>()) expr = syntax::child_expr(expr->syntax());
  if (!expr || !expr->is<syntax::Name>()) return std::nullopt;
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(expr->syntax());
  if (!ident) return std::nullopt;
  return std::string(ident->text());
}

void check_entry(const DocSyntaxNode& item, const semantic::DocstringText& doc,
                 const std::set<std::string, std::less<>>& parameters, std::vector<DocArgumentMismatch>& out) {
  auto children = item.children_with_tokens();
  std::optional<syntax::DocInline> first = syntax::DocInline::find_next(children);
  if (!first || first->tag != syntax::DocInlineTag::CodeSpan) return;
  const DocSyntaxNode& span = first->element.as_node();
  std::optional<syntax::DocSyntaxToken> code = syntax::doc_child_token(span, DocKind::CODE_TEXT);
  if (!code) return;
  std::optional<std::string> name = documented_name(syntax::doc_child_token_text(span, DocKind::CODE_TEXT));
  if (!name || parameters.contains(*name)) return;
  std::optional<syntax::TextRange> range = doc.map.doc_range_to_file(code->range().start, code->range().end);
  if (range) out.push_back({std::move(*name), *range});
}

}  // namespace

void check_arguments_section(const DocSyntaxNode& root, const semantic::DocstringText& doc,
                             const std::set<std::string, std::less<>>& parameters,
                             std::vector<DocArgumentMismatch>& out) {
  bool in_section = false;
  uint32_t section_level = 0;
  for (const DocSyntaxNode& block : root.children()) {
    if (is_heading(block.kind())) {
      uint32_t level = syntax::doc_heading_level(block);
      if (unicode::trim_white_space(syntax::doc_plain_text(block)) == "Arguments") {
        in_section = true;
        section_level = level;
      } else {
        in_section = in_section && level > section_level;
      }
    } else if (in_section && block.kind() == DocKind::LIST) {
      for (const DocSyntaxNode& item : block.children())
        if (item.kind() == DocKind::LIST_ITEM) check_entry(item, doc, parameters, out);
    }
  }
}

}  // namespace quelm::linter::rules
