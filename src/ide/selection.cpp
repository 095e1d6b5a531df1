/*
 * Builds, for each offset, the chain of ranges that a growing selection steps through. The file's
 * chain starts at the token chosen at the offset and climbs the parents to the root. When the
 * offset falls in a docstring's text, that text is parsed as markup, and a Julia block in it as
 * source, and their ranges are mapped back to the file and go in first. The file's own ranges
 * follow, but only those that strictly contain what is already there, which keeps the joined chain
 * growing.
 */
#include "ide/selection.hpp"

#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;
using syntax::TextRange;

// A name outranks other tokens, which outrank comments, which outrank white space.
int token_priority(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::NEWLINE: return 0;
    case SyntaxKind::COMMENT:
    case SyntaxKind::BLOCK_COMMENT: return 1;
    case SyntaxKind::IDENT: return 3;
    default: return 2;
  }
}

// A node often covers the same bytes as its only child; keeping both would give a step that
// selects nothing new.
void append_distinct(RangeChain& chain, TextRange range) {
  if (chain.empty() || chain.back() != range) chain.push_back(range);
}

// Appends `range` when it strictly contains the chain's last entry.
void append_growing(RangeChain& chain, TextRange range) {
  if (!chain.empty()) {
    TextRange last = chain.back();
    // After 10..20, the range 8..20 is taken, while 12..30 is dropped because it starts inside the
    // last entry.
    if (range.start > last.start || range.end < last.end || range == last) return;
  }
  chain.push_back(range);
}

template <class Node>
RangeChain ancestor_chain(const Node& token_parent, RangeChain chain) {
  for (Node node = token_parent; node; node = node.parent()) append_distinct(chain, node.range());
  return chain;
}

class ChainBuilder {
 public:
  ChainBuilder(const syntax::SyntaxNode& root, std::span<const semantic::DocstringEntry> docstrings)
      : root_(root), docstrings_(docstrings) {}

  RangeChain chain_at(uint32_t offset) const {
    RangeChain chain;
    // Has to run before the file's chain: entries are only ever added outwards, so inner ranges
    // coming later would be dropped.
    docstring_phase(offset, chain);
    for (TextRange range : range_chain(root_, offset)) append_growing(chain, range);
    return chain;
  }

 private:
  void docstring_phase(uint32_t offset, RangeChain& chain) const {
    for (const semantic::DocstringEntry& entry : docstrings_) {
      if (!entry.text) continue;
      std::optional<uint32_t> doc_offset = entry.text->map.file_offset_to_doc(offset, entry.text->text);
      if (!doc_offset) continue;
      // The first docstring whose text holds the offset settles it; later entries are not tried.
      return in_docstring(*entry.text, *doc_offset, chain);
    }
  }

  static void in_docstring(const semantic::DocstringText& doc, uint32_t offset, RangeChain& chain) {
    auto add_mapped = [&](TextRange range) {
      // A range with no counterpart in the file is skipped, and the chain goes on with the next
      // larger one.
      if (std::optional<TextRange> file = doc.map.doc_range_to_file(range.start, range.end))
        append_growing(chain, *file);
    };
    syntax::DocParseResult markup = syntax::parse_documentation(doc.text);
    if (std::optional<syntax::DocCodeBlock> block = syntax::julia_code_block_at(markup.root, doc.text, offset)) {
      syntax::ParseResult parsed = syntax::parse_source(block->code);
      // Ranges here count from the start of the code: with the block at 40 in the docstring text,
      // a token at 3..6 becomes 43..46 before it is mapped to the file.
      for (TextRange range : range_chain(parsed.root, block->offset))
        add_mapped({range.start + block->start, range.end + block->start});
    }
    for (TextRange range : markup_chain(markup.root, offset)) add_mapped(range);
  }

  // Of two tokens the right one; no priorities in markup.
  static RangeChain markup_chain(const syntax::DocSyntaxNode& root, uint32_t offset) {
    auto tokens = tree::token_at_offset(root, offset);
    if (tokens.count() == 0) return {root.range()};
    const syntax::DocSyntaxToken& token = tokens.right ? tokens.right : tokens.left;
    return ancestor_chain(token.parent(), {token.range()});
  }

  // Both members are borrowed, so the tree and the docstring entries must outlive the builder.
  const syntax::SyntaxNode& root_;
  std::span<const semantic::DocstringEntry> docstrings_;
};

}  // namespace

RangeChain range_chain(const syntax::SyntaxNode& root, uint32_t offset) {
  auto tokens = tree::token_at_offset(root, offset);
  if (tokens.count() == 0) return {root.range()};
  syntax::SyntaxToken token = tokens.first();
  // Between `foo` and `(` the name on the left wins, 3 against 2; on a tie, as between two
  // brackets, the right token is taken.
  if (tokens.count() == 2 && token_priority(tokens.left.kind()) <= token_priority(tokens.right.kind()))
    token = tokens.right;
  RangeChain chain;
  // White space is no selection step of its own; the chain then starts at the node around it.
  if (token.kind() != SyntaxKind::WHITESPACE && token.kind() != SyntaxKind::NEWLINE) chain.push_back(token.range());
  return ancestor_chain(token.parent(), std::move(chain));
}

std::vector<RangeChain> selection_chains(const syntax::SyntaxNode& root,
                                         std::span<const semantic::DocstringEntry> docstrings,
                                         std::span<const uint32_t> offsets) {
  ChainBuilder builder(root, docstrings);
  std::vector<RangeChain> chains;
  chains.reserve(offsets.size());
  for (uint32_t offset : offsets) chains.push_back(builder.chain_at(offset));
  return chains;
}

std::vector<RangeChain> selection_chains_in_text(std::string_view text, std::span<const uint32_t> offsets) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  return selection_chains(parsed.root, model.docstrings, offsets);
}

}  // namespace quelm::ide
