// Docstrings under a file offset, and the Julia code of their fenced blocks.

#include "server/docstring_code.hpp"

#include "semantic/semantic_model_builder.hpp"

namespace quelm::server {

// The first docstring whose map accepts the offset wins. The result points into model.docstrings,
// so the model must outlive it and keep that list unchanged.
std::optional<DocstringAtOffset> docstring_at_offset(const semantic::SemanticModel& model, uint32_t offset) {
  for (const semantic::DocstringEntry& entry : model.docstrings) {
    if (!entry.text) continue;
    std::optional<uint32_t> doc_offset = entry.text->map.file_offset_to_doc(offset, entry.text->text);
    if (!doc_offset) continue;
    return DocstringAtOffset{&entry, *doc_offset, syntax::parse_documentation(entry.text->text)};
  }
  return std::nullopt;
}

// Offsets in the returned parse and model count from the start of the block's code, not of the
// file; code_range_to_file takes them back.
std::optional<DocstringCode> docstring_code_at(const DocstringAtOffset& docstring) {
  std::optional<syntax::DocCodeBlock> block =
      syntax::julia_code_block_at(docstring.markup.root, docstring.doc().text, docstring.doc_offset);
  if (!block) return std::nullopt;
  syntax::ParseResult parse = syntax::parse_source(block->code);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  return DocstringCode{*block, std::move(parse), std::move(model)};
}

// Goes from code to docstring by adding code_start, then to the file through the map: with
// code_start 40, the range 3 to 8 becomes 43 to 48 before mapping.
std::optional<syntax::TextRange> code_range_to_file(const semantic::DocstringEntry& entry, uint32_t code_start,
                                                    uint32_t start, uint32_t end) {
  if (!entry.text) return std::nullopt;
  uint32_t doc_start = 0;
  uint32_t doc_end = 0;
  // A wrapped sum would name a wrong place near the docstring's start.
  if (__builtin_add_overflow(code_start, start, &doc_start) || __builtin_add_overflow(code_start, end, &doc_end))
    return std::nullopt;
  return entry.text->map.doc_range_to_file(doc_start, doc_end);
}

}  // namespace quelm::server
