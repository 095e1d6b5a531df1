// The semantic tokens of a whole document: the tree's and the model's spans,
// docstring literals left uncoloured, the Julia code of their fenced blocks
// classified as a document of its own and mapped back into the file.

#include "ide/semantic_tokens/semantic_tokens.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "ide/hover/docstring_code.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

using semantic::DocstringEntry;

// Drops the string spans that overlap a docstring literal. Entries are by
// start; the running maximum of their ends answers "does any entry that
// starts before the span's end reach past its start".
void drop_docstring_strings(std::vector<TokenSpan>& spans, std::span<const DocstringEntry> docstrings) {
  if (docstrings.empty()) return;
  std::vector<uint32_t> reach(docstrings.size());
  uint32_t furthest = 0;
  for (size_t i = 0; i < docstrings.size(); ++i) reach[i] = furthest = std::max(furthest, docstrings[i].end);
  auto overlaps_docstring = [&](const TokenSpan& span) {
    if (span.type != TokenType::String) return false;
    auto after = std::ranges::partition_point(docstrings, [&](const DocstringEntry& e) { return e.start < span.end; });
    size_t count = after - docstrings.begin();
    return count > 0 && reach[count - 1] > span.start;
  };
  std::erase_if(spans, overlaps_docstring);
}

bool same_range(const TokenSpan& a, const TokenSpan& b) { return a.start == b.start && a.end == b.end; }

// One fenced block of Julia code in a docstring: its spans in the code's
// offsets, then those of names the code takes from the file, resolved where
// the documented expression starts.
std::vector<TokenSpan> code_block_spans(const semantic::ResolveContext& file, const DocstringEntry& entry,
                                        const syntax::CodeBlockLanguage& language, std::string_view block_code) {
  // A transcript's prompts and expected output are no code.
  std::string code = block_julia_code(language, block_code);
  syntax::ParseResult parsed = syntax::parse_source(code);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  semantic::ResolveContext context{model,     file.library, file.module_path, file.package_root, file.package_name,
                                   file.hosts};
  std::vector<TokenSpan> spans = lexical_token_spans(parsed.root);
  std::vector<TokenSpan> named = model_token_spans(context, code);
  spans.insert(spans.end(), named.begin(), named.end());
  std::vector<TokenSpan> present = spans;
  std::ranges::sort(present, [](const TokenSpan& a, const TokenSpan& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  auto is_present = [&](const semantic::Reference& reference) {
    TokenSpan key{reference.start, reference.end};
    auto at = std::ranges::lower_bound(present, key, [](const TokenSpan& a, const TokenSpan& b) {
      return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    return at != present.end() && same_range(*at, key);
  };
  for (const semantic::Reference& reference : model.references) {
    if (reference.binding || reference.access != semantic::ReferenceAccess::Read || is_present(reference)) continue;
    if (std::optional<TokenType> type =
            classify_resolved_name(file, reference.name.view(), entry.target_start, reference.is_macro))
      spans.push_back({reference.start, reference.end, *type});
  }
  order_token_spans(spans);
  return spans;
}

void add_docstring_code_spans(const semantic::ResolveContext& file, const DocstringEntry& entry,
                              std::vector<TokenSpan>& spans) {
  const semantic::DocstringText& doc = *entry.text;
  syntax::DocParseResult markup = syntax::parse_documentation(doc.text);
  for (const auto& event : markup.root.preorder()) {
    if (event.kind != tree::WalkKind::Enter || event.item.kind() != syntax::DocKind::FENCED_CODE_BLOCK) continue;
    syntax::CodeBlockLanguage language = syntax::code_block_language(event.item);
    if (!syntax::is_julia_code(language)) continue;
    std::optional<syntax::TextRange> range = syntax::doc_code_text_range(event.item);
    if (!range || range->start > range->end || range->end > doc.text.size() ||
        !utf8::is_char_boundary(doc.text, range->start) || !utf8::is_char_boundary(doc.text, range->end))
      continue;
    std::string_view code = std::string_view(doc.text).substr(range->start, range->end - range->start);
    for (const TokenSpan& span : code_block_spans(file, entry, language, code))
      if (std::optional<syntax::TextRange> mapped =
              doc.map.doc_range_to_file(range->start + span.start, range->start + span.end))
        spans.push_back({mapped->start, mapped->end, span.type});
  }
}

}  // namespace

SemanticTokens encode_semantic_tokens(const syntax::SyntaxNode& root, const semantic::ResolveContext& context,
                                      std::string_view text, text::PositionEncoding encoding) {
  std::vector<TokenSpan> spans = lexical_token_spans(root);
  std::vector<TokenSpan> named = model_token_spans(context, text);
  spans.insert(spans.end(), named.begin(), named.end());
  drop_docstring_strings(spans, context.model.docstrings);
  for (const DocstringEntry& entry : context.model.docstrings)
    if (entry.text) add_docstring_code_spans(context, entry, spans);
  order_token_spans(spans);
  SemanticTokens tokens;
  tokens.data = encode_token_spans(spans, text, encoding);
  tokens.result_id = token_data_result_id(tokens.data);
  return tokens;
}

}  // namespace quelm::ide
