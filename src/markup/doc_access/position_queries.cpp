// Which Julia code block, local link or footnote reference holds a position.
//
// A node's children lie inside its range, so a walk that skips every
// subtree whose range does not hold the position still meets the matches in
// preorder, and looks below only the nodes that hold it.

#include "markup/doc_accessors.hpp"

namespace quelm::syntax {

namespace {

// Calls `found` on every node of `kind` whose range holds the position, in
// preorder, until it gives a result.
template <class Found>
auto first_holding(const DocSyntaxNode& root, uint32_t position, DocKind kind, Found found) -> decltype(found(root)) {
  tree::BasicPreorder<DocSyntaxNode> walk = root.preorder();
  while (walk.advance()) {
    const tree::WalkEvent<DocSyntaxNode>& event = walk.current();
    if (event.kind != tree::WalkKind::Enter) continue;
    if (!event.item.range().contains_inclusive(position)) {
      walk.skip_subtree();
      continue;
    }
    if (event.item.kind() != kind) continue;
    if (auto result = found(event.item)) return result;
  }
  return std::nullopt;
}

}  // namespace

bool is_julia_code(const CodeBlockLanguage& language) {
  switch (language.kind) {
    case CodeLanguageKind::Julia:
    case CodeLanguageKind::JuliaRepl:
    case CodeLanguageKind::JlDoctest: return true;
    case CodeLanguageKind::DocumenterBlock: return language.block != DocumenterBlockKind::Raw;
    default: return false;
  }
}

std::optional<DocCodeBlock> julia_code_block_at(const DocSyntaxNode& root, std::string_view text, uint32_t position) {
  return first_holding(root, position, DocKind::FENCED_CODE_BLOCK,
                       [&](const DocSyntaxNode& block) -> std::optional<DocCodeBlock> {
                         std::optional<TextRange> code = doc_code_text_range(block);
                         if (!code || !code->contains_inclusive(position) || code->end > text.size())
                           return std::nullopt;
                         CodeBlockLanguage language = code_block_language(block);
                         if (!is_julia_code(language)) return std::nullopt;
                         return DocCodeBlock{language, text.substr(code->start, code->length()), code->start, code->end,
                                             position - code->start};
                       });
}

std::optional<DocLinkTarget> doc_link_target_at(const DocSyntaxNode& root, uint32_t position) {
  std::optional<DocLinkTarget> anchor =
      first_holding(root, position, DocKind::LINK, [&](const DocSyntaxNode& link) -> std::optional<DocLinkTarget> {
        std::string_view destination = link_destination_text(link);
        std::optional<TextRange> range = link_destination_range(link);
        if (!destination.starts_with('#') || !range || !range->contains_inclusive(position)) return std::nullopt;
        return DocLinkTarget{DocLinkTargetKind::Anchor, std::string(destination.substr(1))};
      });
  if (anchor) return anchor;
  return first_holding(
      root, position, DocKind::FOOTNOTE_REFERENCE, [](const DocSyntaxNode& reference) -> std::optional<DocLinkTarget> {
        return DocLinkTarget{DocLinkTargetKind::Footnote, std::string(footnote_reference_label(reference))};
      });
}

}  // namespace quelm::syntax
