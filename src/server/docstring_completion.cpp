// Completion inside a docstring: the Julia code of a fenced block is
// completed as a document of its own (its edits taken back to the file),
// the target of an "@ref" link gets names and the file's anchors, and the
// rest of the text only escapes.

#include <set>

#include "db/docstring_queries.hpp"
#include "semantic/documentation_index.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "server/completion.hpp"
#include "server/completion_prefix.hpp"
#include "syntax/doc_accessors.hpp"
#include "syntax/doc_markup.hpp"
#include "syntax/parse.hpp"
#include "text/doc_code_range.hpp"

namespace quelm::server {
namespace {

// The entry points into the model's docstrings, so it is valid only while that model lives.
struct DocstringAtCursor {
  const semantic::DocstringEntry* entry = nullptr;
  uint32_t offset = 0;  // in the docstring's text
};

// Entries without text cannot be mapped and are skipped; the first one that maps the offset is
// taken.
std::optional<DocstringAtCursor> docstring_at(const semantic::SemanticModel& model, uint32_t offset) {
  for (const semantic::DocstringEntry& entry : model.docstrings) {
    if (!entry.text) continue;
    if (std::optional<uint32_t> at = entry.text->map.file_offset_to_doc(offset, entry.text->text)) {
      return DocstringAtCursor{&entry, *at};
    }
  }
  return std::nullopt;
}

// Narrows the index's line and character to the 32-bit fields of the protocol.
protocol::LspPosition lsp_position(const text::LineIndex& index, uint32_t offset, text::PositionEncoding encoding) {
  text::LinePosition at = text::offset_to_position(index, offset, encoding);
  return {static_cast<uint32_t>(at.line), static_cast<uint32_t>(at.character)};
}

// Only changes the type: the numbers stay in the encoding they were made in.
text::LineRange line_range(const protocol::LspRange& range) {
  return {{range.start.line, range.start.character}, {range.end.line, range.end.character}};
}

// The code's edits in the file's positions; an edit that does not map back
// is dropped, its item kept.
void map_code_edits(std::vector<CompletionItem>& items, const text::LineIndex& code, uint32_t code_start,
                    const syntax::DocSourceMap& map, const CompletionInputs& file) {
  for (CompletionItem& item : items) {
    if (!item.text_edit) continue;
    // The item's positions refer to the block's code. The code's line index, code_start and the
    // docstring's map together turn them into file offsets, which the lines below express as
    // positions in the file.
    auto range = text::lsp_range_to_text_range(code, line_range(item.text_edit->range), code_start, map,
                                               file.encoding);
    if (!range) {
      item.text_edit.reset();
      continue;
    }
    item.text_edit->range = {lsp_position(file.index, range->start, file.encoding),
                             lsp_position(file.index, range->end, file.encoding)};
  }
}

// Joins two sources: the block completed by itself, then the names visible where the documented
// target stands. If both offer the same label, the block's item stays, because its labels enter
// the set first.
std::vector<CompletionItem> code_block_completions(const CompletionInputs& file, const DocstringAtCursor& at,
                                                   const syntax::DocCodeBlock& block) {
  syntax::ParseResult parsed = syntax::parse_source(block.code);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  text::LineIndex code_index(block.code);
  // Model, tree and line index belong to the block, while snapshot, library and module stay the
  // file's, so the code is completed against the same surroundings as the file.
  CompletionInputs code{model,         parsed.root, file.snapshot, file.library, file.module,
                        code_index,    file.encoding, nullptr};
  std::vector<CompletionItem> items = completions_at(code, block.offset);
  // The prefix is read from the block at block.offset, but visibility is judged at target_start in
  // the file. Anchors are turned off, as they are link targets and not names code can use.
  std::vector<CompletionItem> outer =
      docstring_completions(file, block.code, block.offset, at.entry->target_start, false);
  std::set<std::string, std::less<>> labels;
  for (const CompletionItem& item : items) labels.insert(item.label);
  for (CompletionItem& item : outer) {
    if (labels.insert(item.label).second) items.push_back(std::move(item));
  }
  // Has to wait until here: completions_at produced its edits in positions of code_index, and they
  // mean nothing to the client before this step.
  map_code_edits(items, code_index, block.start, at.entry->text->map, file);
  return items;
}

// The anchors that no item already offers.
void append_anchors(std::vector<CompletionItem>& items, const CompletionInputs& inputs) {
  // With a documentation input the index comes from the database query for its file; otherwise it
  // is built from this model alone.
  std::shared_ptr<const semantic::DocumentationIndex> index =
      inputs.documentation ? db::documentation_index(inputs.documentation->snapshot, inputs.documentation->file)
                           : semantic::documentation_index_of(inputs.model);
  std::set<std::string, std::less<>> offered;
  for (const CompletionItem& item : items) offered.insert(item.label);
  for (const std::string& anchor : index->anchor_names) {
    // Each anchor joins the set as it is offered, so one listed twice in the index also appears
    // once.
    if (!offered.insert(anchor).second) continue;
    items.push_back(CompletionItem{.label = anchor, .kind = CompletionKind::Reference, .detail = "documentation anchor"});
  }
}

}  // namespace

// The two offsets belong to different texts: cursor counts within fragment and decides the prefix,
// while name_offset is a place in the inputs' model and decides which names are visible. Mixing
// them up would offer names from the wrong scope.
std::vector<CompletionItem> docstring_completions(const CompletionInputs& inputs, std::string_view fragment,
                                                  uint32_t cursor, uint32_t name_offset, bool with_anchors) {
  CompletionPrefix prefix = completion_prefix_at(fragment, cursor);
  // No names fit an escape; docstring_completions_at offers the escapes itself.
  if (std::holds_alternative<EscapePrefix>(prefix)) return {};
  // After a qualified prefix only the members of that module count, so neither name_offset nor the
  // anchors play a part.
  if (const auto* qualified = std::get_if<QualifiedPrefix>(&prefix)) {
    return module_member_completions(inputs.snapshot, inputs.module, qualified->path, qualified->is_macro);
  }
  semantic::ResolveContext context = completion_resolve_context(inputs.model, inputs);
  bool is_macro = std::holds_alternative<MacrosPrefix>(prefix);
  std::vector<CompletionItem> items = visible_name_items(context, name_offset, is_macro);
  // Anchors are no macros, so a macro prefix leaves them out even when the caller wants them.
  if (!is_macro && with_anchors) append_anchors(items, inputs);
  return items;
}

// None and an empty list differ: none means the offset is in no docstring, an empty list that it
// is in one with nothing to offer there.
std::optional<std::vector<CompletionItem>> docstring_completions_at(const CompletionInputs& inputs, uint32_t offset) {
  std::optional<DocstringAtCursor> at = docstring_at(inputs.model, offset);
  if (!at) return std::nullopt;
  std::string_view text = at->entry->text->text;
  syntax::DocParseResult documentation = syntax::parse_documentation(text);
  // Tested before the escapes, so a backslash inside a Julia block is completed as code.
  if (std::optional<syntax::DocCodeBlock> block = syntax::julia_code_block_at(documentation.root, text, at->offset)) {
    return code_block_completions(inputs, *at, *block);
  }
  // Reads the file's text at the file offset instead of the docstring's text at its own, so that
  // escape->start and offset below are both places in the file.
  CompletionPrefix prefix = completion_prefix_at(inputs.index.text(), offset);
  if (const auto* escape = std::get_if<EscapePrefix>(&prefix)) {
    return plain_string_escape_completions(inputs, escape->start, offset);
  }
  return std::vector<CompletionItem>{};
}

}  // namespace quelm::server
