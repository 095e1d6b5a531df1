/*
 * Renders a document flat by walking it depth first and appending each text in order, until
 * nothing is pending or a forced line break ends the attempt. Parts go onto the stack last one
 * first, so that the first is handled next. `flat_text` wraps the walk and drops the partial text
 * of a failed one.
 */
#include "formatter/core/flat_text.hpp"

#include <vector>

namespace quelm::format {

bool flat_text_into(const DocArena& arena, Doc doc, std::string& out) {
  // Documents nest as deep as the tree, so the walk keeps its own stack.
  std::vector<Doc> pending{doc};
  while (!pending.empty()) {
    DocEntry entry = arena.entry(pending.back());
    pending.pop_back();
    switch (entry.tag) {
      case DocTag::Text: {
        if (arena.lines_of(entry)) return false;
        out += arena.text_at(entry.a).text();
        break;
      }
      case DocTag::SpacedText:
        out += ' ';
        out += arena.text_at(entry.a).text();
        break;
      case DocTag::Concat: {
        std::span<const Doc> children = arena.children(entry);
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
        break;
      }
      case DocTag::Line: out += ' '; break;
      case DocTag::SoftLine: break;
      case DocTag::HardLine:
      case DocTag::LiteralLine: return false;
      case DocTag::Indent:
      case DocTag::Group: pending.push_back(Doc{entry.a}); break;
      // `b` indexes the flat text; the break text in `a` plays no part here.
      case DocTag::IfBreak: out += arena.text_at(entry.b).text(); break;
      case DocTag::FitsOr: {
        FitsOrParts parts = arena.fits_or_parts(entry);
        // Laid flat, this is a, b and c in a row; d is not used.
        pending.insert(pending.end(), {parts.c, parts.b, parts.a});
        break;
      }
      // The first choice is taken without testing the probe, as no line width applies here.
      case DocTag::ProbeOr: pending.push_back(arena.probe_or_parts(entry).a); break;
    }
  }
  return true;
}

std::optional<std::string> flat_text(const DocArena& arena, Doc doc) {
  std::string out;
  if (!flat_text_into(arena, doc, out)) return std::nullopt;
  return out;
}

}  // namespace quelm::format
