// The `@ref` target under a position of a docstring: in a finished link, or
// in a reference still being typed.

#include "ide/doc_ref_target.hpp"

#include "common/invariant.hpp"
#include "common/unicode_text.hpp"
#include "markup/doc_accessors.hpp"

namespace quelm::ide {
namespace {

// A finished `[text](@ref target)` link whose target holds the offset.
std::optional<DocRefTarget> ref_link_target_at(const syntax::DocSyntaxNode& root, uint32_t offset) {
  tree::BasicPreorder<syntax::DocSyntaxNode> walk = root.preorder();
  while (walk.advance()) {
    const tree::WalkEvent<syntax::DocSyntaxNode>& event = walk.current();
    if (event.kind != tree::WalkKind::Enter || event.item.kind() != syntax::DocKind::LINK) continue;
    std::optional<syntax::DocSyntaxToken> destination =
        syntax::doc_child_token(event.item, syntax::DocKind::LINK_DESTINATION);
    if (!destination) continue;
    std::string_view text = destination->text();
    if (!unicode::trim_white_space_start(text).starts_with('@')) continue;
    if (syntax::link_destination_kind(*destination).kind != syntax::LinkDestinationKind::Ref) continue;
    std::optional<syntax::TextRange> target = syntax::ref_target_range(*destination);
    if (!target || !target->contains_inclusive(offset)) continue;
    std::string_view rest = syntax::split_first_word(unicode::trim_white_space(text)).rest;
    return DocRefTarget{std::string(unicode::trim_white_space(rest)), target->start, target->end,
                        offset - target->start};
  }
  return std::nullopt;
}

// A reference still being typed, "(@ref targ" up to the offset on its line,
// which the markup does not see as a link yet.
std::optional<DocRefTarget> typed_ref_target_at(std::string_view text, uint32_t offset) {
  std::string_view before = text.substr(0, offset);
  size_t line_break = before.find_last_of("\r\n");
  size_t line_start = line_break == std::string_view::npos ? 0 : line_break + 1;
  constexpr std::string_view OPENING = "(@ref";
  size_t opening = before.substr(line_start).rfind(OPENING);
  if (opening == std::string_view::npos) return std::nullopt;
  size_t p = line_start + opening + OPENING.size();
  if (p == offset || !unicode::white_space_at(text, p)) return std::nullopt;
  uint32_t depth = 0;
  for (char c : before.substr(p)) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return std::nullopt;
      --depth;
    }
  }
  std::string_view partial = unicode::trim_white_space_start(before.substr(p));
  auto length = static_cast<uint32_t>(partial.size());
  return DocRefTarget{std::string(partial), offset - length, offset, length};
}

}  // namespace

std::optional<DocRefTarget> doc_ref_target_at(const syntax::DocSyntaxNode& root, std::string_view doc_text,
                                              uint32_t offset) {
  require(offset <= doc_text.size(), "a docstring offset beyond the docstring's text");
  if (std::optional<DocRefTarget> linked = ref_link_target_at(root, offset)) return linked;
  return typed_ref_target_at(doc_text, offset);
}

}  // namespace quelm::ide
